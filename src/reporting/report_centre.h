#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "reporting/logic/report_data.h"
#include "shell/api/reporting.h"
#include "shell/registry.h"

class QWidget;

namespace nuvra {

class Shell;

// The report centre: the period dialog with its preview gate, the dispatcher of report requests, the
// browser preview, the tabular PDF writer and the four reports.
class ReportCentre : public QObject, public ReportsComponent {
    Q_OBJECT

public:
    ReportCentre(Shell& shell, QObject* parent);

    // ReportsComponent
    void _open_report_period_dialog(const QString& report_type) override;
    bool _run_report_request(const QString& report_type, const ReportPeriod& period,
                             const QString& output_path = QString(), bool preview = false) override;
    bool _export_pdf(const QString& output_path = QString(), bool preview = false) override;

    // Writes the HTML into the file and hands the file to the browser; false after its error box.
    bool _open_html_report_preview(const QString& path, const QString& report_html);
    // A tabular report as the browser preview or as the A4 landscape PDF.
    bool _save_tabular_report_pdf(const TabularReport& report, const ReportPeriod& period,
                                  const QString& output_path = QString(), bool preview = false);
    bool _export_cash_closing_report(const ReportPeriod& period, const QString& output_path = QString(),
                                     bool preview = false);
    bool _export_item_sales_report(const ReportPeriod& period, const QString& output_path = QString(),
                                   bool preview = false);
    bool _export_employees_report(const ReportPeriod& period, const QString& output_path = QString(),
                                  bool preview = false);

    // The save dialog of a PDF, with its title and proposed file name; an empty path means the user
    // cancelled.
    std::function<QString(const QString& title, const QString& proposal)> choose_pdf_path;
    // A new empty file for one preview; its path.
    std::function<QString()> create_preview_file;

    // The dialog's title of a report key; empty for a key that names no report.
    static QString report_title(const QString& report_type);

private:
    // A tabular report made by a worker on its own connection.
    using TabularMaker = std::function<TabularRows(Connection&)>;

    QWidget* box_parent() const;
    // The tabular writer: the report is made and its file written off the GUI thread.
    bool save_tabular(const TabularMaker& make, const ReportPeriod& period, const QString& output_path,
                      bool preview);
    // The PDF path the user chooses, with its ending; empty when the user cancels or keeps a file
    // that the appended ending names.
    QString ask_pdf_path(const QString& title, const QString& proposal);

    Shell& shell_;
    QPointer<QWidget> dialog_;
    Registration<ReportsComponent> registration_;
};

}  // namespace nuvra
