/*
 * Writes a cart and its item notes as JSON text: each cart line is an array of name, price and
 * quantity, identified by position, and the notes form one object keyed by name.
 */
#include "cart.h"

#include "json.h"

namespace nuvra {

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

}  // namespace nuvra
