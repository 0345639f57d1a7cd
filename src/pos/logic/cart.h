#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace nuvra {

class Connection;

// One line of a cart: the item's name, its unit price and the quantity.
struct CartLine {
    QString name;
    double price = 0;
    int qty = 1;

    bool operator==(const CartLine&) const = default;
};

// Item name to its note, in the order the notes were written.
using ItemNotes = std::vector<std::pair<QString, QString>>;

// The stored forms: [["شاي", 500.0, 2]] and {"شاي": "بدون سكر"}, non-ASCII written as it is.
QString cart_json(const std::vector<CartLine>& lines);
QString notes_json(const ItemNotes& notes);

// Keeps an unfinished walk-in cart in app_state for the next run: the lines, the item notes and the
// order type, in one transaction.
void save_unfinished_cart(Connection& db, const std::vector<CartLine>& lines, const ItemNotes& notes,
                          const QString& order_type);

}  // namespace nuvra
