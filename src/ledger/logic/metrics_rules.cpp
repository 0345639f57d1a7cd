/*
 * Computes a period's figures by sorting its months into archived and live, summing each side in
 * its own way and merging the two. _get_smart_metrics collects the inputs from the database and
 * hands them to smart_metrics, which touches the database only through the fcd callback. Archived
 * months contribute stored totals, while live months are rebuilt from day records, current stock
 * and fixed costs. The expense and cash-box queries turn a database error into a fallback value
 * instead of letting it through.
 */
#include "ledger/logic/metrics_rules.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "core/database.h"
#include "ledger/logic/finance_rules.h"
#include "ledger/logic/ledger_store.h"

namespace nuvra {

namespace {

using MonthKey = std::pair<int, int>;

std::optional<MonthKey> month_of_record(const DayRecord& rec) {
    const QDate day = QDate::fromString(rec.date, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid()) {
        return std::nullopt;
    }
    return MonthKey{day.year(), day.month()};
}

QString month_prefix(const MonthKey& key) {
    return QDate(key.first, key.second, 1).toString(QStringLiteral("yyyy-MM"));
}

}  // namespace

SmartMetrics smart_metrics(const MetricsInputs& in) {
    std::map<MonthKey, const ArchivedMonth*> archive_of;
    for (const ArchivedMonth& row : in.archives) {
        // emplace keeps the first row if a month appears twice. The map holds pointers into
        // in.archives, so that vector must stay unchanged while they are used.
        archive_of.emplace(MonthKey{row.year, row.month}, &row);
    }
    const MonthKey current{in.today.year(), in.today.month()};
    std::set<MonthKey> archived;
    std::set<QString> live_prefixes;
    for (const DayRecord& rec : in.recs) {
        const std::optional<MonthKey> key = month_of_record(rec);
        if (!key) {
            continue;
        }
        // Today's month goes to the live side even when it has an archive row. The set holds a
        // month once, so twenty records of an archived month add its stored totals a single time,
        // and in full even if the period covers only part of it.
        if (*key != current && archive_of.count(*key) > 0) {
            archived.insert(*key);
        } else {
            live_prefixes.insert(month_prefix(*key));
        }
    }

    SmartMetrics m;
    m.has_archived = !archived.empty();
    m.has_live = !live_prefixes.empty();

    double arc_sales = 0, arc_purchases = 0, arc_wd = 0, arc_added = 0;
    int arc_days = 0;
    double arc_weighted = 0, arc_weight = 0;
    double arc_inventory_close = 0;
    for (const MonthKey& key : archived) {  // ascending, so the newest comes last
        const ArchivedMonth& row = *archive_of.at(key);
        arc_sales += row.total_sales;
        arc_purchases += row.total_purchases;
        m.arc_costs += row.total_fixed_costs;
        arc_wd += row.total_withdrawals;
        arc_added += row.total_added_capital;
        m.arc_net += row.net_profit;
        arc_days += row.days_recorded;
        // Overwritten, not summed: stock is a level at a point in time, so only the last month's
        // value may remain.
        arc_inventory_close = row.inventory_close;
        // A month without sales gets weight 1, so its stored margin still counts and the weights
        // cannot add up to 0 once a month is archived.
        const double weight = row.total_sales > 0 ? row.total_sales : 1;
        arc_weighted += row.margin_factor * weight;
        arc_weight += weight;
    }

    double live_purchases = 0, live_wd = 0, live_added = 0;
    int live_count = 0, live_days = 0;
    std::optional<QString> first_live_date;
    for (const DayRecord& rec : in.recs) {
        if (live_prefixes.count(rec.date.left(7)) == 0) {
            continue;
        }
        // Takes the earliest live date only because the records arrive in ascending order;
        // unsorted input would pick another month's fixed cost.
        if (!first_live_date) {
            first_live_date = rec.date;
        }
        ++live_count;
        m.live_sales += rec.sales;
        live_purchases += rec.purchases;
        live_wd += rec.withdrawals;
        live_added += rec.added_capital;
        // Days with sales feed the daily average, whereas live_count also includes days without
        // sales, because fixed costs run on those too.
        if (rec.sales > 0) {
            ++live_days;
        }
    }
    // Three live records at a daily fixed cost of 20 give 60. The first record's rate applies to
    // all of them, even when they span two months. Without live records fcd is not called.
    const double live_fixed = first_live_date ? in.fcd(*first_live_date) * live_count : 0;

    const double cogs = std::max(0.0, in.prev_inv + live_purchases - in.inv_total);
    // Opening stock 900, purchases 1100 and current stock 800 make cogs 1200; on live sales of
    // 2000 the fraction is 0.4. Without live sales there is nothing to divide by, so the window's
    // factor stands in.
    m.live_mf =
        m.live_sales > 0 ? std::clamp((m.live_sales - cogs) / m.live_sales, 0.01, 0.99) : in.window_factor;
    const double live_net = m.live_sales * m.live_mf - live_fixed - in.variable_expenses;

    m.ts = arc_sales + m.live_sales;
    m.tp = arc_purchases + live_purchases;
    m.fp = m.arc_costs + live_fixed;
    m.wd = arc_wd - arc_added + live_wd - live_added;
    m.net = m.arc_net + live_net;
    m.iv = m.has_live ? in.inv_total : arc_inventory_close;
    m.days = arc_days + live_days;
    m.avg = m.days > 0 ? m.ts / m.days : 0;
    const double divisor = arc_weight + m.live_sales;
    // An archived month with sales 1000 at 0.30 and live sales of 3000 at 0.50 give (300 + 1500) /
    // 4000 = 0.45, shown as 45 percent. The divisor is 0 when no archived month counts and live
    // sales are 0.
    const double fraction =
        divisor != 0 ? (arc_weighted + m.live_mf * m.live_sales) / divisor : in.window_factor;
    m.margin = fraction * 100;
    return m;
}

std::vector<ArchivedMonth> read_archived_months(Connection& db) {
    std::vector<ArchivedMonth> months;
    for (const Row& row : db.query(QStringLiteral(
             "SELECT year, month, total_sales, total_purchases, total_fixed_costs, total_withdrawals, "
             "total_added_capital, net_profit, days_recorded, inventory_close, margin_factor "
             "FROM month_archive ORDER BY year DESC, month DESC"))) {
        ArchivedMonth month;
        month.year = static_cast<int>(row.integer(QStringLiteral("year")));
        month.month = static_cast<int>(row.integer(QStringLiteral("month")));
        month.total_sales = row.real(QStringLiteral("total_sales"));
        month.total_purchases = row.real(QStringLiteral("total_purchases"));
        month.total_fixed_costs = row.real(QStringLiteral("total_fixed_costs"));
        month.total_withdrawals = row.real(QStringLiteral("total_withdrawals"));
        month.total_added_capital = row.real(QStringLiteral("total_added_capital"));
        month.net_profit = row.real(QStringLiteral("net_profit"));
        month.days_recorded = static_cast<int>(row.integer(QStringLiteral("days_recorded")));
        month.inventory_close = row.real(QStringLiteral("inventory_close"));
        month.margin_factor = row.real(QStringLiteral("margin_factor"));
        months.push_back(month);
    }
    return months;
}

// The bounds are compared as text, which matches date order only for zero-padded year-month-day
// texts.
double period_variable_expenses(Connection& db, const QString& d1, const QString& d2) {
    try {
        return db
            .scalar(QStringLiteral("SELECT COALESCE(SUM(amount), 0) AS total FROM expenses "
                                   "WHERE type = 'variable' AND date BETWEEN ? AND ?"),
                    {d1, d2})
            .toDouble();
    } catch (const DbError&) {
        // The caller cannot tell this 0 from a period without variable expenses.
        return 0;
    }
}

// A period without moves gives zeros, while a failed query gives nullopt, so callers can tell the
// two apart. A row of any other type adds to neither sum.
std::optional<CashBoxTotals> period_cash_box(Connection& db, const QString& d1, const QString& d2) {
    try {
        const std::optional<Row> row = db.query_one(
            QStringLiteral("SELECT COALESCE(SUM(CASE WHEN type = 'deposit' THEN amount ELSE 0 END), 0) AS "
                           "deposits, COALESCE(SUM(CASE WHEN type = 'withdraw' THEN amount ELSE 0 END), 0) "
                           "AS withdrawals FROM cash_box WHERE date BETWEEN ? AND ?"),
            {d1, d2});
        return CashBoxTotals{row->real(QStringLiteral("deposits")), row->real(QStringLiteral("withdrawals"))};
    } catch (const DbError&) {
        return std::nullopt;
    }
}

// d1 and d2 limit only the variable expenses; recs is used as given, so the caller must pass the
// records of that same period.
SmartMetrics _get_smart_metrics(DB& db, QDate today, const std::vector<DayRecord>& recs, const QString& d1,
                                const QString& d2, double prev_inv, double window_factor) {
    MetricsInputs in;
    in.recs = recs;
    in.archives = read_archived_months(db);
    in.prev_inv = prev_inv;
    in.inv_total = inv_total(db);
    in.variable_expenses = period_variable_expenses(db, d1, d2);
    in.window_factor = window_factor;
    in.today = today;
    // Captures the connection by reference, which holds because the function object is used and
    // destroyed within this call.
    in.fcd = [&db, today](const QString& date) { return _fcd(db, today, date); };
    return smart_metrics(in);
}

}  // namespace nuvra
