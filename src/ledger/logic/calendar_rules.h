#pragma once

// The month calendar's rules: the Saturday-first grid, the colour class of a day, the weekday names
// and the month's figures.

#include <QDate>
#include <QString>
#include <map>
#include <optional>

namespace nuvra {

class Connection;

// The cells of one month in a seven-column grid whose first column is Saturday.
struct MonthGrid {
    int first_column = 0;  // the column of the 1st: Saturday 0 … Friday 6
    int days = 0;
    int rows = 0;
};
MonthGrid month_grid(int year, int month);
// The column of a weekday in the grid: Saturday 0 … Friday 6.
int saturday_first_column(const QDate& day);

// How a day cell is coloured: the first that applies of a date after today, no record, no sales,
// sales below the break-even, below twice the break-even, and twice the break-even or more.
enum class DayClass { Future, NoRecord, NoSales, BelowBep, BelowDoubleBep, Excellent };
DayClass day_class(const QString& date, const QString& today, std::optional<double> sales, double bep);

// The weekday's name ("الإثنين" … "الأحد").
QString weekday_name(const QDate& day);
// The selected-day label: the weekday's name, a line break and the date, isolated left to right so that
// it does not read backwards after the weekday; the text alone when it is not a 'YYYY-MM-DD' date.
QString selected_day_label(const QString& date);
// The month title: its name, a blank and the year.
QString month_title(int year, int month);

// The month before and the month after (across the year's end).
std::pair<int, int> previous_month(int year, int month);
std::pair<int, int> next_month(int year, int month);

struct CalendarFigures {
    double sales = 0;
    double purchases = 0;
};
// The shown month's records by date, from its 1st to its last day.
std::map<QString, CalendarFigures> month_figures(Connection& db, int year, int month);

}  // namespace nuvra
