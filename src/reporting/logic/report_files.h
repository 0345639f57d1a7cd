#pragma once

// The files the reports write: the PDF drawn in memory, the replacement of a file that either
// completes or leaves the earlier one untouched, the endings and names of report files, and the copy
// of the full report in the program's folder.

#include <QByteArray>
#include <QString>
#include <functional>

#include "reporting/logic/report_data.h"
#include "reporting/logic/report_html.h"
#include "reporting/logic/report_pages.h"

class QIODevice;

namespace nuvra {

class Connection;
class WorkProgress;

// The PDF of a report's document, drawn at 1200 dpi with right to left as the default text direction.
// Throws std::runtime_error when nothing could be drawn.
QByteArray render_report_pdf(const QString& html, ReportPaper paper);

// The permission bits of a saved report (as any program's, less the umask) and of a preview, which is
// the user's alone.
inline constexpr unsigned SAVED_REPORT_MODE = 0666;
inline constexpr unsigned PREVIEW_MODE = 0600;

// The tabular report's PDF written into `out` page by page as its rows are read (A4 landscape, as
// render_report_pdf draws it): each page is a document of its own rows, the first with the heading, the
// last with the note and the footer, laid out and drawn as the whole report's document draws that
// page, so that the time and memory of a page do not grow with the report. `progress`, when given,
// counts the pages and is checked for a request to stop (WorkCancelled) after each.
void write_tabular_pdf(Connection& db, const TabularRows& source, const ReportHeading& heading,
                       QIODevice& out, WorkProgress* progress = nullptr);
// The tabular report's browser preview written into `out` as its rows are read; `progress` counts
// the rows.
void write_tabular_preview(Connection& db, const TabularRows& source, const ReportHeading& heading,
                           QIODevice& out, WorkProgress* progress = nullptr);

// What write_tabular_report_file wrote: the report's frame and its number of rows (none: no file).
struct WrittenReport {
    TabularReport frame;
    qint64 rows = 0;
};

// Makes the report and writes its PDF (or, with `preview`, its browser preview, the user's alone) as the
// whole new content of `path`: the totals and the rows are read in one read of the database, the rows
// into a spool, so that sales wait only for the reading, then the file is written from the spool. A
// report without rows writes nothing. Throws on failure (WorkCancelled when asked to stop), leaving an
// earlier file as it was and no temporary file behind.
WrittenReport write_tabular_report_file(Connection& db, const std::function<TabularRows(Connection&)>& make,
                                        const ReportHeading& heading, const QString& path, bool preview,
                                        WorkProgress* progress = nullptr);

// Writes the bytes as the file's new contents; an earlier file at the path stays as it was unless the
// whole new file has been written. Throws std::runtime_error with the reason.
void write_report_file(const QString& path, const QByteArray& bytes, unsigned mode = SAVED_REPORT_MODE);

// The path with ".html" (preview) or ".pdf" appended unless it ends so, letter case aside.
QString with_report_ending(const QString& path, bool preview);

// A text as part of a proposed file name: "/", "\" and control characters become "_".
QString file_name_part(const QString& text);

// "report_{year}_{month}.pdf" after the first two parts of the period's first date; empty when the date
// is shorter than 7 characters or has no month part.
QString report_copy_name(const QString& d1);

// Copies the PDF into `folder` (created when missing) under report_copy_name(d1), replacing an earlier
// copy, with the PDF's modification and access times; a PDF that is that copy already stays as it is.
// False when any step fails.
bool copy_report(const QString& pdf_path, const QString& folder, const QString& d1);

}  // namespace nuvra
