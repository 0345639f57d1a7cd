#pragma once

// The return of a whole invoice, and the seller of an invoice, found by the invoice's id.

#include <QString>
#include <stdexcept>

#include "pos/logic/sale_service.h"

namespace nuvra {

class Connection;
class DB;

// The return found no invoice of that id still not returned; nothing was changed.
class InvoiceNotReturnable : public std::runtime_error {
public:
    InvoiceNotReturnable();
};

// Returns the entry's invoice as one transaction on the day `date` ('YYYY-MM-DD'): the day's record
// gets its sales lowered by the entry's net, never below 0, with every other figure as stored (a day
// profit of no value as 0, a missing record as zeros); every item named by one of the entry's lines
// gets the line's quantity back; the invoice of the entry's id is marked returned. Throws
// InvoiceNotReturnable when that invoice is already returned or gone, and any failure of the
// database; either way nothing is changed.
void return_invoice(DB& db, const QString& date, const InvoiceEntry& entry);

// The user name stored with the invoice of that id; empty when there is none.
QString seller_of(Connection& db, qint64 invoice_id);

}  // namespace nuvra
