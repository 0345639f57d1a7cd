#pragma once

// The daily ledger's components, as the window and the other subsystems call them.

#include <QString>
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
    virtual void _refresh_dashboard() = 0;
    virtual void _reset_filters() = 0;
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
};

class StockComponent {
public:
    virtual ~StockComponent() = default;
    virtual void _refresh_inv() = 0;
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
    // Relays the day into its day record.
    virtual void _do_auto_relay(const QString& date) = 0;
    // At close: offers to relay today when the cashier's sales are not in the day record yet.
    virtual void _relay_reminder_at_close() = 0;
};

}  // namespace nuvra
