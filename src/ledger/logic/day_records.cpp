/*
 * Reads and writes the daily_records table and sums up the variable expenses of a day. The upserts
 * rely on the date being unique: a first write inserts the row, later ones update it, and they
 * differ in which columns they leave untouched. Readers turn rows into DayRecord or hand back the
 * raw rows in date order. _recalc_day_profits goes over the stored days and rewrites profits
 * outside archived months, using fixed costs and adjustments gathered up front.
 */
#include "ledger/logic/day_records.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "core/database.h"
#include "ledger/logic/finance_rules.h"

namespace nuvra {

namespace {

// The columns selected for rows that go through day_record; a field added there has to be added
// here too.
const QString DAY_COLUMNS = QStringLiteral(
    "date, year, month, day, sales, purchases, invoices, withdrawals, added_capital, day_profit");

// The columns that get_all_days and get_month_days read.
const QString STORED_DAY_COLUMNS = QStringLiteral(
    "id, date, year, month, day, sales, purchases, invoices, withdrawals, added_capital, day_profit, "
    "updated_at");

// Stops a malformed date before it becomes a row key or is split into year, month and day.
void require_iso_date(const QString& date) {
    if (!is_iso_date(date)) {
        throw std::invalid_argument(QStringLiteral("Invalid isoformat string: '%1'").arg(date).toStdString());
    }
}

// An empty QVariant is bound as SQL NULL, which keeps "no profit" apart from a profit of 0.
QVariant optional_value(std::optional<double> value) {
    return value ? QVariant(*value) : QVariant();
}

}  // namespace

// A new row starts with 0 invoices. The conflict branch does not name that column, so an existing
// count survives. Year, month and day are not updated either, as they follow from the unchanged
// date.
void upsert_day_keeping_invoices(Connection& db, const QString& date, double sales, double purchases,
                                 double wd, double add, std::optional<double> dp) {
    require_iso_date(date);
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    db.exec(QStringLiteral(
                "INSERT INTO daily_records(date, year, month, day, sales, purchases, invoices, withdrawals, "
                "added_capital, day_profit, updated_at) "
                "VALUES(?, ?, ?, ?, ?, ?, 0, ?, ?, ?, datetime('now','localtime')) "
                "ON CONFLICT(date) DO UPDATE SET sales = excluded.sales, purchases = excluded.purchases, "
                "withdrawals = excluded.withdrawals, added_capital = excluded.added_capital, "
                "day_profit = excluded.day_profit, updated_at = excluded.updated_at"),
            {date, day.year(), day.month(), day.day(), sales, purchases, wd, add, optional_value(dp)});
}

// Changes this one column and leaves updated_at as it was. A date without a record matches no row,
// and nothing is inserted.
void set_day_profit(Connection& db, const QString& date, std::optional<double> dp) {
    db.exec(QStringLiteral("UPDATE daily_records SET day_profit = ? WHERE date = ?"),
            {optional_value(dp), date});
}

// Unlike upsert_day_keeping_invoices, this overwrites the invoice count, so a caller must pass the
// current one to keep it.
void upsert_day(Connection& db, const QString& date, double sales, double purchases, double invoices,
                double wd, double add, std::optional<double> dp) {
    require_iso_date(date);
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    db.exec(
        QStringLiteral(
            "INSERT INTO daily_records(date, year, month, day, sales, purchases, invoices, withdrawals, "
            "added_capital, day_profit, updated_at) "
            "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, datetime('now','localtime')) "
            "ON CONFLICT(date) DO UPDATE SET sales = excluded.sales, purchases = excluded.purchases, "
            "invoices = excluded.invoices, withdrawals = excluded.withdrawals, "
            "added_capital = excluded.added_capital, day_profit = excluded.day_profit, "
            "updated_at = excluded.updated_at"),
        {date, day.year(), day.month(), day.day(), sales, purchases, invoices, wd, add, optional_value(dp)});
}

// Adds to the stored sales inside one statement, with no separate read. excluded.sales is the net
// offered for insertion: a day holding 200 becomes 250 for a net of 50, and a day without a record
// starts at 50. On an existing row the other columns keep their values.
void add_sale_to_day(Connection& db, const QDate& day, double net) {
    // A stored sales figure that is no number (no value, a text) counts as 0, as a reader takes it.
    db.exec(QStringLiteral(
                "INSERT INTO daily_records(date, year, month, day, sales, purchases, withdrawals, "
                "added_capital) VALUES(?, ?, ?, ?, ?, 0, 0, 0) "
                "ON CONFLICT(date) DO UPDATE SET sales = "
                "(CASE WHEN typeof(sales) IN ('integer', 'real') THEN sales ELSE 0.0 END) + excluded.sales"),
            {day.toString(QStringLiteral("yyyy-MM-dd")), day.year(), day.month(), day.day(), net});
}

void take_return_off_day(Connection& db, const QString& date, double net) {
    // The read and the write back share one transaction because the new sales figure depends on
    // the one just read.
    Transaction transaction(db);
    const DayRecord day = find_day(db, date).value_or(DayRecord{});
    // The sign of net does not matter: 100 less 30 or -30 is 70. A return larger than the day's
    // sales stops at 0, and a day without a record is inserted with zeros.
    upsert_day(db, date, std::max(0.0, day.sales - std::abs(net)), day.purchases, day.invoices,
               day.withdrawals, day.added_capital, day.day_profit.value_or(0.0));
    transaction.commit();
}

Rows get_all_days(Connection& db) {
    return db.query(QStringLiteral("SELECT %1 FROM daily_records ORDER BY date").arg(STORED_DAY_COLUMNS));
}

Rows get_month_days(Connection& db, int y, int m) {
    return db.query(QStringLiteral("SELECT %1 FROM daily_records WHERE year = ? AND month = ? ORDER BY date")
                        .arg(STORED_DAY_COLUMNS),
                    {y, m});
}

std::optional<DayRecord> find_day(Connection& db, const QString& date) {
    const std::optional<Row> row =
        db.query_one(QStringLiteral("SELECT %1 FROM daily_records WHERE date = ?").arg(DAY_COLUMNS), {date});
    if (!row) {
        return std::nullopt;
    }
    return day_record(*row);
}

// Both bounds are included. They are compared as text, which matches calendar order because year,
// month and day are written in that order with fixed widths. Without bounds the whole table is
// read.
std::vector<DayRecord> days_between(Connection& db,
                                    const std::optional<std::pair<QString, QString>>& bounds) {
    const Rows rows =
        bounds
            ? db.query(QStringLiteral("SELECT %1 FROM daily_records WHERE date BETWEEN ? AND ? ORDER BY date")
                           .arg(DAY_COLUMNS),
                       {bounds->first, bounds->second})
            : db.query(QStringLiteral("SELECT %1 FROM daily_records ORDER BY date").arg(DAY_COLUMNS));
    std::vector<DayRecord> records;
    records.reserve(rows.size());
    for (const Row& row : rows) {
        records.push_back(day_record(row));
    }
    return records;
}

QStringList all_day_dates(Connection& db) {
    QStringList dates;
    for (const Row& row : db.query(QStringLiteral("SELECT date FROM daily_records ORDER BY date"))) {
        dates << row.text(QStringLiteral("date"));
    }
    return dates;
}

VariableExpenses variable_expenses(Connection& db, const QString& date) {
    VariableExpenses found;
    const Rows rows = db.query(
        QStringLiteral(
            "SELECT id, amount, note FROM expenses WHERE date = ? AND type = 'variable' ORDER BY id"),
        {date});
    for (const Row& row : rows) {
        const double amount = row.real(QStringLiteral("amount"));
        found.total += amount;
        // Only the first row with the manual note, by lowest id, is the manual one. Further rows
        // with that note go to others, so total remains manual plus others and save_day changes a
        // single row.
        if (!found.manual_id && row.text(QStringLiteral("note")) == MANUAL_EXPENSE_NOTE) {
            found.manual_id = row.integer(QStringLiteral("id"));
            found.manual = amount;
        } else {
            found.others += amount;
        }
    }
    return found;
}

// Recomputes the profit of each due day outside archived months and returns how many rows were
// changed. Profits already equal to the result are not written.
int _recalc_day_profits(Connection& db, QDate today, double margin_factor) {
    // Archived months are collected first so that the loop can test each day without a query of
    // its own.
    std::set<std::pair<int, int>> archived;
    for (const Row& row : db.query(QStringLiteral("SELECT year, month FROM month_archive"))) {
        archived.insert({static_cast<int>(row.integer(QStringLiteral("year"))),
                         static_cast<int>(row.integer(QStringLiteral("month")))});
    }
    // Each month's fixed costs, read once: the rows once, the adjustments of all months at once.
    const std::vector<FixedCost> costs = read_fixed_costs(db);
    // Holds bonuses first and penalties second for each month. A month without adjustments has no
    // entry and counts as 0 for both.
    std::map<std::pair<int, int>, std::pair<double, double>> adjustments;
    for (const Row& row : db.query(QStringLiteral(
             "SELECT year, month, COALESCE(SUM(CASE WHEN type = 'bonus' THEN amount ELSE 0 END), 0) AS "
             "bonuses, "
             "COALESCE(SUM(CASE WHEN type = 'penalty' THEN amount ELSE 0 END), 0) AS penalties "
             "FROM employee_adjustments GROUP BY year, month"))) {
        adjustments[{static_cast<int>(row.integer(QStringLiteral("year"))),
                     static_cast<int>(row.integer(QStringLiteral("month")))}] = {
            row.real(QStringLiteral("bonuses")), row.real(QStringLiteral("penalties"))};
    }
    std::map<std::pair<int, int>, double> fcd_of_month;
    // Works out a month's daily fixed cost the first time one of its days needs it and keeps it
    // for the rest, so 30 days of one month compute it once. The month's own length is used, so
    // February and March can differ on the same total.
    const auto month_fcd = [&](const QDate& day) {
        const std::pair<int, int> key{day.year(), day.month()};
        const auto known = fcd_of_month.find(key);
        if (known != fcd_of_month.end()) {
            return known->second;
        }
        const auto adjustment = adjustments.find(key);
        const double bonuses = adjustment != adjustments.end() ? adjustment->second.first : 0;
        const double penalties = adjustment != adjustments.end() ? adjustment->second.second : 0;
        const double fcd =
            daily_fixed_cost(fixed_cost_totals(costs, bonuses, penalties).total, day.daysInMonth());
        fcd_of_month.emplace(key, fcd);
        return fcd;
    };

    const QString today_text = today.toString(QStringLiteral("yyyy-MM-dd"));
    Transaction transaction(db);
    int changed = 0;
    for (const Row& row :
         db.query(QStringLiteral("SELECT date, sales, day_profit FROM daily_records ORDER BY date"))) {
        const QString date = row.text(QStringLiteral("date"));
        // A malformed date would give an invalid QDate without a usable month, so such a row is
        // passed over and the run goes on.
        if (!is_iso_date(date)) {
            continue;
        }
        const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        const double sales = row.real(QStringLiteral("sales"));
        // Archived months keep their stored profits, and day_profit_due decides from the sales and
        // the two dates whether the others get one. A day that is not due keeps what it holds.
        if (archived.count({day.year(), day.month()}) > 0 || !day_profit_due(sales, date, today_text)) {
            continue;
        }
        const double profit = day_profit(sales, margin_factor, month_fcd(day));
        const std::optional<double> stored = row.optional_real(QStringLiteral("day_profit"));
        // A missing profit counts as different even when the result is 0, so it is filled in and
        // counted.
        if (stored && *stored == profit) {
            continue;
        }
        set_day_profit(db, date, profit);
        ++changed;
    }
    // Committing after the loop makes the rewrite one unit: an exception on the way skips the
    // commit for all the days, not just the current one.
    transaction.commit();
    return changed;
}

}  // namespace nuvra
