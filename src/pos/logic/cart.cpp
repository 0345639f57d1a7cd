#include "pos/logic/cart.h"

#include "core/database.h"
#include "core/json.h"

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

void save_unfinished_cart(Connection& db, const std::vector<CartLine>& lines, const ItemNotes& notes,
                          const QString& order_type) {
    const QString upsert = QStringLiteral(
        "INSERT INTO app_state(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = "
        "excluded.value");
    Transaction transaction(db);
    db.exec(upsert, {QStringLiteral("unsaved_cart"), cart_json(lines)});
    db.exec(upsert, {QStringLiteral("unsaved_notes"), notes_json(notes)});
    db.exec(upsert, {QStringLiteral("unsaved_order_type"), order_type});
    transaction.commit();
}

}  // namespace nuvra
