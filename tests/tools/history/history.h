#pragma once

// A shop's ledger history for benchmarks and tools: a day record a day with its invoices and sold
// lines, expenses, cash-box moves, withdrawal notes, eight employees with their monthly figures, the
// stock list and the archive of past months. The same options always give the same file.

#include <QDate>
#include <QString>

namespace nuvra::history {

struct Options {
    int years = 5;
    QDate end;                   // the last day with a record (the run's "today")
    bool archived = true;        // archive rows for every month before the end's month
    int invoices_per_day = 200;  // about: each day varies by up to a tenth either way
    int lines_per_invoice = 5;
};

struct Counts {
    qint64 days = 0;
    qint64 invoices = 0;
    qint64 sale_items = 0;
    qint64 expenses = 0;
    qint64 archived_months = 0;
};

// The user the history signs in with, and its password.
inline const QString ADMIN_USER = QStringLiteral("admin");
inline const QString ADMIN_PASSWORD = QStringLiteral("1234");

// Creates the database file at `path` (which must not exist yet) with the core tables and fills it in
// one transaction. Throws DbError or std::runtime_error.
Counts make_history(const QString& path, const Options& options);

}  // namespace nuvra::history
