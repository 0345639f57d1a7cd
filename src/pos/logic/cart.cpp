/*
 * Edits and totals a cart held in the caller's lists, and turns it into JSON text and back so that
 * it can outlast a run. Lines and notes are separate lists tied only by item name, so removing a
 * line has to drop its note too. Saving writes three app_state rows together; reading them back
 * gives no value when there is no cart but throws when the text is damaged.
 */
#include "pos/logic/cart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/database.h"
#include "core/json.h"
#include "core/textforms.h"
#include "pos/logic/order_types.h"
#include "pos/logic/stored_json.h"

namespace nuvra {

namespace {

// Saving, reading and forgetting must agree on these keys; a changed key leaves carts stored under
// the old one unfound.
const QString UNSAVED_CART = QStringLiteral("unsaved_cart");
const QString UNSAVED_NOTES = QStringLiteral("unsaved_notes");
const QString UNSAVED_ORDER_TYPE = QStringLiteral("unsaved_order_type");

// A parsed number is held either as qint64 or as double, so a price is accepted in both forms: 500
// and 500.0 read alike.
std::optional<double> number_of(const Json& value) {
    if (const auto* whole = std::get_if<qint64>(&value.value())) {
        return static_cast<double>(*whole);
    }
    if (const auto* real = std::get_if<double>(&value.value())) {
        return *real;
    }
    return std::nullopt;
}

// Accepts 2 and 2.0 but refuses 0, 2.5 and NaN, which fails the floor comparison. The upper bound
// is tested before the cast because converting an out-of-range double to int is undefined.
std::optional<int> quantity_of(const Json& value) {
    const std::optional<double> number = number_of(value);
    if (!number || *number < 1 || *number > std::numeric_limits<int>::max() ||
        std::floor(*number) != *number) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

}  // namespace

QString cart_json(const std::vector<CartLine>& lines) {
    Json::Array array;
    array.reserve(lines.size());
    for (const CartLine& line : lines) {
        array.push_back(Json::array({line.name, line.price, line.qty}));
    }
    return to_json(Json(std::move(array)));
}

QString notes_json(const ItemNotes& notes) {
    Json::Object object;
    object.reserve(notes.size());
    for (const auto& [name, note] : notes) {
        object.emplace_back(name, Json(note));
    }
    return to_json(Json(std::move(object)));
}

// All or nothing: a single malformed element discards the whole reading, so a damaged cart never
// comes back with lines silently left out.
std::optional<std::vector<CartLine>> read_cart_json(const QString& text) {
    const std::optional<Json> document = read_stored_json(text);
    if (!document || !document->is_array()) {
        return std::nullopt;
    }
    std::vector<CartLine> lines;
    for (const Json& element : std::get<Json::Array>(document->value())) {
        const auto* parts = std::get_if<Json::Array>(&element.value());
        if (parts == nullptr || parts->size() != 3) {
            return std::nullopt;
        }
        const auto* name = std::get_if<QString>(&(*parts)[0].value());
        const std::optional<double> price = number_of((*parts)[1]);
        const std::optional<int> qty = quantity_of((*parts)[2]);
        if (name == nullptr || !price || !qty) {
            return std::nullopt;
        }
        lines.push_back({*name, *price, *qty});
    }
    return lines;
}

std::optional<ItemNotes> read_notes_json(const QString& text) {
    const std::optional<Json> document = read_stored_json(text);
    if (!document || !document->is_object()) {
        return std::nullopt;
    }
    ItemNotes notes;
    for (const Json::Member& member : std::get<Json::Object>(document->value())) {
        const auto* note = std::get_if<QString>(&member.second.value());
        if (note == nullptr) {
            return std::nullopt;
        }
        notes.emplace_back(member.first, *note);
    }
    return notes;
}

// The pointer refers into the caller's vector and must not be used after lines are added or
// removed.
const CartLine* find_line(const std::vector<CartLine>& lines, const QString& name) {
    const auto found =
        std::find_if(lines.begin(), lines.end(), [&](const CartLine& l) { return l.name == name; });
    return found == lines.end() ? nullptr : &*found;
}

void add_unit(std::vector<CartLine>& lines, const QString& name, double price) {
    for (CartLine& line : lines) {
        if (line.name == name) {
            ++line.qty;
            return;
        }
    }
    lines.push_back({name, price, 1});
}

// A positive quantity for a name that is not in the cart changes nothing; no line is created,
// since no price is known here.
void set_quantity(std::vector<CartLine>& lines, ItemNotes& notes, const QString& name, int qty) {
    if (qty <= 0) {
        remove_line(lines, notes, name);
        return;
    }
    for (CartLine& line : lines) {
        if (line.name == name) {
            line.qty = qty;
        }
    }
}

void remove_line(std::vector<CartLine>& lines, ItemNotes& notes, const QString& name) {
    std::erase_if(lines, [&](const CartLine& line) { return line.name == name; });
    std::erase_if(notes, [&](const auto& note) { return note.first == name; });
}

QString note_of(const ItemNotes& notes, const QString& name) {
    for (const auto& [item, note] : notes) {
        if (item == name) {
            return note;
        }
    }
    return {};
}

void set_note(ItemNotes& notes, const QString& name, const QString& text) {
    const QString note = text.trimmed();
    if (note.isEmpty()) {
        std::erase_if(notes, [&](const auto& entry) { return entry.first == name; });
        return;
    }
    // Rewriting an existing note happens in place, which keeps its position in the stored order; a
    // new name goes to the end.
    for (auto& entry : notes) {
        if (entry.first == name) {
            entry.second = note;
            return;
        }
    }
    notes.emplace_back(name, note);
}

QString items_text(const std::vector<CartLine>& lines) {
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(lines.size()));
    for (const CartLine& line : lines) {
        parts << line.name + QChar(0x00D7) + QString::number(line.qty);
    }
    return parts.join(QStringLiteral("، "));
}

double discount_value(const QString& typed) {
    const double value = read_number(typed, {true, true}).value_or(0.0);
    // The comparison also turns NaN into 0, because NaN is not greater than anything.
    return value > 0 ? value : 0.0;
}

CartTotals cart_totals(const std::vector<CartLine>& lines, const QString& discount_text, DiscountMode mode) {
    CartTotals totals;
    for (const CartLine& line : lines) {
        totals.subtotal += line.price * line.qty;
    }
    const double value = discount_value(discount_text);
    // With a subtotal of 1000, a typed 150 takes off 150 as an amount and leaves 850; as a
    // percentage it is capped at 100, takes off 1000 and leaves 0.
    totals.discount = mode == DiscountMode::Percent ? totals.subtotal * std::min(value, 100.0) / 100.0
                                                    : std::min(value, totals.subtotal);
    totals.net = std::max(totals.subtotal - totals.discount, 0.0);
    return totals;
}

QString keypad_after(const QString& display, const QString& key) {
    if (key == QStringLiteral("⌫")) {
        return display.left(display.size() - 1);
    }
    // Other keys, and digits beyond the limit, leave the display as it was. Nine digits reach at
    // most 999999999, which fits an int, so keypad_quantity cannot overflow on a display built
    // here.
    if (key.size() == 1 && key.at(0) >= QLatin1Char('0') && key.at(0) <= QLatin1Char('9') &&
        display.size() < KEYPAD_DIGITS) {
        return display + key;
    }
    return display;
}

int keypad_quantity(const QString& display) {
    return display.isEmpty() ? 0 : display.toInt();
}

void save_unfinished_cart(Connection& db, const std::vector<CartLine>& lines, const ItemNotes& notes,
                          const QString& order_type) {
    // The conflict clause relies on key being unique in app_state; a second save then overwrites
    // the rows of the first.
    const QString upsert = QStringLiteral(
        "INSERT INTO app_state(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = "
        "excluded.value");
    // The three rows belong to one cart; written separately, an interruption could pair new lines
    // with old notes.
    Transaction transaction(db);
    db.exec(upsert, {UNSAVED_CART, cart_json(lines)});
    db.exec(upsert, {UNSAVED_NOTES, notes_json(notes)});
    db.exec(upsert, {UNSAVED_ORDER_TYPE, order_type});
    transaction.commit();
}

std::optional<UnfinishedCart> read_unfinished_cart(Connection& db) {
    // Keeps "no value" apart from a stored empty text. For the cart and the notes both count as
    // empty, but the order type falls back to ORDER_HALL only when there is no value.
    const auto kept = [&db](const QString& key) -> std::optional<QString> {
        const QVariant value = db.scalar(QStringLiteral("SELECT value FROM app_state WHERE key = ?"), {key});
        return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
    };
    const QString cart = kept(UNSAVED_CART).value_or(QString());
    // Settles the usual empty forms without parsing; an empty array spelled otherwise, such as one
    // with a blank inside, is caught by the check on the parsed lines.
    if (cart.isEmpty() || cart == QStringLiteral("[]")) {
        return std::nullopt;
    }
    std::optional<std::vector<CartLine>> lines = read_cart_json(cart);
    // Throwing lets the caller tell a damaged cart from an absent one.
    if (!lines) {
        throw std::runtime_error("the kept cart cannot be read");
    }
    if (lines->empty()) {
        return std::nullopt;
    }
    UnfinishedCart found;
    found.lines = std::move(*lines);
    const QString notes = kept(UNSAVED_NOTES).value_or(QString());
    if (!notes.isEmpty()) {
        std::optional<ItemNotes> read = read_notes_json(notes);
        if (!read) {
            throw std::runtime_error("the kept notes cannot be read");
        }
        found.notes = std::move(*read);
    }
    found.order_type = kept(UNSAVED_ORDER_TYPE).value_or(ORDER_HALL);
    return found;
}

void forget_unfinished_cart(Connection& db) {
    Transaction transaction(db);
    db.exec(QStringLiteral("DELETE FROM app_state WHERE key IN (?, ?, ?)"),
            {UNSAVED_CART, UNSAVED_NOTES, UNSAVED_ORDER_TYPE});
    transaction.commit();
}

}  // namespace nuvra
