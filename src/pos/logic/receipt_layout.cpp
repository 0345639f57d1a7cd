/*
 * Builds a receipt in stages: the sheet becomes a list of typed lines, the lines are drawn top
 * down on a grey canvas, and the canvas is dithered and packed into the printer's job. Text is
 * wrapped while the list is built, so drawing never has to break a line. ReceiptLine::height is
 * shared by the measuring and the drawing pass, which is what keeps the canvas exactly as tall as
 * its content. A logo that cannot be read is left out and the rest still prints.
 */
#include "pos/logic/receipt_layout.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <cstring>

#include "core/config.h"
#include "core/image_scale.h"
#include "core/textforms.h"
#include "pos/logic/print_bitmap.h"
#include "pos/logic/print_text.h"
#include "pos/logic/tspl_job.h"

namespace nuvra {

namespace {

constexpr int TEXT_PX = 42;
constexpr int SMALL_PX = 28;
// The least room between an item's name and its amount: two blanks of the text font.
constexpr int COLUMN_GAP = 24;
constexpr int PAGE_ROOM = PAGE_RIGHT - PAGE_LEFT;
// 539 by 260 dots: the page's 639 less a margin of 50 on both sides, so a logo keeps to the same
// columns as the text.
const QSize LOGO_BOX(PAGE_DOTS - 2 * PAGE_LEFT, 260);

ReceiptLine centred(const QString& text) {
    return {ReceiptLine::Kind::Centred, text, {}, {}};
}
ReceiptLine small(const QString& text) {
    return {ReceiptLine::Kind::Small, text, {}, {}};
}
ReceiptLine separator() {
    return {ReceiptLine::Kind::Separator, {}, {}, {}};
}
ReceiptLine row(const QString& right, const QString& left) {
    return {ReceiptLine::Kind::Row, right, left, {}};
}

// A centred or small text as one line, or as several when it is wider than the page's room.
void add_centred(std::vector<ReceiptLine>& lines, ReceiptLine::Kind kind, const QString& text) {
    // Must be the font draw_receipt uses for this kind; measured with another size, a part could
    // come out wider than the page's room.
    const QFont font = print_font(kind == ReceiptLine::Kind::Small ? SMALL_PX : TEXT_PX, true);
    for (const QString& part : fit_lines(text, font, PAGE_ROOM)) {
        lines.push_back({kind, part, {}, {}});
    }
}

// An item's row: its name and quantity in the right column, on further rows under it when they do not
// fit beside the amount, which keeps its place on the first row.
void add_item_row(std::vector<ReceiptLine>& lines, const QString& right, const QString& left) {
    const QFont font = print_font(TEXT_PX, true);
    // The amount is measured first and the name gets what remains: with an amount 100 dots wide,
    // 539 - 100 - 24 leaves 415.
    const int room = PAGE_ROOM - ink_text(left, font).width() - COLUMN_GAP;
    const QStringList parts = fit_lines(right, font, room);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        lines.push_back(row(parts[i], i == 0 ? left : QString()));
    }
}

// The first entry with exactly this name wins, and the name is the only key, so two cart lines of
// the same name print the same note.
QString note_for(const ItemNotes& notes, const QString& name) {
    for (const auto& [item, note] : notes) {
        if (item == name) {
            return note;
        }
    }
    return {};
}

// ITU-R 601 luma of an opaque picture.
QImage luma(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QImage grey(rgb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* target = grey.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb pixel = source[x];
            // The weights add up to 1000, so a grey pixel keeps its value, white stays 255 and the
            // result always fits a byte.
            target[x] =
                static_cast<uchar>((qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114) / 1000);
        }
    }
    return grey;
}

// Copies a grey picture onto the canvas with its top left at (x, y); what falls outside is cut.
void paste(QImage& canvas, const QImage& picture, int x, int y) {
    // The cut comes before the copying, so the row pointers below stay inside both pictures; with
    // no overlap the loop does not run.
    const QRect target = QRect(QPoint(x, y), picture.size()).intersected(canvas.rect());
    for (int cy = target.top(); cy <= target.bottom(); ++cy) {
        // One byte is one dot in both pictures, so a row can be copied whole. When x is negative,
        // target.left() - x skips the picture's columns that lie left of the canvas.
        std::memcpy(canvas.scanLine(cy) + target.left(), picture.constScanLine(cy - y) + (target.left() - x),
                    static_cast<size_t>(target.width()));
    }
}

}  // namespace

// The distance to the next line's top, not the height of the ink. A new kind needs its height here
// and its case in draw_receipt, otherwise it takes no room and the next line is drawn over it.
int ReceiptLine::height() const {
    switch (kind) {
        case Kind::Logo:
            return logo.height() + 10;
        case Kind::Centred:
        case Kind::Row:
            return 56;
        case Kind::Small:
            return 40;
        case Kind::Separator:
            return 16;
    }
    return 0;
}

QString invoice_number_text(int inv_num) {
    // Three digits are a minimum, not a limit: 7 gives "007" and 1234 stays "1234".
    return QStringLiteral("%1").arg(inv_num, 3, 10, QLatin1Char('0'));
}

// Gives a null picture for an empty path, a path that is no file and a file that cannot be
// decoded; receipt_lines takes null as no logo.
QImage receipt_logo(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return {};
    }
    QImageReader reader(path);
    QImage picture = reader.read();
    if (picture.isNull()) {
        return {};
    }
    // luma ignores alpha, so transparent parts are laid over white first; otherwise their hidden
    // colour, often black, would be printed.
    if (picture.hasAlphaChannel()) {
        // Palette pictures with alpha and those with a transparent colour carry an alpha channel too.
        QImage over_white(picture.size(), QImage::Format_RGB32);
        over_white.fill(Qt::white);
        QPainter painter(&over_white);
        painter.drawImage(0, 0, picture);
        // The painter has to let go of over_white before its pixels are shared with picture.
        painter.end();
        picture = over_white;
    }
    const QImage grey = luma(picture);
    const QSize fitted = fit_within(grey.size(), LOGO_BOX);
    if (fitted == grey.size()) {
        return grey;
    }
    // The scaled picture goes through luma again because paste copies one byte per dot and needs
    // Format_Grayscale8; grey values pass through unchanged.
    return luma(lanczos_scaled(grey, fitted));
}

// The order of the pushes is the order on paper. Texts of free length go through add_centred or
// add_item_row, which wrap them; the fixed captions, the number and the date are pushed directly
// as one line each. Optional parts add no line when empty, so they leave no gap.
std::vector<ReceiptLine> receipt_lines(const ReceiptSheet& sheet, const QImage& logo) {
    std::vector<ReceiptLine> lines;
    if (!logo.isNull()) {
        lines.push_back({ReceiptLine::Kind::Logo, {}, {}, logo});
    }
    add_centred(lines, ReceiptLine::Kind::Centred, sheet.store_name.isEmpty() ? APP_NAME : sheet.store_name);
    if (!sheet.store_phone.isEmpty()) {
        add_centred(lines, ReceiptLine::Kind::Small, sheet.store_phone);
    }
    lines.push_back(centred(QStringLiteral("فاتورة #") + invoice_number_text(sheet.inv_num)));
    lines.push_back(small(sheet.date_str + QStringLiteral("  ") + sheet.time_str));
    if (!sheet.cashier.isEmpty()) {
        add_centred(lines, ReceiptLine::Kind::Small, QStringLiteral("الكاشير: ") + sheet.cashier);
    }
    if (!sheet.table_name.isEmpty()) {
        add_centred(lines, ReceiptLine::Kind::Centred, QStringLiteral("☰ ") + sheet.table_name);
    }
    // Compared with the same text that ORDER_TAKEAWAY holds, so the two must change together; any
    // other order type prints no mark.
    if (sheet.order_type == QStringLiteral("سفري")) {
        lines.push_back(centred(QStringLiteral("◄ سفري ►")));
    }
    if (sheet.returned) {
        lines.push_back(centred(QStringLiteral("— فاتورة مُرجَعة —")));
    }
    lines.push_back(separator());
    lines.push_back(row(QStringLiteral("المادة"), QStringLiteral("المبلغ")));
    lines.push_back(separator());
    for (const CartLine& item : sheet.items) {
        add_item_row(lines, item.name + QStringLiteral(" ×") + QString::number(item.qty),
                     fmt(item.price * item.qty));
        // The note follows all rows of its item, including those a long name was wrapped onto.
        const QString note = note_for(sheet.notes, item.name);
        if (!note.isEmpty()) {
            add_centred(lines, ReceiptLine::Kind::Small, QStringLiteral("  ") + note);
        }
    }
    lines.push_back(separator());
    if (sheet.discount > 0) {
        add_centred(lines, ReceiptLine::Kind::Centred,
                    QStringLiteral("الخصم: ") + fmt(sheet.discount) + QStringLiteral("-"));
    }
    // The total is printed as the sheet gives it, not summed from the items or reduced by the
    // discount here.
    add_centred(lines, ReceiptLine::Kind::Centred, QStringLiteral("الإجمالي: ") + money_text(sheet.total));
    lines.push_back(separator());
    lines.push_back(centred(QStringLiteral("شكراً لزيارتكم")));
    return lines;
}

int receipt_height(const std::vector<ReceiptLine>& lines) {
    int height = RECEIPT_TOP + RECEIPT_BOTTOM;
    for (const ReceiptLine& line : lines) {
        height += line.height();
    }
    return height;
}

QImage draw_receipt(const std::vector<ReceiptLine>& lines) {
    QImage canvas = blank_page(receipt_height(lines));
    const QFont text_font = print_font(TEXT_PX, true);
    const QFont small_font = print_font(SMALL_PX, true);
    const auto centre = [&canvas](const QString& text, const QFont& font, int y) {
        const InkText ink = ink_text(text, font);
        // stamp places the drawing origin, while centring is meant for the ink, so the ink's own
        // offset is taken off. Ink 101 wide with an offset of 3 gets x = 319 - 50 - 3 = 266 and
        // starts at 269.
        stamp(canvas, ink, PAGE_CENTRE - ink.width() / 2 - ink.left(), y);
    };
    int y = RECEIPT_TOP;
    for (const ReceiptLine& line : lines) {
        switch (line.kind) {
            case ReceiptLine::Kind::Logo:
                paste(canvas, line.logo, PAGE_CENTRE - line.logo.width() / 2, y);
                break;
            case ReceiptLine::Kind::Centred:
                centre(line.text, text_font, y);
                break;
            case ReceiptLine::Kind::Small:
                centre(line.text, small_font, y);
                break;
            case ReceiptLine::Kind::Separator:
                // The rule fills the 9th and 10th of the separator's 16 rows, leaving white above
                // and below it.
                draw_rule(canvas, PAGE_LEFT, PAGE_RIGHT, y + 8, 2);
                break;
            case ReceiptLine::Kind::Row: {
                const InkText right = ink_text(line.text, text_font);
                // Places the ink's right edge at the right margin. A wrapped item's further rows
                // have an empty left text, for which stamp draws nothing.
                stamp(canvas, right, PAGE_RIGHT - right.width() - right.left(), y);
                const InkText left = ink_text(line.left, text_font);
                stamp(canvas, left, PAGE_LEFT - left.left(), y);
                break;
            }
        }
        // Must advance by the same height receipt_height added up; otherwise the last lines would
        // be cut off or blank paper would follow.
        y += line.height();
    }
    return canvas;
}

// Dithering keeps the shades of the logo and of the smoothed letters as dot patterns, where a
// plain cut at 128 would lose them. The grey drawing is kept in the page next to the bitmap and
// the job made from it.
PrintedPage render_receipt(const ReceiptSheet& sheet) {
    PrintedPage page;
    page.grey = draw_receipt(receipt_lines(sheet, receipt_logo(sheet.logo_path)));
    page.bitmap = floyd_steinberg(page.grey);
    page.job = tspl_job(page.bitmap);
    return page;
}

}  // namespace nuvra
