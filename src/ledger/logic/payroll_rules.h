#pragma once

// The month's payroll as the employees page shows it: each fixed-cost row with its sales, bonuses,
// penalties and net salary, the page's totals, the comparison of the fixed costs with the average
// monthly sales, and the summary of one employee's entries. Pure rules over plain values.

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "ledger/logic/finance_rules.h"

namespace nuvra {

// The stored types of a payroll entry.
inline const QString BONUS_TYPE = QStringLiteral("bonus");
inline const QString PENALTY_TYPE = QStringLiteral("penalty");

struct AdjustmentTotals {
    double bonuses = 0;
    double penalties = 0;
};

// One bonus or penalty as entered.
struct Adjustment {
    QString type;  // BONUS_TYPE or PENALTY_TYPE
    double amount = 0;
    QString reason;
};

// The net salary of the month: base + bonuses − penalties, never below 0.
double net_salary(double base, const AdjustmentTotals& adjustments);
// Whether a net salary is shown as short of its base (red) rather than as full (gold).
bool net_below_base(double net, double base);

// One row of the month's table.
struct PayrollRow {
    QString name;
    bool rent = false;
    double base = 0;              // the fixed-cost value: the salary, or the rent
    std::optional<double> sales;  // the month's typed sales, none when not typed
    AdjustmentTotals adjustments;
    double net = 0;  // the net salary; the rent's value for the rent row
};

struct Payroll {
    std::vector<PayrollRow> rows;  // in the fixed costs' order
    double rent = 0;               // the rent rows' values
    double salaries = 0;           // the employees' net salaries (rent excluded)
};

// The month's table from the fixed-cost rows (in table order), the month's sales by employee and the
// month's entries by employee. Entries of names without a fixed-cost row do not show.
Payroll payroll(const std::vector<FixedCost>& costs, const std::map<QString, double>& sales,
                const std::map<QString, AdjustmentTotals>& adjustments);
// The salaries spread over the days of a month (at least one day).
double daily_salaries(double salaries, int days_in_month);

// A sales cell: "—" without sales or for 0, else the figure without decimals.
QString sales_cell_text(std::optional<double> sales);
// A bonus or penalty total: "—" for 0, else the figure without decimals.
QString adjustment_cell_text(double total);

// The heading of the sales column: "مبيعات 3/2026".
QString sales_heading(int year, int month);

// ---- The comparison of the fixed costs with the sales ----

// The average of the months' sales totals the comparison counts.
struct SalesAverage {
    int months = 0;
    double average = 0;
};

// `past`: the totals above 0 of the months before the current one, newest first, at most 4; `all`: the
// same over every month, the current and later ones included. Fewer than 3 past months fall back on
// `all`.
SalesAverage sales_average(const std::vector<double>& past, const std::vector<double>& all);

struct ComparisonSlice {
    QString label;
    double value = 0;
    QString colour;  // '#RRGGBB'
};

// What the pie and the text under it show.
struct ExpenseComparison {
    std::vector<ComparisonSlice> slices;  // only those above 0, in order
    QString text;
};

ExpenseComparison expense_comparison(const SalesAverage& sales, double salaries, double rent);
// The comparison shown when its figures could not be read: no slices and the failure text.
ExpenseComparison failed_comparison();

// ---- Entries ----

// "مكافأة" for a bonus, "خصم" for a penalty.
QString adjustment_kind(const QString& type);
AdjustmentTotals adjustment_totals(const std::vector<Adjustment>& entries);
// The toast after an entry is saved: " تم حفظ مكافأة بمبلغ 25,000 د.ع".
QString adjustment_saved_text(const QString& type, double amount);

// The summary under an employee's log.
struct LogSummary {
    double base = 0;
    double bonuses = 0;
    double penalties = 0;
    double net = 0;
};
LogSummary log_summary(double base, const std::vector<Adjustment>& entries);
// "سجل علي — 3/2026".
QString log_title(const QString& name, int year, int month);

}  // namespace nuvra
