/*
 * Works out net salaries and page totals, and prepares the texts and slices that show them.
 * payroll combines fixed costs with sales and entry totals by name, and its totals have the form
 * that daily_salaries and expense_comparison take. log_summary reaches its net through the same
 * net_salary as the table, so both follow one rule. No state is kept between calls.
 */
#include "ledger/logic/payroll_rules.h"

#include <algorithm>
#include <numeric>

#include "core/textforms.h"

namespace nuvra {

namespace {}  // namespace

// Base 300 with bonuses 50 and penalties 400 would come to -50 and is returned as 0; the excess
// penalty is not carried anywhere.
double net_salary(double base, const AdjustmentTotals& adjustments) {
    return std::max(base + adjustments.bonuses - adjustments.penalties, 0.0);
}

bool net_below_base(double net, double base) {
    return net < base;
}

Payroll payroll(const std::vector<FixedCost>& costs, const std::map<QString, double>& sales,
                const std::map<QString, AdjustmentTotals>& adjustments) {
    Payroll result;
    for (const FixedCost& cost : costs) {
        PayrollRow row;
        row.name = cost.label;
        row.base = cost.value;
        // The label alone decides what is rent. A rent row skips both lookups, so sales or entries
        // stored under that name affect neither its net nor the salary total.
        if (cost.label == RENT_LABEL) {
            row.rent = true;
            row.net = cost.value;
            result.rent += cost.value;
        } else {
            // Names must match exactly. A miss leaves sales as nullopt rather than 0, and the
            // sales figure never enters the net salary.
            if (const auto found = sales.find(cost.label); found != sales.end()) {
                row.sales = found->second;
            }
            if (const auto found = adjustments.find(cost.label); found != adjustments.end()) {
                row.adjustments = found->second;
            }
            row.net = net_salary(cost.value, row.adjustments);
            // Sums the nets after their floor at 0, so one employee's excess penalties cannot
            // reduce the total of the others.
            result.salaries += row.net;
        }
        result.rows.push_back(row);
    }
    return result;
}

// The lower bound of 1 prevents a division by zero when the day count is 0 or negative.
double daily_salaries(double salaries, int days_in_month) {
    return salaries / std::max(days_in_month, 1);
}

QString sales_cell_text(std::optional<double> sales) {
    return !sales || *sales == 0 ? NO_NUMBER : fmt(*sales);
}

QString adjustment_cell_text(double total) {
    return total == 0 ? NO_NUMBER : fmt(total);
}

QString sales_heading(int year, int month) {
    return QStringLiteral("مبيعات %1/%2").arg(month).arg(year);
}

// With past {900, 600} and all {1200, 900, 600}, two past months are too few, so the average is
// 2700 / 3 = 900 over 3 months. Both lists empty leave months and average at 0.
SalesAverage sales_average(const std::vector<double>& past, const std::vector<double>& all) {
    const std::vector<double>& counted = past.size() >= 3 ? past : all;
    SalesAverage result;
    result.months = static_cast<int>(counted.size());
    if (!counted.empty()) {
        result.average = std::accumulate(counted.begin(), counted.end(), 0.0) / result.months;
    }
    return result;
}

ExpenseComparison expense_comparison(const SalesAverage& sales, double salaries, double rent) {
    ExpenseComparison result;
    const ComparisonSlice candidates[] = {
        {QStringLiteral("متوسط المبيعات الشهرية"), sales.average, QStringLiteral("#34D399")},
        {QStringLiteral("إجمالي الرواتب"), salaries, QStringLiteral("#60A5FA")},
        {QStringLiteral("الإيجار"), rent, QStringLiteral("#7DD3FC")},
    };
    for (const ComparisonSlice& slice : candidates) {
        // A value of 0 or less gets no slice, but the text below still states all three figures
        // once any month is counted.
        if (slice.value > 0) {
            result.slices.push_back(slice);
        }
    }
    if (sales.months > 0) {
        result.text = QStringLiteral("متوسط المبيعات لآخر %1 أشهر: %2\nالرواتب: %3  |  الإيجار: %4")
                          .arg(sales.months)
                          .arg(money_text(sales.average), money_text(salaries), money_text(rent));
    } else {
        result.text = QStringLiteral("لا توجد مبيعات شهرية كافية للمقارنة");
    }
    return result;
}

ExpenseComparison failed_comparison() {
    return {{}, QStringLiteral("تعذر تجهيز مقارنة المصاريف بالمبيعات")};
}

// Any type other than BONUS_TYPE is worded as a penalty, whereas adjustment_totals ignores types
// it does not know.
QString adjustment_kind(const QString& type) {
    return type == BONUS_TYPE ? QStringLiteral("مكافأة") : QStringLiteral("خصم");
}

AdjustmentTotals adjustment_totals(const std::vector<Adjustment>& entries) {
    AdjustmentTotals totals;
    for (const Adjustment& entry : entries) {
        if (entry.type == BONUS_TYPE) {
            totals.bonuses += entry.amount;
        } else if (entry.type == PENALTY_TYPE) {
            totals.penalties += entry.amount;
        }
    }
    return totals;
}

QString adjustment_saved_text(const QString& type, double amount) {
    return QStringLiteral(" تم حفظ %1 بمبلغ %2").arg(adjustment_kind(type), money_text(amount));
}

// Base 500 with bonuses 50 and penalties 80 gives net 470. The braces fill LogSummary by position,
// so reordering its fields would silently swap figures.
LogSummary log_summary(double base, const std::vector<Adjustment>& entries) {
    const AdjustmentTotals totals = adjustment_totals(entries);
    return {base, totals.bonuses, totals.penalties, net_salary(base, totals)};
}

QString log_title(const QString& name, int year, int month) {
    // One multi-argument call, so that a name holding "%2" stays as typed.
    return QStringLiteral("سجل %1 — %2/%3").arg(name, QString::number(month), QString::number(year));
}

}  // namespace nuvra
