/*
 * Runs the refresh steps and applies the dashboard's period presets. _refresh_all takes the names
 * from step_names and gives each to run_step, the one place where a name is tied to a call. The
 * lists come first because the steps after them may read the period that _pop_combos has just
 * refilled. Both presets follow one path: the selector's state is converted, passed through a
 * period rule and set again, and then the dashboard is redrawn.
 */
#include "ledger/refresh_hub.h"

#include "core/clock.h"
#include "core/database.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/ledger_store.h"
#include "ledger/logic/period_rules.h"
#include "shell/api/advisor.h"
#include "shell/shell.h"

namespace nuvra {

namespace {

PeriodLists lists_of(const PeriodSelector::State& state) {
    return {state.from_items, state.from_index, state.to_items, state.to_index};
}

// The fields are filled by position here and in lists_of. 'from' and 'to' have the same types, so
// a changed order would still compile and swap them.
PeriodSelector::State state_of(const PeriodLists& lists) {
    return {lists.from_items, lists.from_index, lists.to_items, lists.to_index};
}

}  // namespace

RefreshHub::RefreshHub(Shell& shell, QObject* parent)
    : QObject(parent), shell_(shell), registration_(shell.registry().refresh, this) {
    setObjectName(QStringLiteral("refresh_hub"));
}

const std::vector<QString>& RefreshHub::step_names() {
    static const std::vector<QString> names = {
        QStringLiteral("_pop_combos"),  QStringLiteral("_refresh_dashboard"),
        QStringLiteral("_refresh_emp"), QStringLiteral("_refresh_inv"),
        QStringLiteral("_ai_state"),    QStringLiteral("_check_notifications"),
    };
    return names;
}

// A name that matches no branch does nothing and raises no error, so a name added to step_names
// also needs its branch here.
void RefreshHub::run_step(const QString& name) {
    Registry& registry = shell_.registry();
    if (name == QStringLiteral("_pop_combos")) {
        _pop_combos();
    } else if (name == QStringLiteral("_refresh_dashboard")) {
        _refresh_dashboard();
    } else if (name == QStringLiteral("_refresh_emp")) {
        if (registry.employees != nullptr) {
            registry.employees->_refresh_emp();
        }
    } else if (name == QStringLiteral("_refresh_inv")) {
        if (registry.stock != nullptr) {
            registry.stock->_refresh_inv();
        }
    } else if (name == QStringLiteral("_ai_state")) {
        if (registry.advisor != nullptr) {
            registry.advisor->_ai_state();
        }
    } else if (name == QStringLiteral("_check_notifications")) {
        if (registry.alerts != nullptr) {
            registry.alerts->_check_notifications();
        }
    }
}

bool RefreshHub::_refresh_all() {
    bool clean = true;
    for (const QString& step : step_names()) {
        try {
            run_step(step);
        } catch (const std::exception& failure) {
            // One failed step is enough for a false result, even though the other five ran.
            clean = false;
            shell_.show_notif(failure_text(failure), QStringLiteral("error"), QString(), 4000);
        } catch (...) {
            clean = false;
            shell_.show_notif(QStringLiteral("خطأ: فشل غير معروف"), QStringLiteral("error"), QString(), 4000);
        }
    }
    return clean;
}

void RefreshHub::_pop_combos() {
    DB& db = shell_.db();
    // Read once, so the period and the day entry are offered the same dates.
    const QStringList dates = all_day_dates(db);
    PeriodSelector& period = shell_.period();
    // The old state goes in because it decides the new selection: 'to' standing last on 2024-05-03
    // moves to 2024-05-04 when that day is added.
    period.set_state(state_of(refill_period(lists_of(period.state()), dates, shell_.clock().today())));
    if (EntryComponent* entry = shell_.registry().entry) {
        entry->refill_date_combo(dates);
    }
    if (StockComponent* stock = shell_.registry().stock) {
        QStringList names;
        for (const Row& row : get_inv(db)) {
            names << row.text(QStringLiteral("name"));
        }
        stock->refill_item_combo(names);
    }
}

// Reads the selector at the moment of the call. A period from 2024-05-10 to 2024-05-01 has no
// bounds and so returns all records.
std::vector<DayRecord> RefreshHub::_get_filtered() {
    PeriodSelector& period = shell_.period();
    return days_between(shell_.db(), period_bounds(period.from(), period.to()));
}

void RefreshHub::_refresh_dashboard() {
    if (DashboardComponent* dashboard = shell_.registry().dashboard) {
        dashboard->_refresh_dashboard();
    }
}

void RefreshHub::_reset_filters() {
    PeriodSelector& period = shell_.period();
    // Set before the redraw, which would otherwise still show the old period.
    period.set_state(state_of(select_all(lists_of(period.state()))));
    _refresh_dashboard();
}

// The rule may add today's date to the lists without a record behind it; the next _pop_combos
// builds them again from the stored dates.
void RefreshHub::_filter_this_month() {
    PeriodSelector& period = shell_.period();
    period.set_state(state_of(select_this_month(lists_of(period.state()), shell_.clock().today())));
    _refresh_dashboard();
}

}  // namespace nuvra
