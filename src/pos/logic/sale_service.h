#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "pos/logic/cart.h"

namespace nuvra {

class Connection;

// A sale as the checkout posts it.
struct Sale {
    std::vector<CartLine> lines;
    double net = 0;       // after the discount, unrounded
    double discount = 0;  // the discount amount, unrounded
    QString username;     // '' when nobody is signed in
    QString order_type;
    // The one reading of the clock the sale's date, time and day record come from.
    QDateTime at;
    // The hall table whose order the sale posts; none for a walk-in sale.
    std::optional<qint64> table_id;
};

// The date and time texts of a sale: 'YYYY-MM-DD' and 'HH:MM:SS'.
QString sale_date_text(const QDateTime& at);
QString sale_time_text(const QDateTime& at);

// Posts the sale as one transaction: today's day record gets its sales raised by the net (or is
// inserted with its year, month and day, the sales and zeros, leaving the invoice count at its
// default and the day profit empty); one invoices row; per line, the stock of every item of that
// name lowered by the quantity but never below 0, and one sale_items row (its cost from the first
// item of that name, its item id and identity only when exactly one item has that name); and what the
// sale consumes: its hall table freed (no order, no notes, 'free'), or for a walk-in sale the cart
// kept in app_state emptied. Returns the invoice's id. A failure throws and leaves every table as it
// was.
qint64 post_sale(Connection& db, const Sale& sale);

// The cost of the first item of that name; 0 when there is none.
double _get_item_cost(Connection& db, const QString& item_name);

// The invoices of that date, returned ones included.
int invoice_count_on(Connection& db, const QString& date);

// One entry of the cashier's list of today's invoices.
struct InvoiceEntry {
    qint64 id = 0;  // the invoices row
    QString time;   // 'HH:MM:SS'
    QString items_txt;
    double net = 0;  // minus its absolute value once the invoice has been returned
    std::vector<CartLine> lines;
    double discount = 0;
    bool returned = false;  // also for a returned invoice whose net was 0
};

// The entries of the invoices of that date in posting order; lines that cannot be read are none.
std::vector<InvoiceEntry> invoices_of_day(Connection& db, const QString& date);

}  // namespace nuvra
