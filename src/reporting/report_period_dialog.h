#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>

#include "shell/api/reporting.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace nuvra {

class ReportCentre;
class Shell;

// The period dialog of one report: the two dates, the preview that must come first, the PDF export
// and, for the item sales, the kitchen export. Each opening starts without a preview.
class ReportPeriodDialog : public QDialog {
    Q_OBJECT

public:
    ReportPeriodDialog(Shell& shell, ReportCentre& centre, const QString& report_type, const QString& title,
                       const QStringList& dates, QWidget* parent);

    // The period the combos hold now.
    ReportPeriod period() const;
    // The period of the last preview that succeeded in this dialog, if any.
    const std::optional<ReportPeriod>& previewed() const { return previewed_; }

    // The handlers of "معاينة التقرير", "تصدير PDF" and "تصدير لنوفرا مطبخ".
    void preview_report();
    void export_report();
    void export_kitchen();

    QComboBox* date_from = nullptr;
    QComboBox* date_to = nullptr;
    QLabel* status = nullptr;
    QPushButton* btn_preview = nullptr;
    QPushButton* btn_export = nullptr;
    QPushButton* btn_kitchen = nullptr;  // for the item sales only

private:
    // False after the warning when the first date is later than the last.
    bool period_is_valid();
    void period_changed();
    void set_status(const QString& text, bool success);

    Shell& shell_;
    ReportCentre& centre_;
    QString report_type_;
    std::optional<ReportPeriod> previewed_;
};

}  // namespace nuvra
