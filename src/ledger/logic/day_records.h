#pragma once

// The ledger's own queries on day records and their variable expenses. These functions are the only
// writers of daily_records.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "core/database.h"
#include "core/records.h"

namespace nuvra {

// The note of the one variable-expense row per day that the day entry page keeps.
inline const QString MANUAL_EXPENSE_NOTE = QStringLiteral("إدخال يدوي");

// Inserts the day's record (invoice count 0) or replaces its figures, day profit and time stamp,
// keeping the invoice count stored there. The date must be a valid 'YYYY-MM-DD' date.
void upsert_day_keeping_invoices(Connection& db, const QString& date, double sales, double purchases,
                                 double wd, double add, std::optional<double> dp);
// Writes one day's profit and nothing else.
void set_day_profit(Connection& db, const QString& date, std::optional<double> dp);
// Inserts the day's record or replaces all its figures, its day profit and its time stamp. The date
// must be a valid 'YYYY-MM-DD' date.
void upsert_day(Connection& db, const QString& date, double sales, double purchases, double invoices,
                double wd, double add, std::optional<double> dp);
// Adds a sale's net to the sales of its day, in one statement: a day without a record gets one with its
// year, month and day, the net as sales, purchases, withdrawals and added capital 0, the invoice count
// at its default and no day profit; an existing record has its sales raised and nothing else changed.
void add_sale_to_day(Connection& db, const QDate& day, double net);
// Takes a returned invoice's net (its absolute value) off the sales of its day, never below 0, with
// every other figure as stored (a day profit of no value as 0, a missing record as zeros).
void take_return_off_day(Connection& db, const QString& date, double net);
// Every record, ascending by date; the records of one month.
Rows get_all_days(Connection& db);
Rows get_month_days(Connection& db, int y, int m);

// The record of one date, or none.
std::optional<DayRecord> find_day(Connection& db, const QString& date);
// The records between two dates (both included), or all when `bounds` is none; ascending by date.
std::vector<DayRecord> days_between(Connection& db, const std::optional<std::pair<QString, QString>>& bounds);
// Every day-record date, ascending.
QStringList all_day_dates(Connection& db);

// A day's 'variable' expenses: the first manual row (by id) and the rest.
struct VariableExpenses {
    std::optional<qint64> manual_id;
    double manual = 0;  // the first manual row's amount
    double others = 0;  // every other 'variable' row of the day, the cashier's included
    double total = 0;   // all of them
};
VariableExpenses variable_expenses(Connection& db, const QString& date);

// Rewrites the day profit of every record of a month that is not archived, by the factor given: each
// past day, and each later day with sales above 0, gets the profit of the finance rules; only changed
// values are written, in one transaction, and nothing else of a record changes. Returns how many
// records changed.
int _recalc_day_profits(Connection& db, QDate today, double margin_factor);

}  // namespace nuvra
