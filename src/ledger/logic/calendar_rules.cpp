/*
 * Calendar arithmetic and comparisons of date texts drive the month view, with one query supplying
 * its figures. Dates travel as 'YYYY-MM-DD' text, whose alphabetical order is also their order in
 * time, so the test against today and the BETWEEN of the query both work on plain strings.
 * month_grid takes the blank cells before the 1st from saturday_first_column.
 */
#include "ledger/logic/calendar_rules.h"

#include "core/config.h"
#include "core/database.h"
#include "core/textforms.h"

namespace nuvra {

// Adding 1 before taking the remainder turns Saturday (6) into 0 and Sunday (7) into 1, while
// Friday (5) ends at 6.
int saturday_first_column(const QDate& day) {
    // Qt counts Monday 1 … Sunday 7.
    return (day.dayOfWeek() + 1) % 7;
}

MonthGrid month_grid(int year, int month) {
    const QDate first(year, month, 1);
    MonthGrid grid;
    grid.first_column = saturday_first_column(first);
    grid.days = first.daysInMonth();
    // The added 6 rounds the division up: 31 days starting on a Friday need (6 + 31 + 6) / 7 = 6
    // rows, 28 days starting on a Saturday exactly 4.
    grid.rows = (grid.first_column + grid.days + 6) / 7;
    return grid;
}

DayClass day_class(const QString& date, const QString& today, std::optional<double> sales, double bep) {
    if (date > today) {
        return DayClass::Future;
    }
    if (!sales) {
        return DayClass::NoRecord;
    }
    if (*sales == 0) {
        return DayClass::NoSales;
    }
    // With a break-even of 0, positive sales pass both comparisons and count as Excellent.
    if (*sales < bep) {
        return DayClass::BelowBep;
    }
    if (*sales < 2 * bep) {
        return DayClass::BelowDoubleBep;
    }
    return DayClass::Excellent;
}

QString weekday_name(const QDate& day) {
    static const QString names[] = {
        QStringLiteral("الإثنين"), QStringLiteral("الثلاثاء"), QStringLiteral("الأربعاء"),
        QStringLiteral("الخميس"),  QStringLiteral("الجمعة"),   QStringLiteral("السبت"),
        QStringLiteral("الأحد"),
    };
    return names[day.dayOfWeek() - 1];
}

QString selected_day_label(const QString& date) {
    if (!is_iso_date(date)) {
        return date;
    }
    return weekday_name(QDate::fromString(date, QStringLiteral("yyyy-MM-dd"))) + QLatin1Char('\n') +
           ltr_isolated(date);
}

QString month_title(int year, int month) {
    return MONTHS_AR.value(month) + QLatin1Char(' ') + QString::number(year);
}

std::pair<int, int> previous_month(int year, int month) {
    return month == 1 ? std::pair{year - 1, 12} : std::pair{year, month - 1};
}

std::pair<int, int> next_month(int year, int month) {
    return month == 12 ? std::pair{year + 1, 1} : std::pair{year, month + 1};
}

std::map<QString, CalendarFigures> month_figures(Connection& db, int year, int month) {
    const QDate first(year, month, 1);
    std::map<QString, CalendarFigures> figures;
    const Rows rows = db.query(
        QStringLiteral(
            "SELECT date, sales, purchases FROM daily_records WHERE date BETWEEN ? AND ? ORDER BY date"),
        {first.toString(QStringLiteral("yyyy-MM-dd")),
         QDate(year, month, first.daysInMonth()).toString(QStringLiteral("yyyy-MM-dd"))});
    // A day without a record gets no key, which keeps it apart from a day whose sales are 0.
    for (const Row& row : rows) {
        figures[row.text(QStringLiteral("date"))] = {row.real(QStringLiteral("sales")),
                                                     row.real(QStringLiteral("purchases"))};
    }
    return figures;
}

}  // namespace nuvra
