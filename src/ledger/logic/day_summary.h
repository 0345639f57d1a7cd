#pragma once

// The plain-text summary of one day, for reading and copying.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace nuvra {

class Connection;

struct WithdrawalNote {
    double amount = 0;
    QString note;
    QString created_at;  // 'YYYY-MM-DD HH:MM:SS'
};

// Everything the summary shows.
struct DaySummary {
    QString store;
    QString date;
    double sales = 0;
    double purchases = 0;
    double withdrawals = 0;
    double added_capital = 0;
    std::optional<double> day_profit;
    double break_even = 0;
    double variable = 0;                               // lowers the cash line only
    std::optional<std::vector<WithdrawalNote>> notes;  // none when they could not be read
    QDateTime issued;
};

// The summary's text, one entry a line, its figures lined up for a fixed-width font.
QString day_summary_text(const DaySummary& summary);

// The summary of the day's record, none when the day has no record. The break-even is the day's
// daily fixed cost over the window's margin factor (0 for a factor not above 0).
std::optional<DaySummary> read_day_summary(Connection& db, const QString& date, double margin_factor,
                                           const QDateTime& now);

}  // namespace nuvra
