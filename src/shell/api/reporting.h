#pragma once

// The reports' and exports' components, as the window and the other subsystems call them.

#include <QDate>
#include <QString>

namespace nuvra {

// The pair of dates a report covers, both included, as 'YYYY-MM-DD' texts.
struct ReportPeriod {
    QString first;
    QString last;

    QDate first_date() const { return QDate::fromString(first, Qt::ISODate); }
    QDate last_date() const { return QDate::fromString(last, Qt::ISODate); }
};

class ReportsComponent {
public:
    virtual ~ReportsComponent() = default;
    // The modal period dialog of one report: 'full', 'cash', 'items' or 'employees'.
    virtual void _open_report_period_dialog(const QString& report_type) = 0;
    // Makes one report of the period: with `preview` the HTML goes into `output_path` and opens in the
    // browser; otherwise the PDF goes to `output_path`, or where the user chooses when it is empty.
    // True when the report was written (and, in preview, handed to the browser).
    virtual bool _run_report_request(const QString& report_type, const ReportPeriod& period,
                                     const QString& output_path = QString(), bool preview = false) = 0;
    // The full report of the dashboard's last figures, with the same meaning of path and preview.
    virtual bool _export_pdf(const QString& output_path = QString(), bool preview = false) = 0;
};

class LedgerExportComponent {
public:
    virtual ~LedgerExportComponent() = default;
    virtual void _export_csv() = 0;
    virtual void _export_excel() = 0;
};

}  // namespace nuvra
