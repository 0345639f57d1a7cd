#pragma once

// The finance rules every subsystem speaks in: the month's fixed costs, the daily fixed cost, the
// profit of a day and the daily break-even sales. The pure rules take plain values; the adapters
// (the names with a leading underscore) read the database at every call and keep nothing.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace nuvra {

class Connection;

// The label of the shop's rent among the fixed costs, compared exactly; every other row is one
// employee's monthly salary.
inline const QString RENT_LABEL = QStringLiteral("الإيجار");
// The factor the break-even divides by when the stored one is missing, unreadable or not above 0.
inline constexpr double BEP_DEFAULT_FACTOR = 0.688;

struct FixedCost {
    QString label;
    double value = 0;
};

// One month's fixed costs: rent, salaries (with the month's bonuses minus penalties) and their sum.
struct FixedCostTotals {
    double rent = 0;
    double salaries = 0;
    double total = 0;
};

// ---- Pure rules ----

// Rent and salaries of the fixed-cost rows, salaries raised by bonuses and lowered by penalties (no floor).
FixedCostTotals fixed_cost_totals(const std::vector<FixedCost>& costs, double bonuses, double penalties);
// The year and month of a date text's first seven characters read as 'YYYY-MM' (as its 1st); none
// when they do not read so ('2026-3-05' does not).
std::optional<QDate> month_of_date_text(const QString& date_str);
// A month's fixed costs spread over its days.
double daily_fixed_cost(double month_total, int days_in_month);
// sales × factor − fcd for sales above 0; −fcd for no or negative sales, whatever the factor.
double day_profit(double sales, double margin_factor, double fcd);
// The factor the break-even uses for the stored setting's text: BEP_DEFAULT_FACTOR when the text is
// missing, empty, does not read as a number, or reads as 0 or below.
double bep_factor(const std::optional<QString>& stored);
// The daily sales that cover a month's fixed costs at the factor.
double break_even_daily(double month_total, int days_in_month, double factor);
// The writer rule of day records: a day profit is due for sales above 0 or a day before today
// ('YYYY-MM-DD' texts compared); today's (or a later) record without sales gets none.
bool day_profit_due(double sales, const QString& date, const QString& today);

// ---- Adapters over the database ----

// _fc_totals(year, month): the fixed costs of a month; a missing year or month is today's.
FixedCostTotals _fc_totals(Connection& db, QDate today, std::optional<int> year = std::nullopt,
                           std::optional<int> month = std::nullopt);
// _fcd(date_str): the daily fixed cost of the date's month; of today's month without a date (or an
// empty one); 30 days of today's month's costs when the date does not read as 'YYYY-MM'.
double _fcd(Connection& db, QDate today, const QString& date_str = QString());
// _day_profit(sales, date_str): the day's profit by the window's margin factor, which the caller passes.
double _day_profit(Connection& db, QDate today, double margin_factor, double sales,
                   const QString& date_str = QString());
// _bep_daily(): today's month's daily break-even by the stored setting margin_factor.
double _bep_daily(Connection& db, QDate today);
// The day profit a writer of a day record stores for the day: _day_profit when due (day_profit_due),
// else no value.
std::optional<double> writer_day_profit(Connection& db, QDate today, double margin_factor, double sales,
                                        const QString& date);

// The fixed-cost rows, in table order.
std::vector<FixedCost> read_fixed_costs(Connection& db);

}  // namespace nuvra
