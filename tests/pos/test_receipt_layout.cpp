/*
 * Follows a receipt from its data to the bytes sent to the printer and checks each stage apart.
 * receipt_lines() turns a ReceiptSheet into a list of typed lines, draw_receipt() paints them on a
 * grey canvas, a two-level bitmap is made of that, and pack_rows() turns it into the payload of
 * the job; render_receipt() runs the whole chain. Wording and order are compared as short texts
 * made by described(), while positions are measured as ink on the canvas. Most tests start from
 * one_line_sheet() and change only the fields they are about.
 */
#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "core/config.h"
#include "pos/logic/print_bitmap.h"
#include "pos/logic/print_text.h"
#include "pos/logic/receipt_layout.h"
#include "pos/logic/tspl_job.h"

using namespace nuvra;

namespace {

// The smallest complete sheet: eleven lines and 540 rows, numbers that several tests rely on. The
// total is set by hand to 2 × 500 = 1000, and a test that changes the items has to set it again if
// it should agree.
ReceiptSheet one_line_sheet() {
    ReceiptSheet sheet;
    sheet.items = {{QStringLiteral("شاي"), 500, 2}};
    sheet.total = 1000;
    sheet.inv_num = 7;
    sheet.date_str = QStringLiteral("2026-03-16");
    sheet.time_str = QStringLiteral("10:00:00");
    sheet.store_name = QStringLiteral("مقهى");
    return sheet;
}

// Each line as one text: "C:" centred, "S:" small, "-" separator, "R:right|left", "L:w×h" logo.
QStringList described(const std::vector<ReceiptLine>& lines) {
    QStringList texts;
    // There is no default case, so compilers that check enum switches can point out a new kind.
    // Without a case here such a line would simply be missing from the texts.
    for (const ReceiptLine& line : lines) {
        switch (line.kind) {
            case ReceiptLine::Kind::Logo:
                texts << QStringLiteral("L:%1x%2").arg(line.logo.width()).arg(line.logo.height());
                break;
            case ReceiptLine::Kind::Centred:
                texts << QStringLiteral("C:") + line.text;
                break;
            case ReceiptLine::Kind::Small:
                texts << QStringLiteral("S:") + line.text;
                break;
            case ReceiptLine::Kind::Separator:
                texts << QStringLiteral("-");
                break;
            case ReceiptLine::Kind::Row:
                // The text is the name on the right side of the paper and left is the amount on
                // the left side, as the receipt reads from right to left.
                texts << QStringLiteral("R:") + line.text + QLatin1Char('|') + line.left;
                break;
        }
    }
    return texts;
}

// HEAD, TABLE_HEAD, TEA and FOOT describe one_line_sheet() in order, 3 + 3 + 1 + 4 = 11 lines. The
// item therefore has index 6 and the total index 8, which later tests use as literal positions.
const QStringList HEAD = {QStringLiteral("C:مقهى"), QStringLiteral("C:فاتورة #007"),
                          QStringLiteral("S:2026-03-16  10:00:00")};
const QStringList TABLE_HEAD = {QStringLiteral("-"), QStringLiteral("R:المادة|المبلغ"), QStringLiteral("-")};
const QStringList TEA = {QStringLiteral("R:شاي ×2|1,000")};
const QStringList FOOT = {QStringLiteral("-"), QStringLiteral("C:الإجمالي: 1,000 د.ع"), QStringLiteral("-"),
                          QStringLiteral("C:شكراً لزيارتكم")};

QStringList joined(std::initializer_list<QStringList> parts) {
    QStringList all;
    for (const QStringList& part : parts) {
        all += part;
    }
    return all;
}

// Columns of the canvas rows [top, bottom) that hold ink, as their first and last; -1 for none.
std::pair<int, int> ink_columns(const QImage& canvas, int top, int bottom, int from = 0, int to = PAGE_DOTS) {
    int first = -1;
    int last = -1;
    for (int y = top; y < bottom; ++y) {
        const uchar* row = canvas.constScanLine(y);
        for (int x = from; x < to; ++x) {
            // Any level below white counts as ink, so even a faint grey dot in a margin is found.
            if (row[x] < 255) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

// Takes a two-level bitmap, and its last column is included, unlike the end of ink_columns().
bool row_black(const QImage& bitmap, int y, int from, int to) {
    for (int x = from; x <= to; ++x) {
        if (bitmap.pixelIndex(x, y) != 0) {
            return false;
        }
    }
    return true;
}

QImage solid(QSize size, QColor colour, QImage::Format format = QImage::Format_ARGB32) {
    QImage picture(size, format);
    picture.fill(colour);
    return picture;
}

}  // namespace

class TestReceiptLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_one_line_receipt_is_540_dots_and_68_mm() {
        ReceiptSheet sheet = one_line_sheet();
        // Without a store name the heading falls back to APP_NAME, so the line count does not
        // change.
        sheet.store_name.clear();
        const std::vector<ReceiptLine> lines = receipt_lines(sheet);
        QCOMPARE(lines.size(), size_t(11));
        QCOMPARE(lines.front().text, APP_NAME);
        QCOMPARE(receipt_height(lines), 540);

        const PrintedPage page = render_receipt(sheet);
        QCOMPARE(page.grey.size(), QSize(639, 540));
        QCOMPARE(page.bitmap.size(), QSize(639, 540));
        // 540 rows at 8 dots per mm are 67.5 mm, which goes up to 68. Each row takes 80 bytes, so
        // the payload is 80 × 540 = 43,200 bytes.
        const QByteArray head =
            "SIZE 80 mm, 68 mm\r\nGAP 0 mm, 0 mm\r\nDIRECTION 1\r\nCLS\r\nBITMAP 0,0,80,540,0,";
        const QByteArray tail = "\r\nPRINT 1\r\n";
        QVERIFY(page.job.startsWith(head));
        QVERIFY(page.job.endsWith(tail));
        QCOMPARE(page.job.size(), head.size() + 43200 + tail.size());
        // The payload has to be the very bitmap that the page reports, which lets other tests
        // examine the bitmap in place of the job.
        QCOMPARE(page.job.mid(head.size(), 43200), pack_rows(page.bitmap));
    }

    void sections_data() {
        QTest::addColumn<ReceiptSheet>("sheet");
        QTest::addColumn<QStringList>("lines");
        ReceiptSheet sheet = one_line_sheet();
        QTest::newRow("the fewest lines") << sheet << joined({HEAD, TABLE_HEAD, TEA, FOOT});

        sheet = one_line_sheet();
        sheet.store_phone = QStringLiteral("0770 123 4567");
        sheet.cashier = QStringLiteral("سارة");
        QTest::newRow("phone and cashier") << sheet
                                           << joined({{HEAD[0], QStringLiteral("S:0770 123 4567"), HEAD[1],
                                                       HEAD[2], QStringLiteral("S:الكاشير: سارة")},
                                                      TABLE_HEAD,
                                                      TEA,
                                                      FOOT});

        sheet = one_line_sheet();
        sheet.table_name = QStringLiteral("طاولة 4");
        // A hall order gets no line of its own; only the table is printed.
        sheet.order_type = QStringLiteral("صالة");
        QTest::newRow("table, hall order")
            << sheet << joined({HEAD, {QStringLiteral("C:☰ طاولة 4")}, TABLE_HEAD, TEA, FOOT});

        // The sheet is not reset here: the table stays and only the order type changes. The next
        // case clears the table and keeps the order type.
        sheet.order_type = QStringLiteral("سفري");
        QTest::newRow("table and takeaway")
            << sheet
            << joined({HEAD,
                       {QStringLiteral("C:☰ طاولة 4"), QStringLiteral("C:◄ سفري ►")},
                       TABLE_HEAD,
                       TEA,
                       FOOT});

        sheet.table_name.clear();
        QTest::newRow("takeaway") << sheet
                                  << joined({HEAD, {QStringLiteral("C:◄ سفري ►")}, TABLE_HEAD, TEA, FOOT});

        sheet = one_line_sheet();
        sheet.returned = true;
        QTest::newRow("returned")
            << sheet << joined({HEAD, {QStringLiteral("C:— فاتورة مُرجَعة —")}, TABLE_HEAD, TEA, FOOT});

        sheet = one_line_sheet();
        // A discount of 0 prints no discount line, just like a sheet that sets none.
        sheet.discount = 0;
        QTest::newRow("discount 0") << sheet << joined({HEAD, TABLE_HEAD, TEA, FOOT});
        sheet.discount = 1250;
        // 1000 - 1250 = -250: a discount larger than the sum gives a negative total, which is
        // printed with its sign in front, while the discount carries its minus behind the number.
        sheet.total = -250;
        QTest::newRow("discount above 0")
            << sheet
            << joined({HEAD,
                       TABLE_HEAD,
                       TEA,
                       {QStringLiteral("-"), QStringLiteral("C:الخصم: 1,250-"),
                        QStringLiteral("C:الإجمالي: -250 د.ع"), QStringLiteral("-"),
                        QStringLiteral("C:شكراً لزيارتكم")}});

        sheet = one_line_sheet();
        // 3 × 1250.5 = 3751.5 is printed as 3,752. The total stays at 1,000 in the expected foot
        // because it is taken from the sheet, not added up from the items.
        sheet.items.push_back({QStringLiteral("كيك"), 1250.5, 3});
        // Notes find their item by name. The second one names an item that is not on the receipt
        // and the third is empty, so neither adds a line.
        sheet.notes = {{QStringLiteral("كيك"), QStringLiteral("بدون كريمة")},
                       {QStringLiteral("قهوة"), QStringLiteral("لا تطبع")},
                       {QStringLiteral("شاي"), QString()}};
        QTest::newRow("notes under their lines only")
            << sheet
            << joined({HEAD,
                       TABLE_HEAD,
                       TEA,
                       {QStringLiteral("R:كيك ×3|3,752"), QStringLiteral("S:  بدون كريمة")},
                       FOOT});

        sheet = one_line_sheet();
        // The number is padded to at least three digits, so 7 becomes 007, and a longer one is
        // printed whole.
        sheet.inv_num = 1234;
        QTest::newRow("invoice 1234")
            << sheet << joined({{HEAD[0], QStringLiteral("C:فاتورة #1234"), HEAD[2]}, TABLE_HEAD, TEA, FOOT});
    }
    void sections() {
        QFETCH(ReceiptSheet, sheet);
        QFETCH(QStringList, lines);
        QCOMPARE(described(receipt_lines(sheet)), lines);
    }

    void bits_run_from_the_left_with_white_as_one() {
        // All black to begin with, the bits past the picture's width included.
        QImage bitmap(PAGE_DOTS, 2, QImage::Format_Mono);
        // Index 0 has to be black and 1 white, since the expected bytes follow the indexes.
        bitmap.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        bitmap.fill(0);
        for (int x = 0; x < PAGE_DOTS; ++x) {
            bitmap.setPixel(x, 0, x == 0 || x == 7 || x == 8 || x == 638 ? 0 : 1);
        }
        const QByteArray packed = pack_rows(bitmap);
        QCOMPARE(packed.size(), 160);
        // Dots 0 and 7 are black, giving 01111110 = 0x7E; dot 8 is the highest bit of the next
        // byte, giving 01111111 = 0x7F.
        QCOMPARE(quint8(packed[0]), quint8(0x7E));
        QCOMPARE(quint8(packed[1]), quint8(0x7F));
        QCOMPARE(quint8(packed[2]), quint8(0xFF));
        // Dot 638 is bit 1 of the last byte; bit 0, the 640th dot, is the white fill bit.
        QCOMPARE(quint8(packed[79]), quint8(0xFD));
        // Row 1 stayed black, so its bytes are 0 except the last. There the fill bit is 1 although
        // the picture held 0 in that place, which shows that pack_rows() sets it itself.
        QCOMPARE(packed.mid(80, 79), QByteArray(79, '\0'));
        QCOMPARE(quint8(packed[159]), quint8(0x01));
    }

    void error_diffusion_data() {
        QTest::addColumn<int>("grey");
        QTest::addColumn<double>("white_share");
        QTest::newRow("white") << 255 << 1.0;
        QTest::newRow("black") << 0 << 0.0;
        // The share of white dots should be the grey level over 255: 64 / 255 = 0.251 and 128 /
        // 255 = 0.502, both within the tolerance of 0.01, or 400 dots of 40,000.
        QTest::newRow("a quarter") << 64 << 0.25;
        QTest::newRow("half") << 128 << 0.5;
    }
    void error_diffusion() {
        QFETCH(int, grey);
        QFETCH(double, white_share);
        QImage flat(200, 200, QImage::Format_Grayscale8);
        flat.fill(grey);
        const QImage bitmap = floyd_steinberg(flat);
        int white = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                // White has index 1 and black 0, so adding up the indexes counts the white dots.
                white += bitmap.pixelIndex(x, y);
            }
        }
        QVERIFY2(std::abs(white / 40000.0 - white_share) < 0.01, qPrintable(QString::number(white)));
    }

    void error_diffusion_carries_the_error_right_and_down() {
        // Row 0: 100 prints black and carries 43.75 right; 143.75 prints white and carries -48.67, which
        // leaves 51.33: black. Row 1 starts from what row 0 sent down: 110.39 black, 129.41 white, 54.15
        // black. Rounding every error to whole levels, or sending it the other way, changes the pattern.
        QImage grey(3, 2, QImage::Format_Grayscale8);
        grey.fill(100);
        const QImage bitmap = floyd_steinberg(grey);
        // The shares are 7/16 right, 3/16 down left, 5/16 down and 1/16 down right. Row 0 leaves
        // the errors 100, -111.25 and 51.33, so the first dot of row 1 becomes 100 + 100 × 5/16 -
        // 111.25 × 3/16 = 110.39.
        for (const int y : {0, 1}) {
            QCOMPARE(bitmap.pixelIndex(0, y), 0);
            QCOMPARE(bitmap.pixelIndex(1, y), 1);
            QCOMPARE(bitmap.pixelIndex(2, y), 0);
        }
        // A single dot has no neighbour to receive an error from, so this pins the threshold
        // alone: 127 prints black and 128 white.
        for (const int level : {127, 128}) {
            QImage dot(1, 1, QImage::Format_Grayscale8);
            dot.fill(level);
            QCOMPARE(floyd_steinberg(dot).pixelIndex(0, 0), level >= 128 ? 1 : 0);
        }
    }

    void ink_keeps_to_its_columns() {
        ReceiptSheet sheet = one_line_sheet();
        sheet.items = {{QStringLiteral("شاي بالحليب"), 12500, 10}};
        const std::vector<ReceiptLine> lines = receipt_lines(sheet);
        const QImage canvas = draw_receipt(lines);
        std::vector<int> tops;
        int y = RECEIPT_TOP;
        // Adds up the line heights from RECEIPT_TOP to learn where each line starts, so a change
        // in one height does not break the positions below.
        for (const ReceiptLine& line : lines) {
            tops.push_back(y);
            y += line.height();
        }
        // The item row: its left text starts at x = 50, its right text ends before x = 589.
        const int item = tops[6];
        // Each half of the row is scanned on its own: the left one for where the amount begins,
        // the right one for where the name ends.
        QCOMPARE(ink_columns(canvas, item, item + 56, 0, PAGE_CENTRE).first, PAGE_LEFT);
        QCOMPARE(ink_columns(canvas, item, item + 56, PAGE_CENTRE, PAGE_DOTS).second, PAGE_RIGHT - 1);
        // Centred lines: their ink's middle is 319.
        for (const int at : {tops[0], tops[1], tops[2], tops[8]}) {
            // Forty rows are the full height of the small line at tops[2]. Scanning 56 would take
            // in the separator, whose rule lies 48 rows below that top, and its width would hide
            // text that is off centre.
            const auto [first, last] = ink_columns(canvas, at, at + 40);
            QVERIFY2(std::abs((first + last) / 2.0 - PAGE_CENTRE) <= 1.0, qPrintable(QString::number(at)));
        }
        // A separator: two black rows from x = 50 to x = 589 at y + 8, white beside them.
        const QImage bitmap = threshold_bitmap(canvas);
        const int rule = tops[3] + 8;
        for (const int row : {rule, rule + 1}) {
            QVERIFY(row_black(bitmap, row, PAGE_LEFT, PAGE_RIGHT));
            QCOMPARE(bitmap.pixelIndex(PAGE_LEFT - 1, row), 1);
            QCOMPARE(bitmap.pixelIndex(PAGE_RIGHT + 1, row), 1);
        }
        // The rows just above and below are blank, so the rule is exactly two dots thick.
        QCOMPARE(ink_columns(canvas, rule - 1, rule).first, -1);
        QCOMPARE(ink_columns(canvas, rule + 2, rule + 3).first, -1);
        // Nothing is drawn in the margins.
        QCOMPARE(ink_columns(canvas, 0, RECEIPT_TOP).first, -1);
        // Letters of the last line may hang up to 10 rows into the bottom margin; the rest must be
        // blank.
        QCOMPARE(ink_columns(canvas, canvas.height() - RECEIPT_BOTTOM + 10, canvas.height()).first, -1);
    }

    // A receipt whose names fit their column keeps the rows and the job it always had (the digest was
    // taken of the job before long names learnt to wrap; it holds for the fonts that scripts/setup.sh
    // installs).
    void a_receipt_whose_names_fit_prints_as_before() {
        ReceiptSheet sheet = one_line_sheet();
        sheet.items = {{QStringLiteral("شاي بالحليب"), 12500, 10},
                       {QStringLiteral("عصير برتقال طازج"), 2500, 1},
                       {QStringLiteral("Latte"), 4000, 3}};
        sheet.notes = {{QStringLiteral("شاي بالحليب"), QStringLiteral("بدون سكر")}};
        sheet.discount = 500;
        // 125,000 + 2,500 + 12,000 - 500 = 139,000.
        sheet.total = 139000;
        sheet.table_name = QStringLiteral("طاولة 4");
        sheet.cashier = QStringLiteral("سارة");
        // The lines are compared before the digest, because a digest shows only that some byte
        // differs, while this names the line.
        QCOMPARE(described(receipt_lines(sheet)),
                 joined({{QStringLiteral("C:مقهى"), QStringLiteral("C:فاتورة #007"),
                          QStringLiteral("S:2026-03-16  10:00:00"), QStringLiteral("S:الكاشير: سارة"),
                          QStringLiteral("C:☰ طاولة 4")},
                         TABLE_HEAD,
                         {QStringLiteral("R:شاي بالحليب ×10|125,000"), QStringLiteral("S:  بدون سكر"),
                          QStringLiteral("R:عصير برتقال طازج ×1|2,500"), QStringLiteral("R:Latte ×3|12,000")},
                         {QStringLiteral("-"), QStringLiteral("C:الخصم: 500-"),
                          QStringLiteral("C:الإجمالي: 139,000 د.ع"), QStringLiteral("-"),
                          QStringLiteral("C:شكراً لزيارتكم")}}));
        const QByteArray digest =
            QCryptographicHash::hash(render_receipt(sheet).job, QCryptographicHash::Sha256).toHex();
        QCOMPARE(digest, QByteArray("106d3a017c2da8df040fe8d5550b93a1a8338b88a2eb43e5ff17130d8ff21c68"));
    }

    // A name too long for its column goes on under itself; its amount keeps the first row, and no ink
    // leaves the paper's room or runs into the amount.
    void a_long_name_wraps_within_its_column_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("price");
        QTest::addColumn<QStringList>("rows");
        // The quantity belongs to the name and wraps with it, so ×1 stands on the last row. Rows
        // after the first have an empty amount.
        QTest::newRow("four words") << QStringLiteral("عصير برتقال طبيعي طازج") << 2500.0
                                    << QStringList({QStringLiteral("R:عصير برتقال طبيعي|2,500"),
                                                    QStringLiteral("R:طازج ×1|")});
        // A word that fits no row is cut and ends in an ellipsis, and the quantity moves to the
        // next row, where it stays readable.
        QTest::newRow("one word too long for a line")
            << QStringLiteral("سندويشةكبيرةجدابالجبنوالزعتروالزيتونالأسود") << 54000.0
            << QStringList({QStringLiteral("R:سندويشةكبيرةجدابال…|54,000"), QStringLiteral("R:×1|")});
    }
    void a_long_name_wraps_within_its_column() {
        QFETCH(QString, name);
        QFETCH(double, price);
        QFETCH(QStringList, rows);
        ReceiptSheet sheet = one_line_sheet();
        sheet.items = {{name, price, 1}};
        const std::vector<ReceiptLine> lines = receipt_lines(sheet);
        const QStringList all = described(lines);
        // Six lines come before the item. Since the foot must follow directly after the expected
        // rows, an extra or lost row fails too.
        QCOMPARE(all.mid(6, rows.size()), rows);
        QCOMPARE(all.mid(6 + rows.size()), FOOT);

        const QImage canvas = draw_receipt(lines);
        // Skips the six lines before the item: two centred lines of 56, a small one of 40, two
        // separators of 16 and the table heading of 56, together 240 rows.
        const int top = RECEIPT_TOP + 56 * 2 + 40 + 16 * 2 + 56;
        const int bottom = top + 56 * static_cast<int>(rows.size());
        QCOMPARE(ink_columns(canvas, top, bottom, 0, PAGE_LEFT).first, -1);
        QCOMPARE(ink_columns(canvas, top, bottom, PAGE_RIGHT + 1, PAGE_DOTS).first, -1);
        // Beside the amount, two blanks' room of white before the name.
        const int amount_end =
            PAGE_LEFT + ink_text(rows.first().section(QLatin1Char('|'), 1), print_font(42, true)).width();
        QCOMPARE(ink_columns(canvas, top, bottom, amount_end + 1, amount_end + 20).first, -1);
    }

    void logo_data() {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("grey");
        QTest::newRow("transparent shows white")
            << solid(QSize(100, 50), QColor(255, 0, 0, 0)) << QSize(100, 50) << 255;
        // Black at alpha 128 over white leaves 255 - 128 = 127.
        QTest::newRow("half transparent black over white")
            << solid(QSize(100, 50), QColor(0, 0, 0, 128)) << QSize(100, 50) << 127;
        // The room between the margins is 589 - 50 = 539 dots, so a width of 1078 is halved and
        // the height follows, from 100 to 50.
        QTest::newRow("wide shrinks to the width")
            << solid(QSize(1078, 100), Qt::black) << QSize(539, 50) << 0;
        // A height of 1040 is cut to a quarter, 260, and the width with it, from 200 to 50. Pure
        // blue turns to 255 × 0.114 = 29; the weights of qGray() would give 39 and fail.
        QTest::newRow("tall shrinks to the height")
            << solid(QSize(200, 1040), QColor(0, 0, 255), QImage::Format_RGB32) << QSize(50, 260) << 29;
        QTest::newRow("small is never enlarged") << solid(QSize(40, 20), Qt::white) << QSize(40, 20) << 255;
        QImage palette = solid(QSize(60, 30), Qt::black).convertToFormat(QImage::Format_Indexed8);
        // The picture has one colour, so making palette entry 0 transparent makes all of it
        // transparent, and it has to come out white.
        palette.setColor(0, qRgba(0, 0, 0, 0));
        QTest::newRow("palette with a transparent colour") << palette << QSize(60, 30) << 255;
    }
    void logo() {
        QFETCH(QImage, picture);
        QFETCH(QSize, size);
        QFETCH(int, grey);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(picture.save(path));
        const QImage logo = receipt_logo(path);
        QCOMPARE(logo.format(), QImage::Format_Grayscale8);
        QCOMPARE(logo.size(), size);
        // The middle dot is far from the edges, where scaling could blend levels; the tolerance of
        // 1 allows for rounding.
        QVERIFY(std::abs(logo.pixelColor(size.width() / 2, size.height() / 2).red() - grey) <= 1);
    }

    void a_logo_that_does_not_open_is_left_out() {
        QTemporaryDir dir;
        QCOMPARE(receipt_logo(dir.filePath(QStringLiteral("missing.png"))), QImage());
        QFile text(dir.filePath(QStringLiteral("logo.png")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        // Closing writes the text to disk before receipt_logo() reads the file by its name.
        text.close();
        QCOMPARE(receipt_logo(text.fileName()), QImage());
        ReceiptSheet sheet = one_line_sheet();
        sheet.logo_path = text.fileName();
        // The height equals that of a receipt without a logo: a file that cannot be read leaves no
        // gap and does not stop the printing.
        QCOMPARE(render_receipt(sheet).bitmap.height(), 540);
    }

    void the_logo_heads_the_receipt_centred() {
        ReceiptSheet sheet = one_line_sheet();
        const QImage logo = solid(QSize(101, 20), Qt::black).convertToFormat(QImage::Format_Grayscale8);
        const std::vector<ReceiptLine> lines = receipt_lines(sheet, logo);
        QCOMPARE(described(lines).front(), QStringLiteral("L:101x20"));
        // The logo line is 30 rows high: 20 for the picture and 10 blank ones below it.
        QCOMPARE(receipt_height(lines), 540 + 30);
        const QImage canvas = draw_receipt(lines);
        // Columns 269 to 369 are 101 dots with their middle at 319. The odd width gives the logo
        // an exact middle column.
        QCOMPARE(ink_columns(canvas, RECEIPT_TOP, RECEIPT_TOP + 20), std::make_pair(269, 369));
        QCOMPARE(ink_columns(canvas, RECEIPT_TOP + 20, RECEIPT_TOP + 30).first, -1);
    }
};

// Drawing text with fonts needs a running GUI application, which QTEST_MAIN sets up before the
// tests.
QTEST_MAIN(TestReceiptLayout)
#include "test_receipt_layout.moc"
