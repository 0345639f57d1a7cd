/*
 * Draws daily reports and measures the result dot by dot: where rules and text fall, how tall the
 * page grows and which print job comes out. Most checks turn the grey canvas into a two-level
 * bitmap with threshold_bitmap() and then look for black dots, which have pixel index 0. Expected
 * heights are sums of fixed steps: 30 rows on top, 44 for a text line, 22 for a rule or a blank
 * line, 40 at the bottom. A change to one of these steps moves literal rows in several tests at
 * once.
 */
#include <QImage>
#include <QTest>

#include "pos/logic/print_bitmap.h"
#include "pos/logic/print_report.h"
#include "pos/logic/tspl_job.h"

using namespace nuvra;

namespace {

bool row_has_ink(const QImage& bitmap, int y) {
    for (int x = 0; x < bitmap.width(); ++x) {
        if (bitmap.pixelIndex(x, y) == 0) {
            return true;
        }
    }
    return false;
}

// Demands the exact row: black from PAGE_LEFT to PAGE_RIGHT, both included, and white outside. A
// rule that is short, broken or runs into a margin fails here, as text does.
bool rule_at(const QImage& bitmap, int y) {
    for (int x = 0; x < bitmap.width(); ++x) {
        const bool black = bitmap.pixelIndex(x, y) == 0;
        if (black != (x >= PAGE_LEFT && x <= PAGE_RIGHT)) {
            return false;
        }
    }
    return true;
}

// The rows that hold ink, as runs [first, last].
QList<QPair<int, int>> ink_runs(const QImage& bitmap) {
    QList<QPair<int, int>> runs;
    for (int y = 0; y < bitmap.height(); ++y) {
        if (!row_has_ink(bitmap, y)) {
            continue;
        }
        // A row extends the last run only when it follows it directly: rows 52, 53 and 60 give
        // {52, 53} and {60, 60}. One text line may yield several runs, since the dots of Arabic
        // letters can stand apart from their strokes.
        if (!runs.isEmpty() && runs.last().second == y - 1) {
            runs.last().second = y;
        } else {
            runs.append({y, y});
        }
    }
    return runs;
}

}  // namespace

class TestPrintReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A line wider than the paper goes on over further centred lines, none of which leaves the room
    // between the margins; the lines that fit are drawn as they always were.
    void a_long_line_goes_on_within_the_paper() {
        const QString fitting = QStringLiteral("المبيعات: 1,250,000 د.ع");
        const QString long_line = QStringLiteral(
            "المواد المباعة: عصير برتقال طبيعي طازج ×12، كنافة نابلسية ×4، قهوة عربية ×30، شاي بالنعناع ×15");
        const QImage alone = threshold_bitmap(draw_daily_report(fitting));
        const QImage both = threshold_bitmap(draw_daily_report(fitting + QLatin1Char('\n') + long_line));
        // The first 74 rows are the top margin and the first text line. They must match dot for
        // dot, so a long neighbour changes nothing above itself.
        QCOMPARE(both.copy(0, 0, both.width(), 30 + 44), alone.copy(0, 0, alone.width(), 30 + 44));
        QVERIFY2(ink_runs(both).size() >= 4, qPrintable(QString::number(ink_runs(both).size())));
        for (int y = 0; y < both.height(); ++y) {
            for (int x = 0; x < both.width(); ++x) {
                if (both.pixelIndex(x, y) == 0 && (x < PAGE_LEFT || x > PAGE_RIGHT)) {
                    QFAIL(qPrintable(QStringLiteral("ink at %1, %2").arg(x).arg(y)));
                }
            }
        }
    }

    void rules_gaps_and_the_cut() {
        // y: 30; rule at 52 and y 52; text 52..96; blank to 118; rule at 140, y 140; text to 184; cut 224.
        const QString text = QString(40, QLatin1Char('=')) + QStringLiteral("\n  مقهى الأصدقاء  \n   \n") +
                             QString(40, QChar(0x2500)) + QStringLiteral("\n  المبيعات: 1,000 د.ع");
        const QImage canvas = draw_daily_report(text);
        QCOMPARE(canvas.size(), QSize(639, 224));
        for (int y = 0; y < canvas.height(); ++y) {
            const uchar* row = canvas.constScanLine(y);
            for (int x = 0; x < canvas.width(); ++x) {
                QVERIFY2(row[x] == 0 || row[x] == 255,
                         "a grey dot: the report is drawn without anti-aliasing");
            }
        }
        const QImage bitmap = threshold_bitmap(canvas);
        for (const int y : {52, 53, 140, 141}) {
            QVERIFY2(rule_at(bitmap, y), qPrintable(QString::number(y)));
        }
        // Ink begins with the first rule; the blank line's gap and the bottom margin hold none.
        const QList<QPair<int, int>> runs = ink_runs(bitmap);
        QCOMPARE(runs.first().first, 52);
        for (const auto& [first, last] : runs) {
            // The text cell ends at 96; the bound of 110 leaves room for letters that hang a
            // little below it.
            QVERIFY2(last < 110 || first >= 140, "ink in the blank line's gap");
        }
        QVERIFY(runs.last().first > 141 && runs.last().second < 224 - 20);
    }

    void a_rule_may_mix_its_characters_and_a_blank_line_is_half_a_line() {
        const QImage mixed = draw_daily_report(QStringLiteral("  -=─-==  "));
        // The blanks around the rule are ignored. It adds 22 rows and is drawn where they end, at
        // 30 + 22 = 52.
        QCOMPARE(mixed.height(), 30 + 22 + 40);
        QVERIFY(rule_at(threshold_bitmap(mixed), 52));
        QCOMPARE(draw_daily_report(QStringLiteral("\n\nا")).height(), 30 + 22 + 22 + 44 + 40);
        // A dash inside words is text, centred like any other line.
        const QImage words = threshold_bitmap(draw_daily_report(QStringLiteral("-- نص --")));
        QCOMPARE(words.height(), 30 + 44 + 40);
        QVERIFY(!rule_at(words, 52));
    }

    void text_lines_are_centred() {
        const QImage bitmap =
            threshold_bitmap(draw_daily_report(QStringLiteral("        الكاش:   97,500 د.ع")));
        int first = bitmap.width();
        int last = -1;
        for (int y = 0; y < bitmap.height(); ++y) {
            for (int x = 0; x < bitmap.width(); ++x) {
                if (bitmap.pixelIndex(x, y) == 0) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        QVERIFY(std::abs((first + last) / 2.0 - PAGE_CENTRE) <= 1.0);
    }

    void the_job_is_cut_to_the_drawn_height() {
        const PrintedPage page = render_daily_report(QStringLiteral("سطر\n\nسطر"));
        QCOMPARE(page.bitmap.height(), 30 + 44 + 22 + 44 + 40);
        // 180 rows at 8 dots per mm are 22.5 mm, which goes up to 23.
        QCOMPARE(label_length_mm(180), 23);
        QVERIFY(page.job.startsWith(
            "SIZE 80 mm, 23 mm\r\nGAP 0 mm, 0 mm\r\nDIRECTION 1\r\nCLS\r\nBITMAP 0,0,80,180,0,"));
        // 73 bytes of commands, 80 bytes for each of 180 rows (639 dots and one fill bit), then 11
        // bytes for the closing PRINT command with its line breaks: 14,484.
        QCOMPARE(page.job.size(), qsizetype(73 + 180 * 80 + 11));
    }
};

QTEST_MAIN(TestPrintReport)
#include "test_print_report.moc"
