#pragma once

// The daily ledger's components, as the window and the other subsystems call them.

#include <QString>
#include <QStringList>
#include <vector>

#include "core/records.h"
#include "shell/shell.h"

namespace nuvra {

// The refresh hub and the dashboard's period.
class RefreshComponent {
public:
    virtual ~RefreshComponent() = default;
    // Re-reads everything in its fixed order; each step shows its own failure. True when every step
    // ran without one.
    virtual bool _refresh_all() = 0;
    // Refills the period lists, the entry page's hidden date list and the stock page's item list.
    virtual void _pop_combos() = 0;
    // The day records of the period in the lists, ascending by date; all of them when a list is empty
    // or the period is reversed.
    virtual std::vector<DayRecord> _get_filtered() = 0;
    // Forwards to the dashboard while it is built.
    virtual void _refresh_dashboard() = 0;
    // "الكل": the period becomes every record.
    virtual void _reset_filters() = 0;
    // "هذا الشهر": the period becomes the current month.
    virtual void _filter_this_month() = 0;
};

class DashboardComponent {
public:
    virtual ~DashboardComponent() = default;
    virtual void _refresh_dashboard() = 0;
};

// The data-health alert.
class AlertComponent {
public:
    virtual ~AlertComponent() = default;
    virtual void _check_notifications() = 0;
};

class EntryComponent {
public:
    virtual ~EntryComponent() = default;
    virtual void _refresh_calendar() = 0;
    // Refills the hidden date list with every day-record date (ascending), keeping its current date
    // while it is among them, else taking the first.
    virtual void refill_date_combo(const QStringList& dates) = 0;
};

class StockComponent {
public:
    virtual ~StockComponent() = default;
    virtual void _refresh_inv() = 0;
    // Refills the item list cmb_is with every stock item's name (in name order) without loading an
    // item: the selected name again while it is there (refill_keep in ledger/logic/period_rules.h).
    virtual void refill_item_combo(const QStringList& names) = 0;
    // Shows the window's opening stock in its field again (the month archive carried it over).
    virtual void show_opening_stock() {}
};

class NotesComponent {
public:
    virtual ~NotesComponent() = default;
    virtual SaveResult _save_notes() = 0;
};

class EmployeesComponent {
public:
    virtual ~EmployeesComponent() = default;
    virtual void _refresh_emp() = 0;
};

class ArchiveComponent {
public:
    virtual ~ArchiveComponent() = default;
    virtual void _check_auto_archive() = 0;
};

class MidnightComponent {
public:
    virtual ~MidnightComponent() = default;
    virtual void _start_midnight_timer() = 0;
    virtual void _check_auto_relay_card() = 0;
    // Relays the day ('YYYY-MM-DD') into its day record: the day's own stored figures (zeros without a
    // record) are written back with the day profit of the writer rule and the stored invoice count, and
    // the relay is remembered for the next start's notice, in one transaction; then the refresh hub and
    // a toast. Nothing at all while the cashier is not built or its page was not opened in this run.
    virtual void _do_auto_relay(const QString& date) = 0;
    // At close: offers to relay today when the cashier's sales are not in the day record yet.
    virtual void _relay_reminder_at_close() = 0;
};

}  // namespace nuvra
