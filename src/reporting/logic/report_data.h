#pragma once

// What the tabular reports gather from the shop's database, already formatted for their tables.

#include <QDataStream>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <functional>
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

using RowTaker = std::function<void(const QStringList& row)>;

// A tabular report whose rows are read when it is written, one at a time: `frame` holds all but the
// rows, `each` reads them (through the connection it is given) and hands them over in order.
struct TabularRows {
    TabularReport frame;
    qint64 row_count = 0;
    std::function<void(Connection&, const RowTaker&)> each;
};

// A report gathered whole, its rows handed over from memory.
TabularRows stored_rows(TabularReport report);
// The report with every row read into memory.
TabularReport with_rows(Connection& db, const TabularRows& source);

// Rows kept in a temporary file (the user's alone, removed with the object) instead of in memory, and
// read back in order: a report's rows are read from the database at once, holding its read lock only
// that long, and written into the report's file afterwards.
class RowSpool {
public:
    // Throws std::runtime_error when no temporary file can be made.
    RowSpool();
    // Throws std::runtime_error when the file cannot take the row.
    void add(const QStringList& row);
    void each(const RowTaker& take);
    qint64 size() const { return count_; }

private:
    QTemporaryFile file_;
    QDataStream stream_;
    qint64 count_ = 0;
};

// The dates a report period may start or end on: every day record's date and every date of an
// invoice or a sold line, in ascending order without repeats. Texts that are not calendar dates are
// left out; a failed read of the invoices or the sold lines leaves theirs out. Empty when there is none.
QStringList report_dates(Connection& db);

// The invoices of the period (both dates included) with their completed and returned totals; the
// expected amount is what the completed invoices took. The totals are read at once, the rows when
// written.
TabularRows cash_closing_rows(Connection& db, const QString& first, const QString& last);
TabularReport cash_closing_report(Connection& db, const QString& first, const QString& last);

// The period's sold lines summed per item name, with sale-time prices or the catalogue's as fallback.
TabularReport item_sales_report(Connection& db, const QString& first, const QString& last);

// Each employee's salary, sales, bonuses and penalties over the calendar months of the period.
TabularReport employees_report(Connection& db, const QString& first, const QString& last);

}  // namespace nuvra
