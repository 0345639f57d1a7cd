/*
 * Takes a sale back out of the day's record and the stock, and finds who made it. The three writes
 * of a return stand or fall together, because the only commit comes after the last of them.
 */
#include "pos/logic/return_service.h"

#include "core/database.h"
#include "ledger/logic/day_records.h"

namespace nuvra {

InvoiceNotReturnable::InvoiceNotReturnable() : std::runtime_error("الفاتورة مُرجَعة من قبل أو لم تعد موجودة") {}

void return_invoice(DB& db, const QString& date, const InvoiceEntry& entry) {
    Transaction transaction(db);

    take_return_off_day(db, date, entry.net);

    for (const CartLine& line : entry.lines) {
        db.exec(QStringLiteral("UPDATE items SET quantity = quantity + ? WHERE name = ?"),
                {line.qty, line.name});
    }

    // The update's own count is the test: 1 for an invoice still open, 0 for one already marked. A
    // second return therefore throws here, before the commit, and its day and stock changes are
    // not kept.
    const int marked =
        db.exec(QStringLiteral("UPDATE invoices SET returned = 1 WHERE id = ? AND returned = 0"), {entry.id});
    if (marked == 0) {
        throw InvoiceNotReturnable();
    }
    transaction.commit();
}

QString seller_of(Connection& db, qint64 invoice_id) {
    return db.scalar(QStringLiteral("SELECT username FROM invoices WHERE id = ?"), {invoice_id}).toString();
}

}  // namespace nuvra
