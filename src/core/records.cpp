/*
 * Copies one database row into a DayRecord, finding each column by its name, so the order of
 * columns in the query does not matter.
 */
#include "core/records.h"

#include "core/database.h"

namespace nuvra {

DayRecord day_record(const Row& row) {
    DayRecord record;
    record.date = row.text(QStringLiteral("date"));
    // The row's integers are narrowed to int for the date parts.
    record.year = static_cast<int>(row.integer(QStringLiteral("year")));
    record.month = static_cast<int>(row.integer(QStringLiteral("month")));
    record.day = static_cast<int>(row.integer(QStringLiteral("day")));
    record.sales = row.real(QStringLiteral("sales"));
    record.purchases = row.real(QStringLiteral("purchases"));
    record.invoices = row.real(QStringLiteral("invoices"));
    record.withdrawals = row.real(QStringLiteral("withdrawals"));
    record.added_capital = row.real(QStringLiteral("added_capital"));
    // Kept optional so that a missing profit stays distinct from a profit of 0.
    record.day_profit = row.optional_real(QStringLiteral("day_profit"));
    return record;
}

}  // namespace nuvra
