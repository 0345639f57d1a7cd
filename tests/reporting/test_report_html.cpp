/*
 * Checks the HTML of the full and the tabular report, mostly by loading it into a QTextDocument
 * and asking what a reader would see: texts, colours, borders and table cells. A fixed month of
 * figures is the common input, and tests change single fields of their own copy of it. Helpers
 * find a label or a date in the loaded document and read the formats next to it. Raw HTML is
 * searched only where the markup itself matters, as with escaping, line breaks, the logo tag and
 * the print button. The logo reader is tested separately on files written to a temporary folder.
 */
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "report_fixture.h"
#include "reporting/logic/report_html.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

const QString ISSUED = QStringLiteral("2026/03/16 10:00");
// Holds the characters that have a meaning in HTML text or attributes. Unescaped, it would be
// found as it stands in the HTML; escaped, it is found only in the text of the loaded document.
const QString ODD_NAME = QStringLiteral("A<&>'\"B");

// Purchases and withdrawals keep their defaults, which the days table shows as dashes. The profit
// is optional because a missing value and 0 are displayed differently.
DayRecord day(const QString& date, double sales, std::optional<double> profit) {
    DayRecord record;
    record.date = date;
    record.sales = sales;
    record.day_profit = profit;
    return record;
}

// The totals deliberately disagree with the records, whose sales add up to only 300. A report that
// summed the days, instead of printing the given totals, would therefore fail. Only the count of
// days with sales matches: the first and the fourth.
FullReportFigures march() {
    FullReportFigures figures;
    figures.store = QStringLiteral("Cafe");
    figures.d1 = QStringLiteral("2025-03-01");
    figures.d2 = QStringLiteral("2025-03-31");
    figures.sales = 1234567;
    figures.purchases = 400000;
    figures.fixed = 300000;
    figures.net = 12345;
    figures.margin = 0.688;
    figures.wd = 50000;
    figures.gross_mg = 40;
    figures.days_with_sales = 2;
    figures.recs = {day(QStringLiteral("2025-03-01"), 100, 50),
                    day(QStringLiteral("2025-03-02"), 0, std::nullopt),
                    day(QStringLiteral("2025-03-03"), 0, -20), day(QStringLiteral("2025-03-04"), 200, 0)};
    return figures;
}

// The colour of the first character of the block that follows the one holding `label`.
QString colour_after(QTextDocument& document, const QString& label) {
    // Returns a text naming the label when it is not found, so the failed comparison says what was
    // missing.
    QTextCursor cursor = document.find(label);
    if (cursor.isNull()) {
        return QStringLiteral("<no %1>").arg(label);
    }
    cursor.movePosition(QTextCursor::NextBlock);
    // A cursor's character format is that of the character before its position. Stepping over the
    // first character is needed to read its format and not that of whatever precedes it.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    return cursor.charFormat().foreground().color().name();
}

struct DayCells {
    QStringList texts;
    QString background;
    QString profit_colour;
};

// The cells of the days table's row of `date`.
DayCells day_cells(QTextDocument& document, const QString& date) {
    DayCells cells;
    QTextCursor cursor = document.find(date, QTextCursor(document.findBlockByNumber(0)));
    // The first match is the period line of the page header when the date starts the period.
    while (!cursor.isNull() && (cursor.currentTable() == nullptr || cursor.currentTable()->columns() != 5)) {
        cursor = document.find(date, cursor);
    }
    if (cursor.isNull()) {
        return cells;
    }
    QTextTable* table = cursor.currentTable();
    const int row = table->cellAt(cursor).row();
    for (int c = 0; c < 5; ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        QTextCursor text = cell.firstCursorPosition();
        // Selects from the first to the last position of the cell, so the whole content is
        // compared and not just its beginning.
        text.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        cells.texts << text.selectedText();
    }
    // The background is read from the first cell and stands for the row; the other cells are not
    // checked.
    cells.background = table->cellAt(row, 0).format().background().color().name();
    QTextCursor profit = table->cellAt(row, 4).firstCursorPosition();
    // The profit is in the last column, index 4. As in colour_after, the cursor has to pass the
    // first character before its colour can be read.
    profit.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    cells.profit_colour = profit.charFormat().foreground().color().name();
    return cells;
}

// The format is passed explicitly because one logo file has no extension, from which QImage would
// otherwise have to work it out.
QString write_picture(const QTemporaryDir& dir, const QString& name, QSize size, const char* format) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString path = dir.filePath(name);
    picture.save(path, format);
    return path;
}

}  // namespace

class TestReportHtml : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows sit on the limits of the colours. A margin of 14.9 is red, 15 is already amber and
    // 30 is already green; a net of 0 still counts as green, and only a loss is red.
    void figure_colours_data() {
        QTest::addColumn<double>("gross_mg");
        QTest::addColumn<double>("net");
        QTest::addColumn<QString>("margin_text");
        QTest::addColumn<QString>("margin_colour");
        QTest::addColumn<QString>("net_colour");
        QTest::newRow("0 % and a net of 0") << 0.0 << 0.0 << "0.0%"
                                            << "#dc2626"
                                            << "#10b981";
        QTest::newRow("14.9 % and a loss") << 14.9 << -1.0 << "14.9%"
                                           << "#dc2626"
                                           << "#dc2626";
        QTest::newRow("15 %") << 15.0 << 1.0 << "15.0%"
                              << "#d97706"
                              << "#10b981";
        QTest::newRow("30 %") << 30.0 << 7.0 << "30.0%"
                              << "#10b981"
                              << "#10b981";
    }
    void figure_colours() {
        QFETCH(double, gross_mg);
        QFETCH(double, net);
        QFETCH(QString, margin_text);
        QFETCH(QString, margin_colour);
        QFETCH(QString, net_colour);
        FullReportFigures figures = march();
        figures.gross_mg = gross_mg;
        figures.net = net;
        for (const bool for_pdf : {false, true}) {
            QTextDocument document;
            document.setHtml(full_report_html(figures, QString(), std::nullopt, ISSUED, for_pdf));
            // Works only while each value is in the text block directly after its label. A new
            // block between the two would make this read the wrong colour.
            QCOMPARE(colour_after(document, QStringLiteral("هامش الربح")), margin_colour);
            QCOMPARE(colour_after(document, QStringLiteral("صافي الأرباح")), net_colour);
            QVERIFY(!document.find(margin_text).isNull());
        }
    }

    // The four days cover the cases of a row: sales with a profit, neither of them, a loss without
    // sales, and sales with a profit of exactly 0. Days without sales take their background from
    // their position, here grey for the second row and white for the third.
    void the_days() {
        QTextDocument document;
        document.setHtml(full_report_html(march(), QString(), std::nullopt, ISSUED, false));
        const DayCells sold = day_cells(document, QStringLiteral("2025-03-01"));
        QCOMPARE(sold.texts, QStringList({"2025-03-01", "100", "—", "—", "50"}));
        QCOMPARE(sold.background, QStringLiteral("#fffef4"));
        QCOMPARE(sold.profit_colour, QStringLiteral("#10b981"));
        // A day without a profit value shows a red dash.
        const DayCells no_profit = day_cells(document, QStringLiteral("2025-03-02"));
        QCOMPARE(no_profit.texts, QStringList({"2025-03-02", "—", "—", "—", "—"}));
        QCOMPARE(no_profit.background, QStringLiteral("#f9fafb"));
        QCOMPARE(no_profit.profit_colour, QStringLiteral("#dc2626"));
        const DayCells loss = day_cells(document, QStringLiteral("2025-03-03"));
        QCOMPARE(loss.texts.last(), QStringLiteral("-20"));
        QCOMPARE(loss.background, QStringLiteral("#ffffff"));
        QCOMPARE(loss.profit_colour, QStringLiteral("#dc2626"));
        // Sales highlight a day whatever its position; a profit of 0 is green.
        const DayCells odd_with_sales = day_cells(document, QStringLiteral("2025-03-04"));
        QCOMPARE(odd_with_sales.background, QStringLiteral("#fffef4"));
        QCOMPARE(odd_with_sales.profit_colour, QStringLiteral("#10b981"));

        // The foot row repeats the summary's totals.
        const auto days =
            html_table_with(document.toHtml(), {"التاريخ", "المبيعات", "المشتريات", "السحوبات", "الربح"});
        // Four days and the foot row; the header row is not among the rows returned.
        QCOMPARE(days.size(), size_t(5));
        QCOMPARE(days.back(), QStringList({"المجموع", "1,234,567", "400,000", "50,000", "12,345"}));
        // The heading counts all four records and, separately, the two days with sales.
        QVERIFY(!document.find(QStringLiteral("تفاصيل الأيام (4 يوم | بمبيعات: 2)")).isNull());
        QVERIFY(!document.find(QStringLiteral("2 / 4 يوم")).isNull());
        // The average divides by the days with sales, not by all days: 1234567 / 2 = 617283.5,
        // shown rounded as 617,284.
        QVERIFY(!document.find(QStringLiteral("617,284 د.ع")).isNull());
        // The margin of 0.688 is shown as 68.8%. U+2066 and U+2069 isolate each number as
        // left-to-right, so that the surrounding Arabic text cannot reorder its digits and signs.
        QVERIFY(!document
                     .find(QStringLiteral(
                         "صافي الأرباح = \u20661,234,567\u2069 × \u206668.8%\u2069 − \u2066300,000\u2069"))
                     .isNull());
    }

    void the_pdf_keeps_the_lines_of_cells_with_their_own_colours() {
        QTextDocument document;
        document.setHtml(full_report_html(march(), QString(), std::nullopt, ISSUED, true));
        QTextCursor cursor = document.find(QStringLiteral("المجموع"));
        QVERIFY(cursor.currentTable() != nullptr);
        // The total's label leads to the days table and its foot row. Every column is checked,
        // since a cell with a colour of its own could lose its lines while its neighbours keep
        // theirs.
        QTextTable* days = cursor.currentTable();
        const int foot = days->cellAt(cursor).row();
        for (int c = 0; c < days->columns(); ++c) {
            QVERIFY2(days->cellAt(foot, c).format().toTableCellFormat().topBorder() >= 2,
                     qPrintable(QString::number(c)));
            // The row above the foot is the last day, 2025-03-04, which is highlighted for its
            // sales and so has its own background.
            QVERIFY2(days->cellAt(foot - 1, c).format().toTableCellFormat().bottomBorder() >= 1,
                     qPrintable(QString::number(c)));
        }
    }

    void no_day_with_sales() {
        FullReportFigures figures = march();
        // Sales stay at 1234567 while the divisor is 0. The average must then be a dash, not the
        // result of a division by zero, and an empty list of records must still give a valid
        // count.
        figures.days_with_sales = 0;
        figures.recs.clear();
        QTextDocument document;
        document.setHtml(full_report_html(figures, QString(), std::nullopt, ISSUED, false));
        QVERIFY(!document.find(QStringLiteral("— د.ع")).isNull());
        QVERIFY(!document.find(QStringLiteral("0 / 0 يوم")).isNull());
    }

    void the_notes_data() {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("in_html");
        QTest::newRow("none") << QString() << QStringLiteral("لا توجد ملاحظات")
                              << QStringLiteral("font-style: italic;\">لا توجد ملاحظات</span>");
        // The notes are plain text: markup is escaped and shown as typed. The Windows line ending
        // must become one line break, not two, and leave no stray carriage return before it.
        QTest::newRow("two lines") << QStringLiteral("pay <b>rent</b>\r\nA & B")
                                   << QStringLiteral("pay <b>rent</b>")
                                   << QStringLiteral("pay &lt;b&gt;rent&lt;/b&gt;<br>A &amp; B");
    }
    void the_notes() {
        QFETCH(QString, notes);
        QFETCH(QString, shown);
        QFETCH(QString, in_html);
        const QString html = full_report_html(march(), notes, std::nullopt, ISSUED, false);
        // On failure this prints only the HTML that follows the first "notes-text", not the whole
        // document.
        QVERIFY2(html.contains(in_html), qPrintable(html.section(QStringLiteral("notes-text"), 1, 1)));
        QTextDocument document;
        document.setHtml(html);
        QVERIFY(!document.find(shown).isNull());
    }

    void the_shop_name_is_escaped_in_every_header() {
        FullReportFigures figures = march();
        figures.store = ODD_NAME;
        TabularReport report;
        report.title = QStringLiteral("تقرير");
        report.headers = {QStringLiteral("المادة")};
        report.rows = {{QStringLiteral("x")}};
        const ReportHeading heading{ODD_NAME, std::nullopt, QStringLiteral("2025-03-01"),
                                    QStringLiteral("2025-03-31"), ISSUED};
        for (const bool for_pdf : {false, true}) {
            const QString full = full_report_html(figures, QString(), std::nullopt, ISSUED, for_pdf);
            const QString tabular = tabular_report_html(report, heading, for_pdf);
            QVERIFY(!full.contains(ODD_NAME));
            QVERIFY(!tabular.contains(ODD_NAME));
            QTextDocument full_document;
            full_document.setHtml(full);
            // The full report has three page headers and the tabular one a single header, hence
            // the counts of 3 and 1. The raw name must be missing from the HTML, yet readable in
            // the loaded text.
            QCOMPARE(full_document.toPlainText().count(ODD_NAME), 3);
            QTextDocument tabular_document;
            tabular_document.setHtml(tabular);
            QCOMPARE(tabular_document.toPlainText().count(ODD_NAME), 1);
        }
        // With an empty shop name the three headers fall back to the system's name, which the
        // three footers carry as well, giving six in all.
        figures.store.clear();
        QTextDocument fallback;
        fallback.setHtml(full_report_html(figures, QString(), std::nullopt, ISSUED, true));
        QCOMPARE(fallback.toPlainText().count(QStringLiteral("نوفرا")), 3 + 3);  // headers and footers
    }

    void the_tabular_document_data() {
        QTest::addColumn<bool>("for_pdf");
        QTest::newRow("preview") << false;
        QTest::newRow("PDF") << true;
    }
    void the_tabular_document() {
        QFETCH(bool, for_pdf);
        TabularReport report;
        // Title, cells, summary label and note each contain markup characters, so a place where
        // escaping is left out shows up as changed or lost text.
        report.title = QStringLiteral("تقرير <مبيعات>");
        report.headers = {QStringLiteral("المادة"), QStringLiteral("الكمية")};
        report.rows = {{QStringLiteral("Tea & <Cake>"), QStringLiteral("1,000")},
                       {QStringLiteral("'q'"), QStringLiteral("-2")}};
        report.summary = {{QStringLiteral("عدد <المواد>"), QStringLiteral("2")},
                          {QStringLiteral("القيمة"), QStringLiteral("5 د.ع")}};
        report.note = QStringLiteral("ملاحظة & <تجربة>");
        const ReportHeading heading{QStringLiteral("Cafe"), std::nullopt, QStringLiteral("2025-03-01"),
                                    QStringLiteral("2025-03-31"), ISSUED};
        const QString html = tabular_report_html(report, heading, for_pdf);
        QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>\n<html lang=\"ar\" dir=\"rtl\">")));
        // The print button belongs to the preview alone.
        QCOMPARE(html.contains(QStringLiteral("طباعة أو حفظ PDF")), !for_pdf);

        // Qt lays a row out from the left, so the PDF's document holds the cells in visual order.
        const auto in_order = [for_pdf](QStringList cells) {
            if (for_pdf) {
                std::reverse(cells.begin(), cells.end());
            }
            return cells;
        };
        const auto rows = html_table_with(html, in_order({"المادة", "الكمية"}));
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0], in_order({"Tea & <Cake>", "1,000"}));
        QCOMPARE(rows[1], in_order({"'q'", "-2"}));
        QTextDocument document;
        document.setHtml(html);
        const QString text = document.toPlainText();
        for (const QString& shown :
             {QStringLiteral("تقرير <مبيعات>"), QStringLiteral("عدد <المواد>"),
              QStringLiteral("ملاحظة & <تجربة>"), QStringLiteral("نظام نوفرا الإداري · \u2066") + ISSUED}) {
            QVERIFY2(text.contains(shown), qPrintable(shown));
        }
        QVERIFY(text.contains(QStringLiteral("الفترة: \u20662025-03-01\u2069 إلى \u20662025-03-31\u2069")));
    }

    // Pictures are shrunk in proportion to fit 200 by 80. At 400 by 100 the width decides, giving
    // 200 by 50; at 100 by 400 the height does, giving 20 by 80. The MIME type follows the
    // extension in either case, with PNG when there is none. A file that cannot be read as a
    // picture still gives a logo, with size 0 by 0.
    void the_logo_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("picture");  // empty: a file that is not a picture
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("wide") << "logo.png" << QSize(400, 100) << "image/png" << QSize(200, 50);
        QTest::newRow("tall") << "logo.PNG" << QSize(100, 400) << "image/png" << QSize(20, 80);
        QTest::newRow("small, not enlarged") << "logo.jpg" << QSize(50, 20) << "image/jpeg" << QSize(50, 20);
        QTest::newRow("no extension") << "logo" << QSize(300, 300) << "image/png" << QSize(80, 80);
        QTest::newRow("not a picture") << "notes.bmp" << QSize() << "image/bmp" << QSize(0, 0);
    }
    void the_logo() {
        QFETCH(QString, name);
        QFETCH(QSize, picture);
        QFETCH(QString, mime);
        QFETCH(QSize, shown);
        QTemporaryDir dir;
        QString path = dir.filePath(name);
        // A default QSize counts as empty, which marks the row whose file is plain text.
        if (picture.isEmpty()) {
            write_bytes(path, "not a picture");
        } else {
            path = write_picture(dir, name, picture, name.endsWith(QStringLiteral(".jpg")) ? "JPG" : "PNG");
        }
        const std::optional<ReportLogo> logo = read_report_logo(path);
        QVERIFY(logo.has_value());
        QVERIFY(logo->data_uri.startsWith(QStringLiteral("data:%1;base64,").arg(mime)));
        // Decoding what follows the comma must give back the file's exact bytes: the picture is
        // embedded as it is, and only the displayed size is reduced.
        QCOMPARE(QByteArray::fromBase64(logo->data_uri.section(QLatin1Char(','), 1).toLatin1()),
                 file_bytes(path));
        QCOMPARE(QSize(logo->width, logo->height), shown);

        // A missing file, an empty path and a folder all give no logo instead of an error.
        QVERIFY(!read_report_logo(dir.filePath(QStringLiteral("missing.png"))).has_value());
        QVERIFY(!read_report_logo(QString()).has_value());
        QVERIFY(!read_report_logo(dir.path()).has_value());
    }

    void the_logo_in_both_documents() {
        // The data URI and the size are copied into the tag as given, once for each of the three
        // page headers. The content is not a real picture, which does not matter as only the
        // markup is compared.
        const ReportLogo logo{QStringLiteral("data:image/png;base64,AAAA"), 200, 50};
        const QString html = full_report_html(march(), QString(), logo, ISSUED, true);
        QCOMPARE(
            html.count(QStringLiteral("<img class=\"logo\" src=\"data:image/png;base64,AAAA\" width=\"200\" "
                                      "height=\"50\" alt=\"\"><br>")),
            3);
    }
};

// The generated moc code must come after the class it describes, as the class is declared here and
// not in a header.
QTEST_MAIN(TestReportHtml)
#include "test_report_html.moc"
