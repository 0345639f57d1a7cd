#pragma once

// The figures of one period of day records: archived months count by their stored totals, live
// months (no archive row, and always today's month) by their day records.

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/records.h"

namespace nuvra {

class Connection;
class DB;

// The stored totals of an archived month; a missing value reads as 0.
struct ArchivedMonth {
    int year = 0;
    int month = 0;
    double total_sales = 0;
    double total_purchases = 0;
    double total_fixed_costs = 0;
    double total_withdrawals = 0;
    double total_added_capital = 0;
    double net_profit = 0;
    int days_recorded = 0;
    double inventory_close = 0;
    double margin_factor = 0;
};

// The period's figures (amounts in the shop's currency).
struct SmartMetrics {
    double ts = 0;      // total sales
    double tp = 0;      // total purchases
    double fp = 0;      // fixed costs: archived totals + the live records' share
    double wd = 0;      // net withdrawals (withdrawals − added capital)
    double net = 0;     // net profit, the period's variable expenses subtracted
    double iv = 0;      // stock value at the period's end
    int days = 0;       // days with sales
    double avg = 0;     // ts ÷ days, 0 without such a day
    double margin = 0;  // weighted margin, in percent
    bool has_archived = false;
    bool has_live = false;
    double arc_costs = 0;  // the archived months' fixed costs alone
    double arc_net = 0;    // the archived months' stored net profit alone
    double live_sales = 0;
    double live_mf = 0;  // the live margin fraction
};

// What the period's figures are made of.
struct MetricsInputs {
    std::vector<DayRecord> recs;          // the period's records, ascending
    std::vector<ArchivedMonth> archives;  // every archive row
    double prev_inv = 0;                  // the opening stock
    double inv_total = 0;                 // the current stock value
    double variable_expenses = 0;         // the period's variable expenses
    double window_factor = 0;             // the window's margin factor
    QDate today;
    std::function<double(const QString&)> fcd;  // the daily fixed cost of a date's month
};

// The period's figures. A month is live when it has no archive row or is today's month; a record
// whose date does not read belongs to no month. Live fixed costs are the first live record's daily
// fixed cost times the number of live records. With several archived months and no live one, the
// stock value is the newest archived month's closing stock.
SmartMetrics smart_metrics(const MetricsInputs& in);

// Every archive row, newest first.
std::vector<ArchivedMonth> read_archived_months(Connection& db);
// The amounts of the 'variable' expenses dated between d1 and d2 (texts, both included); 0 when the
// query fails.
double period_variable_expenses(Connection& db, const QString& d1, const QString& d2);

struct CashBoxTotals {
    double deposits = 0;
    double withdrawals = 0;
};
// The cash-box moves dated between d1 and d2; none when the query fails.
std::optional<CashBoxTotals> period_cash_box(Connection& db, const QString& d1, const QString& d2);

// _get_smart_metrics(recs, d1, d2): the figures of the period over the database at this call.
SmartMetrics _get_smart_metrics(DB& db, QDate today, const std::vector<DayRecord>& recs, const QString& d1,
                                const QString& d2, double prev_inv, double window_factor);

}  // namespace nuvra
