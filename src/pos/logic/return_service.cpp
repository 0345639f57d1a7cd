/*
 * Takes back a sale by lowering a day's sales, restocking the items and marking the invoice
 * returned, all in one transaction, and looks up who made a sale. The marking comes last and
 * decides whether the earlier writes are kept.
 */
#include "pos/logic/return_service.h"

#include <algorithm>
#include <cmath>

#include "core/database.h"
#include "ledger/logic/day_records.h"

namespace nuvra {

InvoiceNotReturnable::InvoiceNotReturnable() : std::runtime_error("الفاتورة مُرجَعة من قبل أو لم تعد موجودة") {}

void return_invoice(DB& db, const QString& date, const InvoiceEntry& entry) {
    Transaction transaction(db);

    const DayRecord day = find_day(db, date).value_or(DayRecord{});
    // std::abs makes a net of either sign lower the sales: 10000 with a net of 2500 or -2500
    // becomes 7500.
    db.upsert_day(date, std::max(0.0, day.sales - std::abs(entry.net)), day.purchases, day.invoices,
                  day.withdrawals, day.added_capital, day.day_profit.value_or(0.0));

    for (const CartLine& line : entry.lines) {
        db.exec(QStringLiteral("UPDATE items SET quantity = quantity + ? WHERE name = ?"),
                {line.qty, line.name});
    }

    const int marked =
        db.exec(QStringLiteral("UPDATE invoices SET returned = 1 WHERE id = ? AND returned = 0"), {entry.id});
    if (marked == 0) {
        // Throwing before commit undoes the sales and stock changes above.
        throw InvoiceNotReturnable();
    }
    transaction.commit();
}

QString seller_of(Connection& db, qint64 invoice_id) {
    return db.scalar(QStringLiteral("SELECT username FROM invoices WHERE id = ?"), {invoice_id}).toString();
}

}  // namespace nuvra
