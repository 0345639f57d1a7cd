#include "ledger/logic/finance_rules.h"

#include <QRegularExpression>

#include "core/database.h"
#include "core/settings_keys.h"
#include "core/textforms.h"

namespace nuvra {

FixedCostTotals fixed_cost_totals(const std::vector<FixedCost>& costs, double bonuses, double penalties) {
    FixedCostTotals totals;
    for (const FixedCost& cost : costs) {
        if (cost.label == RENT_LABEL) {
            totals.rent += cost.value;
        } else {
            totals.salaries += cost.value;
        }
    }
    totals.salaries = totals.salaries + bonuses - penalties;
    totals.total = totals.rent + totals.salaries;
    return totals;
}

std::optional<QDate> month_of_date_text(const QString& date_str) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})-([0-9]{1,2})$"));
    // '2026-03-15' is cut to '2026-03' and matches, and a bare '2026-3' matches too. '2026-13'
    // passes the pattern but is refused by the validity test on the date below.
    const QRegularExpressionMatch match = pattern.match(date_str.left(7));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate first(match.captured(1).toInt(), match.captured(2).toInt(), 1);
    if (!first.isValid()) {
        return std::nullopt;
    }
    return first;
}

double daily_fixed_cost(double month_total, int days_in_month) {
    return month_total / days_in_month;
}

double day_profit(double sales, double margin_factor, double fcd) {
    if (sales > 0) {
        return sales * margin_factor - fcd;
    }
    // The margin is left out here, so negative sales cannot deepen the loss: with a daily cost of
    // 100,000 the result is -100,000, while sales of 500,000 at 0.64 give 220,000.
    return -fcd;
}

double bep_factor(const std::optional<QString>& stored) {
    if (!stored || stored->trimmed().isEmpty()) {
        return BEP_DEFAULT_FACTOR;
    }
    const std::optional<double> factor = read_number(*stored);
    if (!factor || *factor <= 0) {
        return BEP_DEFAULT_FACTOR;
    }
    return *factor;
}

// A month of 3,000,000 over 30 days costs 100,000 a day, which at a factor of 0.688 takes sales of
// about 145,349. The factor must not be 0; bep_factor sees to that for _bep_daily.
double break_even_daily(double month_total, int days_in_month, double factor) {
    return month_total / days_in_month / factor;
}

bool day_profit_due(double sales, const QString& date, const QString& today) {
    // Comparing texts gives calendar order only while both are zero-padded: '2026-3-05' would sort
    // after '2026-12-01'.
    return sales > 0 || date < today;
}

std::vector<FixedCost> read_fixed_costs(Connection& db) {
    std::vector<FixedCost> costs;
    for (const Row& row : db.query(QStringLiteral("SELECT label, value FROM fixed_costs ORDER BY id"))) {
        costs.push_back({row.text(QStringLiteral("label")), row.real(QStringLiteral("value"))});
    }
    return costs;
}

FixedCostTotals _fc_totals(Connection& db, QDate today, std::optional<int> year, std::optional<int> month) {
    // The cost rows are read without a month, so today's rent and salaries also apply to past
    // months; only bonuses and penalties depend on the year and month asked for.
    const std::vector<FixedCost> costs = read_fixed_costs(db);
    const std::optional<Row> adjustments = db.query_one(
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN type = 'bonus' THEN amount ELSE 0 END), 0) AS bonuses, "
                       "COALESCE(SUM(CASE WHEN type = 'penalty' THEN amount ELSE 0 END), 0) AS penalties "
                       "FROM employee_adjustments WHERE year = ? AND month = ?"),
        {year.value_or(today.year()), month.value_or(today.month())});
    // An aggregate query without GROUP BY returns one row even when nothing matches, and COALESCE
    // turns its empty sums into 0, so the row is read without a test.
    return fixed_cost_totals(costs, adjustments->real(QStringLiteral("bonuses")),
                             adjustments->real(QStringLiteral("penalties")));
}

double _fcd(Connection& db, QDate today, const QString& date_str) {
    if (date_str.isEmpty()) {
        return daily_fixed_cost(_fc_totals(db, today).total, today.daysInMonth());
    }
    // The divisor follows the date's own month: a total of 2,800,000 gives 100,000 a day in a
    // February of 28 days and about 90,323 in March.
    if (const std::optional<QDate> month = month_of_date_text(date_str)) {
        return daily_fixed_cost(_fc_totals(db, today, month->year(), month->month()).total,
                                month->daysInMonth());
    }
    return daily_fixed_cost(_fc_totals(db, today).total, 30);
}

double _day_profit(Connection& db, QDate today, double margin_factor, double sales, const QString& date_str) {
    return day_profit(sales, margin_factor, _fcd(db, today, date_str));
}

double _bep_daily(Connection& db, QDate today) {
    return break_even_daily(_fc_totals(db, today).total, today.daysInMonth(),
                            bep_factor(read_setting(db, settings_key::margin_factor)));
}

std::optional<double> writer_day_profit(Connection& db, QDate today, double margin_factor, double sales,
                                        const QString& date) {
    // Stops before any query when no profit is due. The empty result differs from a profit of 0,
    // which is a real figure.
    if (!day_profit_due(sales, date, today.toString(QStringLiteral("yyyy-MM-dd")))) {
        return std::nullopt;
    }
    return _day_profit(db, today, margin_factor, sales, date);
}

}  // namespace nuvra
