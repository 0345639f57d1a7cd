/*
 * Moves the employees page's data between the database and the payroll rules, which do most of the
 * arithmetic. read_payroll fetches fixed costs, typed sales and entry totals separately, and they
 * are matched by employee name in memory. The comparison takes its sales from the day records, not
 * from the employees' typed sales: monthly_sales_totals feeds read_sales_average, which feeds
 * compare_expenses. Only compare_expenses catches exceptions; elsewhere they pass on to the
 * caller.
 */
#include "ledger/logic/payroll_store.h"

#include <exception>

#include "core/database.h"

namespace nuvra {

std::map<QString, double> month_sales_by_employee(Connection& db, int year, int month) {
    std::map<QString, double> sales;
    for (const Row& row :
         db.query(QStringLiteral("SELECT employee, sales FROM employee_sales WHERE year = ? AND month = ?"),
                  {year, month})) {
        sales[row.text(QStringLiteral("employee"))] = row.real(QStringLiteral("sales"));
    }
    return sales;
}

std::map<QString, AdjustmentTotals> month_adjustments_by_employee(Connection& db, int year, int month) {
    std::map<QString, AdjustmentTotals> totals;
    // Each CASE counts the other type as 0, so one grouped row carries both sums: bonuses 10 and
    // 20 with a penalty of 5 give 30 and 5. The type literals in the SQL must stay equal to
    // BONUS_TYPE and PENALTY_TYPE.
    for (const Row& row :
         db.query(QStringLiteral(
                      "SELECT employee, "
                      "COALESCE(SUM(CASE WHEN type = 'bonus' THEN amount ELSE 0 END), 0) AS bonuses, "
                      "COALESCE(SUM(CASE WHEN type = 'penalty' THEN amount ELSE 0 END), 0) AS penalties "
                      "FROM employee_adjustments WHERE year = ? AND month = ? GROUP BY employee"),
                  {year, month})) {
        totals[row.text(QStringLiteral("employee"))] = {row.real(QStringLiteral("bonuses")),
                                                        row.real(QStringLiteral("penalties"))};
    }
    return totals;
}

Payroll read_payroll(DB& db, int year, int month) {
    std::vector<FixedCost> costs;
    // payroll walks this vector in order, so the order of these rows becomes the order of the
    // table.
    for (const Row& row : db.get_fc()) {
        costs.push_back({row.text(QStringLiteral("label")), row.real(QStringLiteral("value"))});
    }
    return payroll(costs, month_sales_by_employee(db, year, month),
                   month_adjustments_by_employee(db, year, month));
}

double employee_month_sales(Connection& db, const QString& employee, int year, int month) {
    const std::optional<Row> row = db.query_one(
        QStringLiteral("SELECT sales FROM employee_sales WHERE employee = ? AND year = ? AND month = ?"),
        {employee, year, month});
    // A missing row and a stored 0 look alike here; month_sales_by_employee keeps them apart by
    // leaving the name out.
    return row ? row->real(QStringLiteral("sales")) : 0;
}

std::vector<Adjustment> employee_month_adjustments(Connection& db, const QString& employee, int year,
                                                   int month) {
    std::vector<Adjustment> entries;
    for (const Row& row :
         db.query(QStringLiteral("SELECT type, amount, reason FROM employee_adjustments "
                                 "WHERE employee = ? AND year = ? AND month = ? ORDER BY id"),
                  {employee, year, month})) {
        entries.push_back({row.text(QStringLiteral("type")), row.real(QStringLiteral("amount")),
                           row.text(QStringLiteral("reason"))});
    }
    return entries;
}

void add_adjustment(Connection& db, const QString& employee, int year, int month, const Adjustment& entry) {
    // A plain insert, so entries accumulate: saving the same bonus twice counts it twice in the
    // month's totals.
    db.exec(QStringLiteral("INSERT INTO employee_adjustments(employee, year, month, type, amount, reason) "
                           "VALUES(?, ?, ?, ?, ?, ?)"),
            {employee, year, month, entry.type, entry.amount, entry.reason});
}

void set_employee_sales(Connection& db, const QString& employee, int year, int month, double sales) {
    // The conflict clause needs a unique key over employee, year and month; it turns a second save
    // into an update of the same row.
    db.exec(QStringLiteral("INSERT INTO employee_sales(employee, year, month, sales) VALUES(?, ?, ?, ?) "
                           "ON CONFLICT(employee, year, month) DO UPDATE SET sales = excluded.sales"),
            {employee, year, month, sales});
}

std::vector<double> monthly_sales_totals(Connection& db, const QString& before) {
    // A null QVariant binds as SQL NULL, which makes the "? IS NULL" test true and switches the
    // date filter off. The value is bound twice below because each placeholder takes its own
    // argument.
    const QVariant bound = before.isEmpty() ? QVariant() : QVariant(before);
    std::vector<double> totals;
    // From '2026-03-15' the substr calls take '2026' and '03'; the length test drops texts too
    // short to hold both. HAVING removes months without sales before LIMIT counts, so an empty
    // month does not use up one of the four places.
    for (const Row& row : db.query(
             QStringLiteral("SELECT substr(date, 1, 4) AS y, substr(date, 6, 2) AS m, SUM(sales) AS total "
                            "FROM daily_records WHERE length(date) >= 7 AND (? IS NULL OR date < ?) "
                            "GROUP BY y, m HAVING SUM(sales) > 0 ORDER BY y DESC, m DESC LIMIT 4"),
             {bound, bound})) {
        totals.push_back(row.real(QStringLiteral("total")));
    }
    return totals;
}

SalesAverage read_sales_average(Connection& db, QDate today) {
    // The filter is a strict "before", so the month's 1st as the bound leaves out the whole
    // current month.
    const QString first_of_month =
        QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd"));
    const std::vector<double> past = monthly_sales_totals(db, first_of_month);
    // The second query runs only when sales_average would fall back on it; otherwise past fills
    // the argument and goes unused. The 3 here must match the one in sales_average.
    return sales_average(past, past.size() >= 3 ? past : monthly_sales_totals(db));
}

ExpenseComparison compare_expenses(Connection& db, QDate today, double salaries, double rent) {
    try {
        return expense_comparison(read_sales_average(db, today), salaries, rent);
    } catch (const std::exception&) {
        return failed_comparison();
    }
}

}  // namespace nuvra
