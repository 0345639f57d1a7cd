#pragma once

// The employees page's reads and writes: the month's payroll, an employee's entries and sales, and the
// monthly sales totals the comparison averages. Entries and sales are keyed by the employee's name.

#include <QDate>
#include <QString>
#include <map>
#include <vector>

#include "ledger/logic/payroll_rules.h"

namespace nuvra {

class Connection;
class DB;

// The month's typed sales by employee.
std::map<QString, double> month_sales_by_employee(Connection& db, int year, int month);
// The month's bonus and penalty totals by employee, of every name (also one without a fixed-cost row).
std::map<QString, AdjustmentTotals> month_adjustments_by_employee(Connection& db, int year, int month);
// The fixed costs in table order with the month's sales and entries.
Payroll read_payroll(DB& db, int year, int month);

// One employee's typed sales of the month; 0 when none is stored.
double employee_month_sales(Connection& db, const QString& employee, int year, int month);
// One employee's entries of the month, in the order of entry.
std::vector<Adjustment> employee_month_adjustments(Connection& db, const QString& employee, int year,
                                                   int month);
// Adds a bonus or penalty of the month.
void add_adjustment(Connection& db, const QString& employee, int year, int month, const Adjustment& entry);
// Stores the employee's sales of the month, replacing the figure typed before.
void set_employee_sales(Connection& db, const QString& employee, int year, int month, double sales);

// The sales totals above 0 of the months (grouped by the date text's year and month), newest first, at
// most 4: of the records dated before `before` ('YYYY-MM-DD'), or of every record without it.
std::vector<double> monthly_sales_totals(Connection& db, const QString& before = QString());
// The average the comparison counts for today's month.
SalesAverage read_sales_average(Connection& db, QDate today);
// The comparison of the fixed costs with the sales; failed_comparison() when its figures cannot be read.
ExpenseComparison compare_expenses(Connection& db, QDate today, double salaries, double rent);

}  // namespace nuvra
