#pragma once

#include <QString>
#include <optional>

namespace nuvra {

class Row;

// One daily_records row: the day's figures; a day profit may have no value.
struct DayRecord {
    QString date;  // YYYY-MM-DD
    int year = 0;
    int month = 0;
    int day = 0;
    double sales = 0;
    double purchases = 0;
    double invoices = 0;
    double withdrawals = 0;
    double added_capital = 0;
    std::optional<double> day_profit;
};

// The record of a daily_records row read by column name; NULL figures read as 0.
DayRecord day_record(const Row& row);

}  // namespace nuvra
