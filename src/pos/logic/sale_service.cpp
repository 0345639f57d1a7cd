/*
 * Posts sales and reads the invoices of a day back. One transaction spans the day record, the
 * invoice, the stock and the sale lines, and the id of the new invoices row ties the sale_items
 * rows to it. The cart is stored with the invoice as readable text and as JSON, and the JSON is
 * what the day's list rebuilds its lines from. Invoices are looked up by their date text, so
 * writers and readers must keep to one format.
 */
#include "pos/logic/sale_service.h"

#include <cmath>

#include "core/database.h"
#include "ledger/logic/day_records.h"
#include "pos/logic/hall_tables.h"

namespace nuvra {

QString sale_date_text(const QDateTime& at) {
    return at.date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString sale_time_text(const QDateTime& at) {
    return at.time().toString(QStringLiteral("HH:mm:ss"));
}

qint64 post_sale(Connection& db, const Sale& sale) {
    const QString date = sale_date_text(sale.at);
    const QString time = sale_time_text(sale.at);
    Transaction transaction(db);

    add_sale_to_day(db, sale.at.date(), sale.net);

    db.exec(QStringLiteral("INSERT INTO invoices(inv_date, inv_time, items_txt, net, discount, username, "
                           "items_json, order_type) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"),
            {date, time, items_text(sale.lines), sale.net, sale.discount, sale.username,
             cart_json(sale.lines), sale.order_type});
    // Read before the loop, because each sale_items insert would move the last inserted id on.
    const qint64 invoice_id = db.last_insert_id();

    for (const CartLine& line : sale.lines) {
        // With 2 in stock, a sale of 5 leaves 0, not -3.
        db.exec(QStringLiteral("UPDATE items SET quantity = MAX(0, quantity - ?) WHERE name = ?"),
                {line.qty, line.name});
        // Two rows are enough to tell none, one and several apart. For a name shared by items 4
        // and 9, the cost comes from item 4, while the line gets a null item id and an empty
        // identity.
        const Rows items = db.query(
            QStringLiteral("SELECT id, item_uid, cost FROM items WHERE name = ? ORDER BY id LIMIT 2"),
            {line.name});
        const double cost = items.empty() ? 0.0 : items.front().real(QStringLiteral("cost"));
        const bool unique = items.size() == 1;
        db.exec(QStringLiteral("INSERT INTO sale_items(item_name, qty, unit_price, unit_cost, sale_date, "
                               "invoice_id, item_id, item_uid) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"),
                {line.name, line.qty, line.price, cost, date, invoice_id,
                 unique ? items.front()[QStringLiteral("id")] : QVariant(),
                 unique ? items.front().text(QStringLiteral("item_uid")) : QString()});
    }

    // A table's sale leaves the walk-in cart alone. The check for app_state lets a walk-in sale
    // post on a database without that table.
    if (sale.table_id) {
        free_hall_table(db, *sale.table_id);
    } else if (db.table_exists(QStringLiteral("app_state"))) {
        forget_unfinished_cart(db);
    }

    transaction.commit();
    return invoice_id;
}

// Ordered by id as in post_sale, so both take the cost from the same item when several share a
// name.
double _get_item_cost(Connection& db, const QString& item_name) {
    return db.scalar(QStringLiteral("SELECT cost FROM items WHERE name = ? ORDER BY id LIMIT 1"), {item_name})
        .toDouble();
}

int invoice_count_on(Connection& db, const QString& date) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) AS n FROM invoices WHERE inv_date = ?"), {date}).toInt();
}

std::vector<InvoiceEntry> invoices_of_day(Connection& db, const QString& date) {
    std::vector<InvoiceEntry> entries;
    const Rows rows =
        db.query(QStringLiteral("SELECT id, inv_time, items_txt, net, discount, items_json, returned "
                                "FROM invoices WHERE inv_date = ? ORDER BY id"),
                 {date});
    for (const Row& row : rows) {
        InvoiceEntry entry;
        entry.id = row.integer(QStringLiteral("id"));
        entry.time = row.text(QStringLiteral("inv_time"));
        entry.items_txt = row.text(QStringLiteral("items_txt"));
        entry.returned = row.integer(QStringLiteral("returned")) == 1;
        const double net = row.real(QStringLiteral("net"));
        // A returned invoice of 50 is listed as -50; going through the absolute value keeps a net
        // stored as -50 from turning positive.
        entry.net = entry.returned ? -std::abs(net) : net;
        const QString stored = row.text(QStringLiteral("items_json"));
        // An empty text is read as an empty list. Text that cannot be read costs the entry its
        // lines only; its net, time and discount are still listed.
        entry.lines = read_cart_json(stored.isEmpty() ? QStringLiteral("[]") : stored)
                          .value_or(std::vector<CartLine>{});
        entry.discount = row.real(QStringLiteral("discount"));
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace nuvra
