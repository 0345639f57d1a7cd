/*
 * Builds the HTML of the reports in two variants, one for a browser and one for Qt's rich text,
 * from which the PDFs are drawn; `for_pdf` travels down through the helpers to choose between
 * them. A tabular report is made in pieces, so that a writer can put its rows between table_open
 * and table_close one at a time, while the full report is one string of three page boxes. Rows of
 * several cells pass through row_of in reading order, which keeps headers, rows and totals aligned
 * in both variants. Helpers that take ready HTML leave the escaping to their caller. The functions
 * share constants but no changing state.
 */
#include "reporting/logic/report_html.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/config.h"
#include "core/textforms.h"

namespace nuvra {

namespace {

// Ties an arrow, dot or dash to the text on either side, so that a line does not break next to it.
const QString NBSP = QStringLiteral("\u00A0");
const QString PRINT_BUTTON = QStringLiteral("🖨 طباعة أو حفظ PDF");

// Applied once, where a text enters the markup; text escaped a second time would show its
// entities, and ready HTML would show its tags.
QString esc(const QString& text) {
    return html_escape(text);
}

// Escaped text as a left-to-right island of a right-to-left line: after Arabic letters a date such as
// 2025-03-01 would otherwise read as 01-03-2025.
QString ltr(const QString& text) {
    return ltr_isolated(esc(text));
}

// A table row of cells in reading order. A browser lays a right-to-left row out from the right; Qt's
// rich text always from the left, so the PDF's document gets the cells in visual order.
QString row_of(QStringList cells, bool for_pdf, const QString& attributes = QString()) {
    // `cells` is the function's own copy, so reversing it leaves the caller's list alone. Cells A,
    // B, C are written as C, B, A for the PDF; laid out from the left, A then stands at the right
    // edge, where the browser puts it too.
    if (for_pdf) {
        std::reverse(cells.begin(), cells.end());
    }
    return QStringLiteral("<tr%1>").arg(attributes) + cells.join(QString()) + QStringLiteral("</tr>\n");
}

// A box: a table of one cell, since Qt's rich text draws borders and padding only on tables.
QString box(const QString& cell_class, const QString& content, const QString& align = QString()) {
    // `align` is written as an HTML attribute and left out altogether when empty, so that the cell
    // falls back on the style sheet.
    const QString aligned = align.isEmpty() ? QString() : QStringLiteral(" align=\"%1\"").arg(align);
    // The class goes on both the table and its cell, so a style rule has to name the one it means,
    // as "td.head" does. The content is appended after arg() has run: a "%1" inside it stays text
    // instead of being taken for a place marker. It must be ready HTML.
    return QStringLiteral(
               "<table class=\"%1\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
               "<td class=\"%1\"%2>")
               .arg(cell_class, aligned) +
           content + QStringLiteral("</td></tr></table>\n");
}

// Gives nothing without a logo, so that callers can prepend the result unconditionally.
QString logo_html(const std::optional<ReportLogo>& logo) {
    if (!logo) {
        return QString();
    }
    // Unknown dimensions leave the attributes out, and the browser then has the .logo limits of
    // the style sheet to go by. With known ones the image is given its scaled size directly, which
    // does not depend on max-width and max-height being supported.
    const QString size =
        logo->width > 0 && logo->height > 0
            ? QStringLiteral(" width=\"%1\" height=\"%2\"").arg(logo->width).arg(logo->height)
            : QString();
    return QStringLiteral("<img class=\"logo\" src=\"%1\"%2 alt=\"\"><br>\n").arg(esc(logo->data_uri), size);
}

// Put in for the browser alone. The print rules of both style sheets hide the toolbar, so the
// button does not appear on the paper it prints.
QString toolbar_html() {
    return QStringLiteral(
               "<div class=\"toolbar\"><button type=\"button\" onclick=\"window.print()\">%1</button>"
               "</div>\n")
        .arg(PRINT_BUTTON);
}

// Leaves the body open; DOCUMENT_END closes it. The title is escaped here, so callers pass it raw,
// while the style sheet goes in as it is. Both are filled in by one arg() call, so a percent sign
// in the title cannot disturb the style sheet's place.
QString document_start(const QString& title, const QString& css) {
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"ar\" dir=\"rtl\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
               "<title>%1</title>\n<style>\n%2</style>\n</head>\n<body dir=\"rtl\">\n")
        .arg(esc(title), css);
}

const QString DOCUMENT_END = QStringLiteral("</body>\n</html>\n");

QString document(const QString& title, const QString& css, const QString& body) {
    return document_start(title, css) + body + DOCUMENT_END;
}

// Decides by the ending after the last dot, letter case aside, without looking at the content:
// "shop.v2.JPG" gives "jpg" and so image/jpeg.
QString mime_type_of(const QString& path) {
    const QString ending = QFileInfo(path).suffix().toLower();
    static const QHash<QString, QString> types = {
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpe"), QStringLiteral("image/jpeg")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("bmp"), QStringLiteral("image/bmp")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("svg"), QStringLiteral("image/svg+xml")},
        {QStringLiteral("ico"), QStringLiteral("image/vnd.microsoft.icon")},
        {QStringLiteral("tif"), QStringLiteral("image/tiff")},
        {QStringLiteral("tiff"), QStringLiteral("image/tiff")},
    };
    // An ending that is missing or not in the table is declared as PNG.
    return types.value(ending, QStringLiteral("image/png"));
}

// Browsers draw one line between two cells with collapsed borders. Qt's rich text lays out collapsed
// borders many times slower (a month of invoices took three times as long), and with no spacing between
// cells its separate borders draw the same lines, so the PDF's document keeps them separate.
QString collapsed_borders(bool for_pdf) {
    return for_pdf ? QString() : QStringLiteral("table { border-collapse: collapse; }\n");
}

// ---- the tabular report ----

QString tabular_css(bool for_pdf) {
    // The base rules are those of the screen. What differs on paper is kept apart in
    // `print_rules`, so that the PDF and a page printed from the browser share one set of changes.
    QString css =
        collapsed_borders(for_pdf) +
        QStringLiteral(
            "body { font-family: 'Segoe UI', Tahoma, Arial, sans-serif; color: #1e293b; font-size: 13px;"
            " background-color: #f1f5f9; direction: rtl; margin: 0; }\n"
            ".toolbar { position: sticky; top: 0; z-index: 10; background-color: #1e293b; padding: 10px 18px;"
            " text-align: left; }\n"
            ".toolbar button { background-color: #2563eb; color: #ffffff; font-family: Tahoma, sans-serif;"
            " font-size: 13px; font-weight: bold; border: 0; border-radius: 7px; padding: 8px 18px; cursor: "
            "pointer; }\n"
            ".page { width: 92%; max-width: 1180px; margin: 22px auto; background-color: #ffffff;"
            " border: 1px solid #cbd5e1; padding: 28px; border-radius: 10px;"
            " box-shadow: 0 6px 24px rgba(15, 23, 42, 0.08); box-sizing: border-box; }\n"
            "td.head { border-bottom: 4px solid #2563eb; padding-bottom: 8px; }\n"
            ".logo { max-height: 80px; max-width: 200px; margin-bottom: 8px; }\n"
            "h1 { font-size: 26px; color: #1e293b; margin-top: 2px; margin-bottom: 6px; }\n"
            "td.meta { background-color: #f8fafc; border: 1px solid #e2e8f0; color: #64748b; line-height: "
            "1.9;"
            " padding: 8px 14px; text-align: center; }\n"
            "table.summary { border-collapse: separate; table-layout: fixed; margin-top: 8px; margin-bottom: "
            "8px; }\n"
            "td.box { background-color: #ecfdf5; border: 1px solid #a7f3d0; border-radius: 8px; padding: "
            "10px;"
            " text-align: center; }\n"
            ".label { color: #64748b; font-size: 11px; }\n"
            ".value { color: #059669; font-size: 16px; font-weight: bold; white-space: nowrap; }\n"
            "table.data { border: 1px solid #e2e8f0; }\n"
            "th { background-color: #1e293b; color: #ffffff; font-size: 12px; padding: 9px 6px; }\n"
            "td.cell { text-align: center; border-bottom: 1px solid #e2e8f0; padding: 5px 6px; }\n"
            "td.even { background-color: #f8fafc; }\n"
            "td.note { background-color: #fff7ed; border: 1px solid #fed7aa; color: #9a3412; padding: 10px "
            "14px; "
            "}\n"
            "td.footer { text-align: center; color: #94a3b8; font-size: 10px; border-top: 1px solid #e2e8f0;"
            " padding-top: 10px; }\n"
            "table.spaced { margin-top: 12px; }\n");
    // These rules must come after the base rules, since of two rules with equal weight the later
    // one wins: the body's 13px becomes 9px that way. Keeping rows unbroken stops a row from being
    // split between two pages.
    const QString print_rules = QStringLiteral(
        "body { background-color: #ffffff; font-size: 9px; }\n"
        ".toolbar { display: none; }\n"
        ".page { width: 100%; max-width: none; margin: 0; border: 0; box-shadow: none; padding: 0;"
        " border-radius: 0; }\n"
        "tr { page-break-inside: avoid; break-inside: avoid; }\n");
    // The PDF's document is paper throughout, so the print rules apply without a condition. The
    // browser gets them inside "@media print", together with the paper size and margins; for the
    // PDF those are set on its writer instead.
    if (for_pdf) {
        return css + print_rules;
    }
    return css + QStringLiteral("@page { size: A4 landscape; margin: 10mm; }\n@media print {\n") +
           print_rules + QStringLiteral("}\n");
}

// ---- the full report ----

QString full_css(bool for_pdf) {
    // The page table's width is the single place marker in this text. Since arg() looks for a
    // percent sign followed by a digit, the other widths, such as "82%;", stay as they are; a new
    // rule must not put a digit right after a percent sign.
    QString css =
        collapsed_borders(for_pdf) +
        QStringLiteral(
            "body { font-family: Tahoma, Arial, sans-serif; direction: rtl; color: #111827; font-size: 9px;"
            " background-color: #ffffff; margin: 0; }\n"
            ".toolbar { position: sticky; top: 0; z-index: 10; width: 82%; max-width: 500px; margin: 0 auto;"
            " padding: 10px 0; text-align: left; }\n"
            ".toolbar button { background-color: #2563EB; color: #ffffff; font-weight: bold; border: 0;"
            " border-radius: 7px; padding: 7px 16px; cursor: pointer; font-family: Tahoma, Arial, "
            "sans-serif; }\n"
            "table.page { width: %1; max-width: 500px; margin: 18px auto; border-collapse: separate; }\n"
            "td.page { border: 2px solid #2563EB; border-radius: 12px; padding: 26px 28px; }\n"
            "table.break { page-break-before: always; break-before: page; }\n"
            "td.head { border-bottom: 2.5px solid #2563EB; padding-bottom: 8px; }\n"
            ".logo { max-height: 80px; max-width: 200px; margin-bottom: 8px; }\n"
            ".shop { font-size: 22px; font-weight: bold; color: #111827; }\n"
            ".sub { font-size: 8.5px; color: #6b7280; }\n"
            "table.figures { border-collapse: separate; table-layout: fixed; margin-top: 12px; }\n"
            "td.figure { background-color: #f9fafb; border: 1px solid #e5e7eb; border-radius: 8px;"
            " padding: 8px 4px; text-align: center; }\n"
            ".figure-label { font-size: 8px; color: #6b7280; }\n"
            ".figure-value { font-size: 14px; font-weight: bold; white-space: nowrap; }\n"
            ".unit { font-size: 7px; color: #6b7280; font-weight: normal; }\n"
            "table.details { margin-top: 10px; }\n"
            "td.detail-label { font-size: 9px; color: #6b7280; padding: 6px 2px;"
            " border-bottom: 1px solid #f3f4f6; }\n"
            "td.detail-value { font-size: 11px; font-weight: bold; padding: 6px 2px;"
            " border-bottom: 1px solid #f3f4f6; }\n"
            "table.formula { margin-top: 12px; }\n"
            "td.formula { background-color: #EFF6FF; border: 1px solid #93C5FD; border-radius: 7px;"
            " padding: 10px 12px; }\n"
            "td.formula-net { font-weight: bold; }\n"
            "td.footer { text-align: center; font-size: 7.5px; color: #9ca3af; border-top: 1px solid #e5e7eb;"
            " padding-top: 8px; }\n"
            "table.spaced { margin-top: 14px; }\n"
            "td.section { font-size: 10px; font-weight: bold; color: #374151; border-bottom: 2px solid "
            "#2563EB;"
            " padding-bottom: 4px; }\n"
            "table.days { width: 90%; margin: 10px auto 0 auto; }\n"
            "table.days th { background-color: #f3f4f6; font-size: 9.5px; border-bottom: 2.5px solid #2563EB;"
            " padding: 4px 6px; }\n"
            "table.days td { padding: 0 6px; border-bottom: 1px solid #f3f4f6; }\n"
            "table.days td.date { color: #6b7280; }\n"
            "table.days td.foot { font-weight: bold; background-color: #EFF6FF; border-top: 2.5px solid "
            "#2563EB; }\n"
            "table.notes { margin-top: 12px; }\n"
            "td.notes { background-color: #EFF6FF; border: 1.5px solid #2563EB; border-radius: 8px;"
            " padding: 12px 14px; }\n"
            "td.notes-title { font-size: 9.5px; font-weight: bold; color: #92400e; border-bottom: 1px solid "
            "#e5e7eb;"
            " padding-bottom: 6px; }\n"
            "td.notes-text { font-size: 9px; color: #374151; line-height: 2; padding-top: 6px; }\n")
            .arg(for_pdf ? QStringLiteral("100%") : QStringLiteral("82%"));
    const QString print_rules = QStringLiteral(
        ".toolbar { display: none; }\n"
        "td.page { border-radius: 0; }\n"
        "tr { page-break-inside: avoid; break-inside: avoid; }\n");
    if (for_pdf) {
        return css + print_rules;
    }
    // The base sizes here are meant for paper, so the browser needs a third set for the screen:
    // larger body text and a page up to 1120px wide instead of 500px. It stands last so that it
    // overrides the base rules, and inside "@media screen" so that printing does not pick it up.
    return css + QStringLiteral("@page { size: A4 portrait; margin: 12mm; }\n@media print {\n") +
           print_rules +
           QStringLiteral(
               "}\n@media screen {\n"
               "body { background-color: #f1f5f9; font-size: 13px; }\n"
               ".toolbar, table.page { width: 94%; max-width: 1120px; }\n"
               "td.page { background-color: #ffffff; box-shadow: 0 6px 24px rgba(15, 23, 42, 0.08); }\n"
               "}\n");
}

// Qt's rich text drops a cell's borders from the style sheet when the cell has a style attribute of its
// own, so the cells with one carry their lines in it.
const QString CELL_LINE = QStringLiteral("border-bottom: 1px solid #f3f4f6;");
// Repeats the top border of "table.days td.foot" in full_css, as CELL_LINE repeats the bottom
// border of the day cells. A change to either line has to be made in both places.
const QString FOOT_LINE = QStringLiteral("border-top: 2.5px solid #2563EB;");

// Wraps the currency suffix in the small "unit" style, so that the number stands out in a figure
// box. The result is markup and must not be escaped again.
QString money_html(double value) {
    return fmt(value) + QStringLiteral("<span class=\"unit\">%1</span>").arg(MONEY_SUFFIX);
}

// The header of one page: the logo, the shop name and its lines.
QString full_header(const std::optional<ReportLogo>& logo, const QString& shop, const QStringList& lines) {
    // The shop name is escaped here, but `lines` are put in as HTML, because callers build them
    // from ltr() pieces whose markup has to survive. Text from the database must be escaped before
    // it goes into `lines`.
    QString content = logo_html(logo) + QStringLiteral("<div class=\"shop\">%1</div>\n").arg(esc(shop));
    for (const QString& line : lines) {
        content += QStringLiteral("<div class=\"sub\">%1</div>\n").arg(line);
    }
    return box(QStringLiteral("head"), content, QStringLiteral("right"));
}

QString full_footer(const QString& issued) {
    return QStringLiteral(
               "<table class=\"spaced\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
               "<td class=\"footer\" align=\"center\">%1</td></tr></table>\n")
        .arg(esc(APP_NAME) + NBSP + QStringLiteral("·") + NBSP + ltr(issued));
}

// A page box. The browser limits its width by CSS; the PDF's, which Qt would not limit, spans the page
// so that the figures keep their size.
QString page_box(const QString& content, bool new_page, bool for_pdf) {
    // " break" begins with a space because it becomes a second class after "page"; full_css starts
    // a new sheet before a table that has it. The content is again appended after arg(), as it is
    // full of percent signs from widths and figures.
    return QStringLiteral(
               "<table class=\"page%1\" align=\"center\" width=\"%2\" cellspacing=\"0\" "
               "cellpadding=\"0\"><tr><td class=\"page\">\n")
               .arg(new_page ? QStringLiteral(" break") : QString(),
                    for_pdf ? QStringLiteral("100%") : QStringLiteral("82%")) +
           content + QStringLiteral("</td></tr></table>\n");
}

// `colour` fills two places, the thick top border and the number. Label and value go in unescaped,
// since the value may hold the markup of money_html. The number is filled in first and the texts
// together afterwards, so that a percent sign in them is not read as a marker.
QString figure_box(const QString& label, const QString& value, const QString& colour, int width_percent) {
    return QStringLiteral(
               "<td class=\"figure\" width=\"%1%\" style=\"border: 1px solid #e5e7eb; border-top: 3px solid "
               "%2;\">"
               "<div class=\"figure-label\">%3</div>"
               "<div class=\"figure-value\" dir=\"ltr\" style=\"color: %2;\">%4</div></td>")
        .arg(width_percent)
        .arg(colour, label, value);
}

// The value is marked left to right so that its sign and digits keep their order within the
// right-to-left page. Label and value must be ready HTML.
QString detail_row(const QString& label, const QString& value, const QString& colour, bool for_pdf) {
    return row_of(
        {QStringLiteral("<td class=\"detail-label\" align=\"right\">%1</td>").arg(label),
         QStringLiteral(
             "<td class=\"detail-value\" dir=\"ltr\" align=\"left\" style=\"color: %1; %3\">%2</td>")
             .arg(colour, value, CELL_LINE)},
        for_pdf);
}

QString number_cell(const QString& text, const QString& style) {
    return QStringLiteral("<td dir=\"ltr\" align=\"left\" style=\"%1\">%2</td>").arg(style, text);
}

// `position` counts from 0. A day with sales gets its own tint whatever its position; the others
// alternate. At position 1, sales of 120 give #fffef4 and sales of 0 give #f9fafb, while position
// 2 without sales stays white.
QString day_row(const DayRecord& record, size_t position, bool for_pdf) {
    const QString background = record.sales > 0    ? QStringLiteral("#fffef4")
                               : position % 2 == 1 ? QStringLiteral("#f9fafb")
                                                   : QStringLiteral("#ffffff");
    // The leading space lets this be appended to a style that already ends with a semicolon; the
    // date cell has no such style before it and trims the space. The background is set on the
    // cells, so each one carries its line as well.
    const QString fill = QStringLiteral(" background-color: %1; %2").arg(background, CELL_LINE);
    QStringList cells = {QStringLiteral("<td class=\"date\" align=\"right\" style=\"%1\">%2</td>")
                             .arg(fill.trimmed(), esc(record.date))};
    // Shared by the three amount columns so that they treat missing amounts alike; it appends to
    // `cells`, so the calls below must stay in the order of the table's headers.
    const auto figure = [&cells, &fill](double value, const QString& colour, bool bold) {
        const QString style = QStringLiteral("color: %1;%2")
                                  .arg(colour, bold ? QStringLiteral(" font-weight: bold;") : QString());
        // Zero and negative amounts show the placeholder instead of a number, which keeps days
        // without entries easy to tell apart. The profit below does not go through here, because a
        // loss has to be shown.
        cells << number_cell(value > 0 ? fmt(value) : NO_NUMBER, style + fill);
    };
    figure(record.sales, QStringLiteral("#2563EB"), true);
    figure(record.purchases, QStringLiteral("#7C3AED"), false);
    figure(record.withdrawals, QStringLiteral("#DC2626"), false);
    // The profit may be absent, so it is tested before it is read. Exactly 0 counts as a gain and
    // is green; an absent profit takes the same red as a loss.
    const QString profit_colour =
        record.day_profit && *record.day_profit >= 0 ? QStringLiteral("#10B981") : QStringLiteral("#DC2626");
    cells << number_cell(fmt(record.day_profit),
                         QStringLiteral("color: %1; font-weight: bold;").arg(profit_colour) + fill);
    return row_of(cells, for_pdf);
}

}  // namespace

// Returns the image as a data URI, so that the finished HTML needs no file beside it. An empty
// path, a path that is not a file and a failed read all give no logo rather than an error, and the
// report is then made without one.
std::optional<ReportLogo> read_report_logo(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // readAll() reports no failure of its own, so a read that broke off halfway is noticed here;
    // otherwise a truncated image would be embedded.
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    ReportLogo logo;
    logo.data_uri =
        QStringLiteral("data:%1;base64,").arg(mime_type_of(path)) + QString::fromLatin1(bytes.toBase64());
    // An image whose size Qt cannot tell yields an invalid, negative size. The logo is still
    // embedded then, but without dimensions, since a browser may be able to show it.
    const QSize size = QImageReader(path).size();
    if (size.width() > 0 && size.height() > 0) {
        // Fits the image into 200 by 80, the same limits as .logo in the style sheets, without
        // enlarging it. An image of 800 by 200 has the factors 1, 0.25 and 0.4, takes 0.25 and
        // becomes 200 by 50; one of 100 by 50 keeps its size.
        const double scale = std::min({1.0, 200.0 / size.width(), 80.0 / size.height()});
        // At least one pixel remains of a very flat or narrow image: 4000 by 4 is scaled by 0.05,
        // its height rounds to 0 and is raised to 1. A 0 would make logo_html drop both
        // dimensions.
        logo.width = std::max(1, int(std::lround(size.width() * scale)));
        logo.height = std::max(1, int(std::lround(size.height() * scale)));
    }
    return logo;
}

// An empty stored name falls back on the program's own word, so that the header and the document's
// title are not left blank.
QString report_shop_name(const QString& stored_name) {
    return stored_name.isEmpty() ? APP_WORD : stored_name;
}

QString report_issue_time(const QDateTime& now) {
    return now.toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

// The pieces join as start, heading, table_open, rows, table_close, closing, end. The PDF writer
// leaves out the heading or the closing for some pages, so each of those two must be complete in
// itself: what `start` opens is closed in `end`, and what table_open opens is closed in
// table_close. `report.rows` is not read, so a frame without rows is enough.
TabularDocumentParts tabular_document_parts(const TabularReport& report, const ReportHeading& heading,
                                            bool for_pdf) {
    TabularDocumentParts parts;
    parts.start = document_start(report.title, tabular_css(for_pdf));
    if (!for_pdf) {
        parts.start += toolbar_html();
    }
    // Stays open across all the following pieces until `end` closes it.
    parts.start += QStringLiteral("<div class=\"page\">\n");

    // The shop name is joined outside the text that arg() fills, so a name containing "%1" is not
    // replaced by a date.
    const QString meta =
        esc(heading.shop) + QStringLiteral("<br>الفترة: %1 إلى %2<br>تاريخ الإصدار: %3")
                                .arg(ltr(heading.first), ltr(heading.last), ltr(heading.issued));
    // The title and the box with shop, period and issue time sit inside the head's single cell, so
    // its blue line is drawn below all of them.
    parts.heading = box(QStringLiteral("head"),
                        logo_html(heading.logo) +
                            QStringLiteral("<h1 align=\"center\">%1</h1>\n").arg(esc(report.title)) +
                            box(QStringLiteral("meta"), meta, QStringLiteral("center")),
                        QStringLiteral("center"));

    if (!report.summary.empty()) {
        // The test above also keeps this from dividing by zero. The division drops the remainder:
        // three items get 33 percent each, and the last percent is left over.
        const int width = int(100 / report.summary.size());
        QStringList boxes;
        for (const auto& [label, value] : report.summary) {
            // The width goes in first and by itself, then label and value in one call, so that a
            // percent sign in a label cannot swallow the value.
            boxes << QStringLiteral(
                         "<td class=\"box\" width=\"%1%\" align=\"center\"><div class=\"label\">%2</div>"
                         "<div class=\"value\" dir=\"ltr\">%3</div></td>")
                         .arg(width)
                         .arg(esc(label), esc(value));
        }
        parts.heading +=
            QStringLiteral(
                "<table class=\"summary\" width=\"100%\" cellspacing=\"10\" cellpadding=\"0\">\n") +
            row_of(boxes, for_pdf) + QStringLiteral("</table>\n");
    }

    // The headers must be in the same order as the cells of the rows. Both pass through row_of, so
    // the reversal for the PDF moves them together.
    QStringList head;
    for (const QString& header : report.headers) {
        head << QStringLiteral("<th>%1</th>").arg(esc(header));
    }
    // The header row belongs in "thead", which is what makes it repeat at the top of each page the
    // table runs over, in Qt's documents as in a browser's print.
    parts.table_open =
        QStringLiteral(
            "<table class=\"data\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">\n<thead>\n") +
        row_of(head, for_pdf) + QStringLiteral("</thead>\n<tbody>\n");
    parts.table_close = QStringLiteral("</tbody>\n</table>\n");

    // An empty note leaves out its whole box, so no empty coloured frame appears above the footer.
    if (!report.note.isEmpty()) {
        parts.closing += QStringLiteral(
                             "<table class=\"spaced\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                             "<td class=\"note\">%1</td></tr></table>\n")
                             .arg(esc(report.note));
    }
    parts.closing += QStringLiteral(
                         "<table class=\"spaced\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                         "<td class=\"footer\" align=\"center\">%1 · %2</td></tr></table>\n")
                         .arg(esc(APP_NAME), ltr(heading.issued));
    parts.end = QStringLiteral("</div>\n") + DOCUMENT_END;
    return parts;
}

// `index` is the row's place in the whole report, not in the run being drawn, so that the shading
// carries on across pages laid out separately. Index 0 is plain, 1 is shaded and 200 is plain
// again, even where it begins a new run; "even" thus means the second, fourth and so on of the
// rows counted from 1.
QString tabular_row_html(const QStringList& row, qint64 index, bool for_pdf) {
    const QString cell_class = index % 2 == 1 ? QStringLiteral("cell even") : QStringLiteral("cell");
    QStringList cells;
    for (const QString& value : row) {
        // Each value is marked left to right, which keeps negative amounts and dates readable in
        // the right-to-left table.
        cells << QStringLiteral("<td class=\"%1\" dir=\"ltr\" align=\"center\">%2</td>")
                     .arg(cell_class, esc(value));
    }
    return row_of(cells, for_pdf);
}

// Holds the whole report in memory. write_tabular_preview puts the same pieces together in the
// same order while streaming its rows, so a change to the order belongs in both.
QString tabular_report_html(const TabularReport& report, const ReportHeading& heading, bool for_pdf) {
    const TabularDocumentParts parts = tabular_document_parts(report, heading, for_pdf);
    QString html = parts.start + parts.heading + parts.table_open;
    for (size_t i = 0; i < report.rows.size(); ++i) {
        html += tabular_row_html(report.rows[i], qint64(i), for_pdf);
    }
    return html + parts.table_close + parts.closing + parts.end;
}

// Zero counts as a gain, as it does for the profit of a single day.
QString net_colour(double net) {
    return net >= 0 ? QStringLiteral("#10B981") : QStringLiteral("#DC2626");
}

// Expects a percentage, not a fraction: 30 is green, 29.9 amber, 15 still amber and 14.9 red.
QString margin_colour(double gross_mg) {
    if (gross_mg >= 30) {
        return QStringLiteral("#10B981");
    }
    return gross_mg >= 15 ? QStringLiteral("#D97706") : QStringLiteral("#DC2626");
}

// Uses the same test as the tint in day_row, so the count agrees with the number of highlighted
// rows when both get the same records.
int days_with_sales(const std::vector<DayRecord>& recs) {
    return static_cast<int>(
        std::count_if(recs.begin(), recs.end(), [](const DayRecord& rec) { return rec.sales > 0; }));
}

// Makes three page boxes, each with its own header and footer: the summary, the days and the
// notes. The totals are shown as `figures` carries them; apart from the daily average nothing is
// recalculated, so they must already agree with its day records.
QString full_report_html(const FullReportFigures& figures, const QString& notes,
                         const std::optional<ReportLogo>& logo, const QString& issued, bool for_pdf) {
    const QString shop = report_shop_name(figures.store);
    const QString d1 = ltr(figures.d1);
    const QString d2 = ltr(figures.d2);
    const QString net_col = net_colour(figures.net);
    const int days = int(figures.recs.size());
    // Averages over the days that had sales, not over the whole period: 3000 sold on 10 of 30 days
    // gives 300, not 100. Without such a day there is no average instead of a division by zero.
    const std::optional<double> average = figures.days_with_sales > 0
                                              ? std::optional<double>(figures.sales / figures.days_with_sales)
                                              : std::nullopt;

    QString body;
    if (!for_pdf) {
        body += toolbar_html();
    }

    // Page 1: the summary.
    QString summary = full_header(logo, shop,
                                  {QStringLiteral("الفترة: ") + d1 + NBSP + QStringLiteral("←") + NBSP + d2,
                                   QStringLiteral("تاريخ التقرير: ") + ltr(figures.d1.left(7)),
                                   QStringLiteral("تاريخ الإصدار: ") + ltr(issued)});
    // Five boxes of 20 percent fill the row, so adding one means changing all the widths. They are
    // listed in reading order, with the sales at the right in both variants.
    const QStringList figure_boxes = {
        figure_box(QStringLiteral("إجمالي المبيعات"), money_html(figures.sales), QStringLiteral("#2563EB"),
                   20),
        figure_box(QStringLiteral("صافي الأرباح"), money_html(figures.net), net_col, 20),
        figure_box(QStringLiteral("المصاريف الثابتة"), money_html(figures.fixed), QStringLiteral("#3B82F6"),
                   20),
        figure_box(QStringLiteral("المشتريات"), money_html(figures.purchases), QStringLiteral("#7C3AED"), 20),
        figure_box(QStringLiteral("هامش الربح"), fmt(figures.gross_mg, 1) + QStringLiteral("%"),
                   margin_colour(figures.gross_mg), 20),
    };
    summary +=
        QStringLiteral("<table class=\"figures\" width=\"100%\" cellspacing=\"7\" cellpadding=\"0\">\n") +
        row_of(figure_boxes, for_pdf) + QStringLiteral("</table>\n");
    summary +=
        QStringLiteral("<table class=\"details\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">\n") +
        detail_row(QStringLiteral("السحوبات الصافية"), money_text(figures.wd), QStringLiteral("#DC2626"),
                   for_pdf) +
        detail_row(QStringLiteral("أيام بمبيعات مسجلة"),
                   QStringLiteral("%1 / %2 يوم").arg(figures.days_with_sales).arg(days),
                   QStringLiteral("#374151"), for_pdf) +
        detail_row(QStringLiteral("متوسط المبيعات اليومية"), fmt(average) + MONEY_SUFFIX,
                   QStringLiteral("#2563EB"), for_pdf) +
        QStringLiteral("</table>\n");
    // Spells out the calculation with its numbers: sales of 10000, a margin of 0.25 and fixed
    // costs of 1500 read as 10000 × 25% − 1500. `margin` is a fraction here, hence the factor 100,
    // while `gross_mg` above is already a percentage. Each number is isolated so that the line
    // keeps its order among the Arabic words.
    const QString formula =
        QStringLiteral("<b>المعادلة:</b> صافي الأرباح = %1 × %2 − %3")
            .arg(ltr(fmt(figures.sales)), ltr(fmt(figures.margin * 100, 1) + QStringLiteral("%")),
                 ltr(fmt(figures.fixed)));
    // The net beside the formula is the stored `figures.net`, not a result worked out from the
    // numbers shown.
    const QString formula_row =
        QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">\n") +
        row_of({QStringLiteral("<td align=\"right\">%1</td>").arg(formula),
                QStringLiteral(
                    "<td class=\"formula-net\" dir=\"ltr\" align=\"left\" style=\"color: %1;\">%2</td>")
                    .arg(net_col, money_text(figures.net))},
               for_pdf) +
        QStringLiteral("</table>\n");
    // No further arg() may follow once `formula_row` is in, because its own percent signs would
    // then be searched for markers.
    summary += QStringLiteral(
                   "<table class=\"formula\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                   "<td class=\"formula\">%1</td></tr></table>\n")
                   .arg(formula_row);
    summary += full_footer(issued);
    // The first box asks for no page break; with one, the report could begin with an empty sheet.
    body += page_box(summary, false, for_pdf);

    // Page 2: the days.
    QString day_page = full_header(logo, shop,
                                   {QStringLiteral("تفاصيل الأيام") + NBSP + QStringLiteral("—") + NBSP +
                                    QStringLiteral("%1 إلى %2").arg(d1, d2)});
    day_page += QStringLiteral(
                    "<table class=\"spaced\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                    "<td class=\"section\">%1</td></tr></table>\n")
                    .arg(QStringLiteral("تفاصيل الأيام (%1 يوم | بمبيعات: %2)")
                             .arg(days)
                             .arg(figures.days_with_sales));
    day_page +=
        QStringLiteral(
            "<table class=\"days\" align=\"center\" width=\"90%\" cellspacing=\"0\" cellpadding=\"0\">\n"
            "<thead>\n") +
        row_of({QStringLiteral("<th class=\"date\" align=\"right\">التاريخ</th>"),
                QStringLiteral("<th align=\"left\">المبيعات</th>"),
                QStringLiteral("<th align=\"left\">المشتريات</th>"),
                QStringLiteral("<th align=\"left\">السحوبات</th>"),
                QStringLiteral("<th align=\"left\">الربح</th>")},
               for_pdf) +
        QStringLiteral("</thead>\n<tbody>\n");
    for (size_t i = 0; i < figures.recs.size(); ++i) {
        day_page += day_row(figures.recs[i], i, for_pdf);
    }
    // Unlike the amounts in day_row, totals are written out even when they are zero or negative.
    const auto foot = [](const QString& colour, double value) {
        return QStringLiteral("<td class=\"foot\" dir=\"ltr\" align=\"left\" style=\"color: %1; %3\">%2</td>")
            .arg(colour, fmt(value), FOOT_LINE);
    };
    // The totals come from `figures` and are not added up from the rows above. They form an
    // ordinary last row of the table body, so they appear once, after the last day, and are not
    // repeated on each page as the header is.
    day_page += row_of({QStringLiteral("<td class=\"foot date\" align=\"right\">المجموع</td>"),
                        foot(QStringLiteral("#2563EB"), figures.sales),
                        foot(QStringLiteral("#7C3AED"), figures.purchases),
                        foot(QStringLiteral("#DC2626"), figures.wd), foot(net_col, figures.net)},
                       for_pdf) +
                QStringLiteral("</tbody>\n</table>\n");
    day_page += full_footer(issued);
    body += page_box(day_page, true, for_pdf);

    // Page 3: the notes.
    QString notes_html;
    // Notes made up of nothing but spaces or line ends do not count as empty and are shown as they
    // are.
    if (notes.isEmpty()) {
        notes_html =
            QStringLiteral("<span style=\"color: #9ca3af; font-style: italic;\">لا توجد ملاحظات</span>");
    } else {
        QStringList lines;
        // Splits at line feeds and drops one carriage return before each, so that "a\r\nb" and
        // "a\nb" both become two lines. Empty lines are kept. Escaping comes before the joining,
        // as it would otherwise turn the "<br>" tags into visible text.
        for (QString line : notes.split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r'))) {
                line.chop(1);
            }
            lines << esc(line);
        }
        notes_html = lines.join(QStringLiteral("<br>"));
    }
    QString notes_page = full_header(logo, shop, {QStringLiteral("الملاحظات")});
    // The outer table draws the frame; the inner one holds title and text in rows of their own, so
    // that the line under the title can be a cell border. `notes_html` is escaped already and goes
    // in together with the title in one call.
    notes_page += QStringLiteral(
                      "<table class=\"notes\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td "
                      "class=\"notes\">"
                      "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">"
                      "<tr><td class=\"notes-title\">%1</td></tr>"
                      "<tr><td class=\"notes-text\">%2</td></tr></table>"
                      "</td></tr></table>\n")
                      .arg(NBSP + QStringLiteral(" الملاحظات"), notes_html);
    notes_page += full_footer(issued);
    body += page_box(notes_page, true, for_pdf);

    // The shop name is passed unescaped because document_start escapes the title.
    return document(QStringLiteral("التقرير الشامل — ") + shop, full_css(for_pdf), body);
}

}  // namespace nuvra
