#pragma once

// The reports' HTML documents. Each is one right-to-left UTF-8 page that serves as the browser
// preview and, built with `for_pdf`, as the document printed into the PDF. Qt's rich text knows no CSS
// size limit, flex, display:none or @media print, does not mirror table columns for right-to-left and
// prints a button's text: the PDF's document therefore gives the logo its size, lays every box out as a
// table with its cells in visual order, applies the print rules directly and has no toolbar.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/records.h"
#include "reporting/logic/report_data.h"

namespace nuvra {

// The shop's logo as a data URI, with the size that fits it into 200 × 80 px without enlarging it
// (0 × 0 when the picture's size cannot be read).
struct ReportLogo {
    QString data_uri;
    int width = 0;
    int height = 0;
};

// The logo file named by the setting; no value for an empty path or a file that cannot be read.
std::optional<ReportLogo> read_report_logo(const QString& path);

// The shop name a report shows: the stored name, or the product word when it is empty.
QString report_shop_name(const QString& stored_name);

// The issue time as the reports write it, "yyyy/MM/dd HH:mm".
QString report_issue_time(const QDateTime& now);

// The top of a tabular report.
struct ReportHeading {
    QString shop;
    std::optional<ReportLogo> logo;
    QString first;
    QString last;
    QString issued;
};

QString tabular_report_html(const TabularReport& report, const ReportHeading& heading, bool for_pdf);

// The tabular document cut where it can be written as its rows come: `start` up to the page box's
// opening (the toolbar included), `heading` (the header and the summary), `table_open` (the data table
// up to its first body row), the rows (tabular_row_html), `table_close`, `closing` (the note and the
// footer) and `end`. Put together in that order they are tabular_report_html.
struct TabularDocumentParts {
    QString start;
    QString heading;
    QString table_open;
    QString table_close;
    QString closing;
    QString end;
};
TabularDocumentParts tabular_document_parts(const TabularReport& frame, const ReportHeading& heading,
                                            bool for_pdf);
// One body row of the data table; `index` counts from 0 over the whole report (every second row is
// shaded).
QString tabular_row_html(const QStringList& row, qint64 index, bool for_pdf);

// The dashboard's figures of one period, as the full report prints them.
struct FullReportFigures {
    QString store;
    QString d1;
    QString d2;
    double sales = 0;
    double purchases = 0;
    double fixed = 0;
    double net = 0;
    double margin = 0;  // a fraction
    double wd = 0;
    double gross_mg = 0;          // in percent
    int days_with_sales = 0;      // of `recs`
    std::vector<DayRecord> recs;  // ascending by date
};

// The records with sales above 0.
int days_with_sales(const std::vector<DayRecord>& recs);

// '#10B981' for a net of 0 or more, else '#DC2626'.
QString net_colour(double net);
// '#10B981' from 30 %, '#D97706' from 15 %, else '#DC2626'.
QString margin_colour(double gross_mg);

// The three pages of the full report: the summary, the days and the notes (already trimmed).
QString full_report_html(const FullReportFigures& figures, const QString& notes,
                         const std::optional<ReportLogo>& logo, const QString& issued, bool for_pdf);

}  // namespace nuvra
