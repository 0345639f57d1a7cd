#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "pos/logic/cart_values.h"

namespace nuvra {

class Connection;

// The stored forms: [["شاي", 500.0, 2]] and {"شاي": "بدون سكر"}, non-ASCII written as it is.
QString cart_json(const std::vector<CartLine>& lines);
QString notes_json(const ItemNotes& notes);

// The stored forms read back. No value when the text is not valid JSON or holds anything else than
// the form: an array of [text, number, whole number of at least 1], an object of texts. A notes
// object keeps its stored order.
std::optional<std::vector<CartLine>> read_cart_json(const QString& text);
std::optional<ItemNotes> read_notes_json(const QString& text);

// ---- the cart as the cashier builds it

// The line of that name, or null.
const CartLine* find_line(const std::vector<CartLine>& lines, const QString& name);
// One more unit: the line of that name rises by one at its own price, else (name, price, 1) is
// appended.
void add_unit(std::vector<CartLine>& lines, const QString& name, double price);
// The line of that name takes the quantity; 0 or less removes the line and its note.
void set_quantity(std::vector<CartLine>& lines, ItemNotes& notes, const QString& name, int qty);
// Removes the line of that name and its note.
void remove_line(std::vector<CartLine>& lines, ItemNotes& notes, const QString& name);

// The note of that name, empty when there is none.
QString note_of(const ItemNotes& notes, const QString& name);
// The note of that name becomes the text without blanks at both ends; an empty text removes it.
void set_note(ItemNotes& notes, const QString& name, const QString& text);

// Name "×" quantity per line, joined by "، ": "شاي×2، قهوة×1".
QString items_text(const std::vector<CartLine>& lines);

// ---- totals

enum class DiscountMode { Amount, Percent };

struct CartTotals {
    double subtotal = 0;
    double discount = 0;
    double net = 0;
};

// The typed discount: commas removed, blanks ignored, any decimal digits; empty, unreadable or
// negative text counts as 0.
double discount_value(const QString& typed);
// Subtotal, discount (a percentage up to 100, or an amount up to the subtotal) and net, unrounded.
CartTotals cart_totals(const std::vector<CartLine>& lines, const QString& discount_text, DiscountMode mode);

// ---- the quantity keypad

inline constexpr int KEYPAD_DIGITS = 9;
// The display after a key: a digit is appended while the display holds fewer than nine, "⌫" removes
// the last character.
QString keypad_after(const QString& display, const QString& key);
// The display as a whole number; 0 when empty.
int keypad_quantity(const QString& display);

// ---- the unfinished walk-in cart kept in app_state between runs

// Keeps an unfinished walk-in cart in app_state for the next run: the lines, the item notes and the
// order type, in one transaction.
void save_unfinished_cart(Connection& db, const std::vector<CartLine>& lines, const ItemNotes& notes,
                          const QString& order_type);

struct UnfinishedCart {
    std::vector<CartLine> lines;
    ItemNotes notes;
    QString order_type;
};

// The cart kept by the last run; no value when none is kept (missing, empty, "[]" or no lines).
// Throws std::runtime_error for a kept form that cannot be read, DbError for the database.
std::optional<UnfinishedCart> read_unfinished_cart(Connection& db);
// Deletes the three kept rows, so that the cart is offered once.
void forget_unfinished_cart(Connection& db);

}  // namespace nuvra
