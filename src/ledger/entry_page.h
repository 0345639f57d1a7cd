#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "ledger/logic/day_entry.h"
#include "shell/api/ledger.h"
#include "shell/registry.h"

class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nuvra {

class Shell;

// The day entry page (slot P_ENTRY): the month calendar on which the owner picks a day, and the day
// panel with the day's five figures, its save and its summary.
class EntryPage : public QWidget, public EntryComponent, public PageHook {
    Q_OBJECT

public:
    EntryPage(Shell& shell, QWidget* parent);

    // EntryComponent
    void _refresh_calendar() override;
    void refill_date_combo(const QStringList& dates) override;

    // PageHook: navigation reloads the selected day and redraws the calendar; Ctrl+S saves the day.
    void on_shown() override;
    bool has_quick_save() const override { return true; }
    SaveResult quick_save() override { return _save_day(); }

    // Saves the selected day from the five fields and runs the refresh hub: saved when it wrote,
    // nothing when there was nothing to write (no day chosen, a day outside the current month, a
    // field that does not read), failed with the error when the write failed.
    SaveResult _save_day();
    // The button "حفظ اليوم": the save, its error shown, then the calendar redrawn whatever the outcome.
    void _save_day_and_refresh();
    void _cal_prev();
    void _cal_next();
    // Selects a day: the panel shows its stored figures, or zeros and the new-day toast.
    void _cal_select_day(const QString& date_str);
    // The button "ملخص اليوم": the summary of the selected day, or of today while none is selected.
    void _print_day_summary();

    int _cal_year = 0;
    int _cal_month = 0;
    std::optional<QString> _cal_selected;

    QLabel* cal_title = nullptr;
    QWidget* cal_grid_w = nullptr;
    QGridLayout* cal_grid_l = nullptr;
    QFrame* entry_panel = nullptr;
    QLabel* lbl_sel_day = nullptr;
    QLineEdit* txt_s = nullptr;
    QLineEdit* txt_p = nullptr;
    QLineEdit* txt_w = nullptr;
    QLineEdit* txt_a = nullptr;
    QLineEdit* txt_vc = nullptr;
    QComboBox* cmb_dates = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build_header();
    // Shows the day's stored figures; with `keep_typed`, a field whose text the owner changed since
    // the last fill keeps it.
    void fill_panel(const DayPanel& panel, bool keep_typed);
    QWidget* build_calendar_card();
    QWidget* build_day_panel();

    Shell& shell_;
    // The selected day as the panel was last filled from it.
    DayPanel filled_;
    Registration<EntryComponent> entry_registration_;
    Registration<PageHook> hook_registration_;
};

// Builds the day entry page for its slot.
QWidget* _pg_entry(Shell& shell, QWidget* parent);

}  // namespace nuvra
