#pragma once

// What the tabular reports gather from the shop's database, already formatted for their tables.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace nuvra {

class Connection;

// One tabular report: its title, the file-name prefix of its PDF, the column headers, the rows of
// formatted cells, the summary items (label, value) and an optional note.
struct TabularReport {
    QString title;
    QString prefix;
    QStringList headers;
    std::vector<QStringList> rows;
    std::vector<std::pair<QString, QString>> summary;
    QString note;
};

// The dates a report period may start or end on: every day record's date and every date of an
// invoice or a sold line, in ascending order without repeats. Texts that are not calendar dates are
// left out; a failed read of the invoices or the sold lines leaves theirs out. Empty when there is none.
QStringList report_dates(Connection& db);

// The invoices of the period (both dates included) with their completed and returned totals.
TabularReport cash_closing_report(Connection& db, const QString& first, const QString& last);

// The period's sold lines summed per item name, with sale-time prices or the catalogue's as fallback.
TabularReport item_sales_report(Connection& db, const QString& first, const QString& last);

// Each employee's salary, sales, bonuses and penalties over the calendar months of the period.
TabularReport employees_report(Connection& db, const QString& first, const QString& last);

}  // namespace nuvra
