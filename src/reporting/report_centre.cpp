/*
 * Turns a report key and a period into a PDF or an HTML preview in the browser. Requests pass
 * through one dispatcher: the full report prints the summary the dashboard last left in the shell,
 * while the tabular reports share one writer that makes their rows on a worker's connection.
 * Paths, message boxes and notices are handled on the calling side, before or after the long work.
 * A false result covers cancelling, an empty report and a failure alike, so a caller cannot tell
 * them apart; the user has been told by then, except after a cancel or an unknown key.
 */
#include "reporting/report_centre.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>
#include <stdexcept>

#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/settings_keys.h"
#include "ledger/logic/ledger_store.h"
#include "platform/platform.h"
#include "reporting/logic/report_files.h"
#include "reporting/logic/report_html.h"
#include "reporting/logic/work_progress.h"
#include "reporting/long_work.h"
#include "reporting/report_box.h"
#include "reporting/report_period_dialog.h"
#include "shell/api/ledger.h"
#include "shell/shell.h"

namespace nuvra {

namespace {

// Copies the summary field by field, except the count of days with sales, which is worked out
// again from the records.
FullReportFigures report_figures(const PeriodSummary& summary) {
    FullReportFigures figures;
    figures.store = summary.store;
    figures.d1 = summary.d1;
    figures.d2 = summary.d2;
    figures.sales = summary.sales;
    figures.purchases = summary.purchases;
    figures.fixed = summary.fixed;
    figures.net = summary.net;
    figures.margin = summary.margin;
    figures.wd = summary.wd;
    figures.gross_mg = summary.gross_mg;
    // The dashboard counts an archived month's days whole; the report counts the period's own.
    figures.days_with_sales = days_with_sales(summary.recs);
    figures.recs = summary.recs;
    return figures;
}

// Names the file without its folder, to keep the notice short.
QString saved_text(const QString& path) {
    return QStringLiteral("تم حفظ التقرير: ") + QFileInfo(path).fileName();
}

// Reads the message as UTF-8, which matches the toStdString() used where this code throws, so
// Arabic text and paths survive the round trip.
QString failure_of(const std::exception& failure) {
    return QString::fromUtf8(failure.what());
}

}  // namespace

ReportCentre::ReportCentre(Shell& shell, QObject* parent)
    : QObject(parent), shell_(shell), registration_(shell.registry().reports, this) {
    // The parent is looked up at each call and not here, so the save dialog opens over the period
    // dialog when one is showing. Both functions are public members and can be replaced after
    // construction.
    choose_pdf_path = [this](const QString& title, const QString& proposal) {
        return QFileDialog::getSaveFileName(box_parent(), title, proposal,
                                            QStringLiteral("PDF Files (*.pdf)"));
    };
    create_preview_file = [] {
        QTemporaryFile file(
            QDir(QDir::tempPath()).filePath(QStringLiteral("nuvra_report_preview_XXXXXX.html")));
        // The local object is destroyed when this function returns; with automatic removal on, the
        // file would vanish before the preview is written into it. The file therefore stays on
        // disk after use.
        file.setAutoRemove(false);
        if (!file.open()) {
            throw std::runtime_error(file.errorString().toStdString());
        }
        return QFileInfo(file.fileName()).absoluteFilePath();
    };
}

// The keys here must match those in _run_report_request. A key known only here would open a dialog
// whose requests all return false; one known only there could never get its dialog, because an
// empty title stops the opening.
QString ReportCentre::report_title(const QString& report_type) {
    if (report_type == QStringLiteral("full")) {
        return QStringLiteral("التقرير الشامل");
    }
    if (report_type == QStringLiteral("cash")) {
        return QStringLiteral("تقرير إغلاق الصندوق");
    }
    if (report_type == QStringLiteral("items")) {
        return QStringLiteral("تقرير مبيعات المواد");
    }
    if (report_type == QStringLiteral("employees")) {
        return QStringLiteral("تقرير الموظفين");
    }
    return QString();
}

// The pointer clears itself when the period dialog is destroyed, so boxes fall back to the main
// window without any reset by hand.
QWidget* ReportCentre::box_parent() const {
    return dialog_ ? dialog_.data() : shell_.window();
}

// The dialog lives on the stack and exec() blocks until it closes. Requests made from inside it
// find it through dialog_, which becomes null as the dialog goes out of scope.
void ReportCentre::_open_report_period_dialog(const QString& report_type) {
    const QString title = report_title(report_type);
    if (title.isEmpty()) {
        return;
    }
    QStringList dates = report_dates(shell_.db());
    // With no dates to offer, the list holds today alone, such as 2026-03-15, so the dialog still
    // has a period to show.
    if (dates.isEmpty()) {
        dates << shell_.clock().today().toString(Qt::ISODate);
    }
    ReportPeriodDialog dialog(shell_, *this, report_type, title, dates, shell_.window());
    dialog_ = &dialog;
    dialog.exec();
}

// Returns the chosen report's own result; an unknown key gives false without a message box.
bool ReportCentre::_run_report_request(const QString& report_type, const ReportPeriod& period,
                                       const QString& output_path, bool preview) {
    if (report_type == QStringLiteral("full")) {
        // The full report prints the dashboard's figures: the period goes to the dashboard first, as far
        // as its lists of day-record dates hold the two dates.
        shell_.period().select(period.first, period.last);
        // The refresh must come after the selection and before the export, because _export_pdf
        // receives no period and reads only the last summary. Without a registered hub, it works
        // from whatever summary is already held.
        if (RefreshComponent* hub = shell_.registry().refresh) {
            hub->_refresh_dashboard();
        }
        return _export_pdf(output_path, preview);
    }
    if (report_type == QStringLiteral("cash")) {
        return _export_cash_closing_report(period, output_path, preview);
    }
    if (report_type == QStringLiteral("items")) {
        return _export_item_sales_report(period, output_path, preview);
    }
    if (report_type == QStringLiteral("employees")) {
        return _export_employees_report(period, output_path, preview);
    }
    return false;
}

// Settles the ending before anything is written. If the user types "march" and "march.pdf" exists,
// the save dialog saw no clash, so the question about replacing is asked here.
QString ReportCentre::ask_pdf_path(const QString& title, const QString& proposal) {
    const QString chosen = choose_pdf_path(title, proposal);
    if (chosen.isEmpty()) {
        return QString();
    }
    const QString path = with_report_ending(chosen, false);
    // The save dialog asked about the name as typed, not about the one with the ending.
    if (path != chosen && QFileInfo::exists(path)) {
        const auto answer = report_box(
            box_parent(), QMessageBox::Question, QStringLiteral("استبدال الملف"),
            QStringLiteral("الملف \"%1\" موجود مسبقاً. هل تريد استبداله؟").arg(QFileInfo(path).fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // Anything but an explicit Yes, including closing the box, counts as a cancel and gives
        // the empty path.
        if (answer != QMessageBox::Yes) {
            return QString();
        }
    }
    return path;
}

// True means that the file was written and passed on, not that a browser showed it. Folder and
// write failures both end in the one handler below.
bool ReportCentre::_open_html_report_preview(const QString& path, const QString& report_html) {
    try {
        const QFileInfo file(path);
        const QString absolute = file.absoluteFilePath();
        // mkpath also succeeds when the folder is already there, so false means a real failure.
        if (!QDir().mkpath(file.absolutePath())) {
            throw std::runtime_error(
                QStringLiteral("cannot create the folder %1").arg(file.absolutePath()).toStdString());
        }
        write_report_file(absolute, report_html.toUtf8(), PREVIEW_MODE);
        // The browser's answer is not waited for: a machine without one can still export the PDF.
        shell_.platform().desktop().open(QUrl::fromLocalFile(absolute));
        return true;
    } catch (const std::exception& failure) {
        report_box(box_parent(), QMessageBox::Critical, QStringLiteral("خطأ في المعاينة"),
                   QStringLiteral("تعذر فتح معاينة التقرير:\n") + failure_of(failure));
        return false;
    }
}

// The maker holds its own copy of the finished report and ignores the connection, so a counting
// pass and a writing pass see the same rows.
bool ReportCentre::_save_tabular_report_pdf(const TabularReport& report, const ReportPeriod& period,
                                            const QString& output_path, bool preview) {
    return save_tabular([report](Connection&) { return stored_rows(report); }, period, output_path, preview);
}

// Without an output path, the maker runs twice: once to count rows before asking for a file, once
// to write. With a path, only the writing pass runs. A maker must therefore be repeatable, and
// must read through the connection it is given, since it runs off the GUI thread.
bool ReportCentre::save_tabular(const TabularMaker& make, const ReportPeriod& period,
                                const QString& output_path, bool preview) {
    const auto no_rows = [this](const QString& title) {
        report_box(box_parent(), QMessageBox::Information, QStringLiteral("لا توجد بيانات"),
                   QStringLiteral("لا توجد بيانات لـ %1 خلال الفترة المختارة.").arg(title));
        return false;
    };
    const auto failed = [this, preview](const QString& failure) {
        if (preview) {
            report_box(box_parent(), QMessageBox::Critical, QStringLiteral("خطأ في المعاينة"),
                       QStringLiteral("تعذر فتح معاينة التقرير:\n") + failure);
        } else {
            report_box(box_parent(), QMessageBox::Critical, QStringLiteral("خطأ في التقرير"),
                       QStringLiteral("تعذر إنشاء التقرير:\n") + failure);
        }
        return false;
    };
    DB& db = shell_.db();
    const QString db_path = db.path();
    TabularReport frame;
    qint64 rows = 0;
    // An empty path stays empty instead of being given an ending, so the test below can still tell
    // that no file was named.
    QString path = output_path.isEmpty() ? QString() : with_report_ending(output_path, preview);
    if (path.isEmpty()) {
        // Whether there is anything to save, before the user is asked where.
        const WorkResult counted =
            run_long_work(box_parent(), db_path,
                          {QStringLiteral("التقارير"), QStringLiteral("جارٍ جمع بيانات التقرير…"), QString()},
                          [&](Connection& connection, WorkProgress&) {
                              // Only the frame and the row count leave the job; the row source
                              // ends here, while its connection is still in use by the worker.
                              const TabularRows source = make(connection);
                              frame = source.frame;
                              rows = source.row_count;
                          });
        if (counted.end == WorkEnd::Failed) {
            return failed(counted.failure);
        }
        if (counted.end == WorkEnd::Cancelled) {
            return false;
        }
        if (rows == 0) {
            return no_rows(frame.title);
        }
        // All three parts are filled in at once, so a percent sign in one cannot be taken for a
        // placeholder. A prefix P for March 2026 proposes P_2026-03-01_2026-03-31.pdf.
        path = ask_pdf_path(QStringLiteral("حفظ ") + frame.title,
                            QStringLiteral("%1_%2_%3.pdf").arg(frame.prefix, period.first, period.last));
        if (path.isEmpty()) {
            return false;
        }
    }
    const QFileInfo file(path);
    const QString absolute = file.absoluteFilePath();
    // Only a preview creates its missing folder; a PDF is written to the folder as given.
    if (preview && !QDir().mkpath(file.absolutePath())) {
        return failed(QStringLiteral("cannot create the folder %1").arg(file.absolutePath()));
    }
    // Settings, logo and issue time are gathered before the job starts, so the worker does not
    // touch the shell or its database object.
    const ReportHeading heading{report_shop_name(db.get(settings_key::store_name, QString())),
                                read_report_logo(db.get(settings_key::logo_path, QString())), period.first,
                                period.last, report_issue_time(shell_.clock().now())};
    // The writing pass makes the report afresh and the data may have changed since the count, so
    // its own row count decides whether there was anything to print.
    rows = 0;
    // The last text is the unit of progress: rows for the preview, pages for the PDF.
    const WorkText text = preview ? WorkText{QStringLiteral("معاينة التقرير"),
                                             QStringLiteral("جارٍ إعداد المعاينة…"), QStringLiteral("صف")}
                                  : WorkText{QStringLiteral("حفظ التقرير"),
                                             QStringLiteral("جارٍ إنشاء التقرير…"), QStringLiteral("صفحة")};
    const WorkResult written =
        run_long_work(box_parent(), db_path, text, [&](Connection& connection, WorkProgress& progress) {
            const WrittenReport report =
                write_tabular_report_file(connection, make, heading, absolute, preview, &progress);
            // The frame is taken again because a request with a given path skipped the counting
            // pass, and the message about an empty report needs its title.
            frame = report.frame;
            rows = report.rows;
        });
    if (written.end == WorkEnd::Cancelled) {
        return false;
    }
    if (written.end == WorkEnd::Failed) {
        return failed(written.failure);
    }
    if (rows == 0) {
        return no_rows(frame.title);
    }
    if (preview) {
        // The browser's answer is not waited for: a machine without one can still export the PDF.
        shell_.platform().desktop().open(QUrl::fromLocalFile(absolute));
        return true;
    }
    shell_.show_notif(saved_text(path), QStringLiteral("success"), QString(), 4500);
    return true;
}

// The period is captured by value, and the rows come straight from the worker's connection.
bool ReportCentre::_export_cash_closing_report(const ReportPeriod& period, const QString& output_path,
                                               bool preview) {
    return save_tabular([period](Connection& db) { return cash_closing_rows(db, period.first, period.last); },
                        period, output_path, preview);
}

// Builds the complete report and then wraps it as stored rows, so the work is done again for each
// pass of save_tabular.
bool ReportCentre::_export_item_sales_report(const ReportPeriod& period, const QString& output_path,
                                             bool preview) {
    return save_tabular(
        [period](Connection& db) { return stored_rows(item_sales_report(db, period.first, period.last)); },
        period, output_path, preview);
}

bool ReportCentre::_export_employees_report(const ReportPeriod& period, const QString& output_path,
                                            bool preview) {
    return save_tabular(
        [period](Connection& db) { return stored_rows(employees_report(db, period.first, period.last)); },
        period, output_path, preview);
}

// Takes its dates from the summary and not from a caller, so both the file name and the contents
// describe the period the dashboard last computed.
bool ReportCentre::_export_pdf(const QString& output_path, bool preview) {
    // The summary is dereferenced below, so its absence has to end the export here.
    if (!shell_.fields()._last_summary) {
        report_box(box_parent(), QMessageBox::Information, QStringLiteral("ℹ"),
                   QStringLiteral("افتح اللوحة المالية أولاً ليتم تجميع البيانات."));
        return false;
    }
    const FullReportFigures figures = report_figures(*shell_.fields()._last_summary);
    const QString shop = report_shop_name(figures.store);
    // The shop name may hold characters that a file name cannot.
    const QString path =
        output_path.isEmpty()
            ? ask_pdf_path(
                  QStringLiteral("حفظ التقرير كـ PDF"),
                  QStringLiteral("تقرير_%1_%2_%3.pdf").arg(file_name_part(shop), figures.d1, figures.d2))
            : with_report_ending(output_path, preview);
    if (path.isEmpty()) {
        return false;
    }
    DB& db = shell_.db();
    const QString issued = report_issue_time(shell_.clock().now());
    const auto logo = read_report_logo(db.get(settings_key::logo_path, QString()));
    // Notes of nothing but white space become empty text.
    const QString notes = get_notes(db).trimmed();
    if (preview) {
        return _open_html_report_preview(path, full_report_html(figures, notes, logo, issued, false));
    }
    const QString html = full_report_html(figures, notes, logo, issued, true);
    // The HTML is complete before the job starts, so the worker only renders and writes, and uses
    // neither the connection nor the progress object it is handed.
    const WorkResult written = run_long_work(
        box_parent(), db.path(),
        {QStringLiteral("حفظ التقرير"), QStringLiteral("جارٍ إنشاء التقرير…"), QStringLiteral("صفحة")},
        [&](Connection&, WorkProgress&) {
            write_report_file(path, render_report_pdf(html, ReportPaper::Portrait));
        });
    if (written.end == WorkEnd::Cancelled) {
        return false;
    }
    if (written.end == WorkEnd::Failed) {
        report_box(box_parent(), QMessageBox::Critical, QStringLiteral("خطأ"),
                   QStringLiteral("فشل التصدير:\n") + written.failure);
        return false;
    }
    shell_.show_notif(saved_text(path), QStringLiteral("success"), QString(), 6000);
    // The copy in the program's folder is a convenience: its failure leaves the saved PDF standing.
    copy_report(path, QDir(program_dir()).filePath(QStringLiteral("pages/reports")), figures.d1);
    return true;
}

}  // namespace nuvra
