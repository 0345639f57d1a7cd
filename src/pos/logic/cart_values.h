#pragma once

// The cart's values as other subsystems see them (a receipt request carries them), without the
// cart's stored forms and rules.

#include <QString>
#include <utility>
#include <vector>

namespace nuvra {

// One line of a cart: the item's name, its unit price and the quantity.
struct CartLine {
    QString name;
    double price = 0;
    int qty = 1;

    bool operator==(const CartLine&) const = default;
};

// Item name to its note, in the order the notes were written; one note per name.
using ItemNotes = std::vector<std::pair<QString, QString>>;

}  // namespace nuvra
