#pragma once

#include <QString>
#include <initializer_list>
#include <utility>
#include <variant>
#include <vector>

namespace nuvra {

// A JSON value whose objects keep their members in insertion order (Qt's own JSON classes sort keys
// and write 1500.0 as 1500, which the stored forms cannot accept).
class Json {
public:
    using Array = std::vector<Json>;
    using Member = std::pair<QString, Json>;
    using Object = std::vector<Member>;

    Json() = default;  // null
    Json(std::nullptr_t) {}
    Json(bool value) : value_(value) {}
    Json(int value) : value_(static_cast<qint64>(value)) {}
    Json(qint64 value) : value_(value) {}
    Json(double value) : value_(value) {}
    Json(const QString& value) : value_(value) {}
    Json(const char* value) : value_(QString::fromUtf8(value)) {}
    Json(Array value) : value_(std::move(value)) {}
    Json(Object value) : value_(std::move(value)) {}

    static Json array(std::initializer_list<Json> items) { return Json(Array(items)); }
    static Json object(std::initializer_list<Member> members) { return Json(Object(members)); }

    // Appends a member to an object value.
    Json& add(const QString& key, Json value);

    bool is_null() const { return std::holds_alternative<std::monostate>(value_); }
    bool is_object() const { return std::holds_alternative<Object>(value_); }
    bool is_array() const { return std::holds_alternative<Array>(value_); }

    using Value = std::variant<std::monostate, bool, qint64, double, QString, Array, Object>;
    const Value& value() const { return value_; }

private:
    Value value_;
};

struct JsonStyle {
    QString item_separator = QStringLiteral(", ");
    QString key_separator = QStringLiteral(": ");
    bool ascii_only = false;  // every non-ASCII character as \u escapes (surrogate pairs beyond U+FFFF)
    bool sort_keys = false;   // object keys in code-point order
    int indent = -1;          // blanks per level; -1 writes everything on one line
    QString line_end = QStringLiteral("\n");
};

namespace json_style {
// Stored forms (cart lines, notes, chat history): ", " and ": ", non-ASCII as it is.
const JsonStyle& stored();
// Canonical text for checksums: no blanks, keys sorted by code point, non-ASCII as it is.
const JsonStyle& canonical();
// Request bodies for outside services: ", " and ": ", every non-ASCII character escaped.
const JsonStyle& request();
// Files for other programs: two blanks of indent per level, ": ", CR LF line ends, no final line end.
const JsonStyle& file();
}  // namespace json_style

// Writes the value in the style. Reals take the stored real form (500.0, 1e+16); a real that is not
// finite throws std::invalid_argument.
QString to_json(const Json& value, const JsonStyle& style = json_style::stored());

}  // namespace nuvra
