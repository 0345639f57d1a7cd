/*
 * Turns a Json tree into text in one recursive walk. to_json hands the root to a Writer, which
 * picks a write_value overload by the type held in the variant; arrays and objects call write
 * again one level deeper. Everything is appended to the same string, and the JsonStyle decides
 * separators, key order, escaping and indentation. Reals go through real_text, whose exception for
 * a non-finite value passes through to the caller.
 */
#include "json.h"

#include <algorithm>

#include "textforms.h"

namespace nuvra {

// A value that is not an object, null included, is replaced by an empty object first, so its
// former content is lost. An existing key is not looked for: adding it twice keeps and writes both
// members. The returned reference allows chained calls.
Json& Json::add(const QString& key, Json value) {
    if (!is_object()) {
        value_ = Object();
    }
    std::get<Object>(value_).emplace_back(key, std::move(value));
    return *this;
}

namespace json_style {
const JsonStyle& stored() {
    static const JsonStyle style;
    return style;
}
const JsonStyle& canonical() {
    // The fields follow JsonStyle's declaration order, with ascii_only before sort_keys. Swapping
    // the two flags in the struct would still compile and would change this text.
    static const JsonStyle style{QStringLiteral(","), QStringLiteral(":"), false, true, -1, {}};
    return style;
}
const JsonStyle& request() {
    static const JsonStyle style{QStringLiteral(", "), QStringLiteral(": "), true, false, -1, {}};
    return style;
}
const JsonStyle& file() {
    static const JsonStyle style{QStringLiteral(","),   QStringLiteral(": "), false, false, 2,
                                 QStringLiteral("\r\n")};
    return style;
}
}  // namespace json_style

namespace {

// The continue statements in the switch move on to the next character of the loop, so only
// characters without a short escape reach the test below it.
void write_string(const QString& text, bool ascii_only, QString& out) {
    out += QLatin1Char('"');
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        switch (u) {
            case '"':
                out += QStringLiteral("\\\"");
                continue;
            case '\\':
                out += QStringLiteral("\\\\");
                continue;
            case '\b':
                out += QStringLiteral("\\b");
                continue;
            case '\f':
                out += QStringLiteral("\\f");
                continue;
            case '\n':
                out += QStringLiteral("\\n");
                continue;
            case '\r':
                out += QStringLiteral("\\r");
                continue;
            case '\t':
                out += QStringLiteral("\\t");
                continue;
            default:
                break;
        }
        if (u < 0x20 || (ascii_only && u > 0x7e)) {
            // A character beyond U+FFFF is already a surrogate pair in UTF-16, escaped unit by unit.
            out += QStringLiteral("\\u%1").arg(static_cast<uint>(u), 4, 16, QLatin1Char('0'));
        } else {
            out += ch;
        }
    }
    out += QLatin1Char('"');
}

// Comparing QStrings directly would go by UTF-16 units and order some keys differently: U+1F600
// starts with the unit 0xD83D and would sort before U+FF5E, although its code point is higher.
bool code_point_less(const QString& a, const QString& b) {
    const QList<uint> ua = a.toUcs4();
    const QList<uint> ub = b.toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

// Keeps a reference to the style, which must outlive the writer. The text grows in out, and level
// counts the containers around the value being written.
class Writer {
public:
    // Indented output ends every element line with a bare ",".
    explicit Writer(const JsonStyle& style)
        : style_(style), item_separator_(style.indent >= 0 ? QStringLiteral(",") : style.item_separator) {}

    void write(const Json& json, int level) {
        std::visit([&](const auto& v) { write_value(v, level); }, json.value());
    }

    QString out;

private:
    void write_value(std::monostate, int) { out += QStringLiteral("null"); }
    void write_value(bool v, int) { out += v ? QStringLiteral("true") : QStringLiteral("false"); }
    void write_value(qint64 v, int) { out += QString::number(v); }
    void write_value(double v, int) { out += real_text(v); }
    void write_value(const QString& v, int) { write_string(v, style_.ascii_only, out); }

    void write_value(const Json::Array& items, int level) {
        if (items.empty()) {
            out += QStringLiteral("[]");
            return;
        }
        out += QLatin1Char('[');
        for (size_t i = 0; i < items.size(); ++i) {
            separate(i, level + 1);
            write(items[i], level + 1);
        }
        close_block(level);
        out += QLatin1Char(']');
    }

    void write_value(const Json::Object& members, int level) {
        if (members.empty()) {
            out += QStringLiteral("{}");
            return;
        }
        // Sorting pointers leaves the const value untouched and copies no members. The stable sort
        // keeps members with equal keys in insertion order.
        std::vector<const Json::Member*> order;
        order.reserve(members.size());
        for (const auto& member : members) {
            order.push_back(&member);
        }
        if (style_.sort_keys) {
            std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
                return code_point_less(a->first, b->first);
            });
        }
        out += QLatin1Char('{');
        for (size_t i = 0; i < order.size(); ++i) {
            separate(i, level + 1);
            write_string(order[i]->first, style_.ascii_only, out);
            out += style_.key_separator;
            write(order[i]->second, level + 1);
        }
        close_block(level);
        out += QLatin1Char('}');
    }

    // Runs before each element, so no separator follows the last one. With an indent of 2, the
    // second element of the outermost array gets a comma, a line end and two blanks.
    void separate(size_t index, int level) {
        if (index > 0) {
            out += item_separator_;
        }
        if (style_.indent >= 0) {
            out += style_.line_end;
            out += QString(level * style_.indent, QLatin1Char(' '));
        }
    }

    // Puts the closing bracket on its own line at the container's level. Empty containers return
    // earlier and stay on one line as [] or {}.
    void close_block(int level) {
        if (style_.indent >= 0) {
            out += style_.line_end;
            out += QString(level * style_.indent, QLatin1Char(' '));
        }
    }

    const JsonStyle& style_;
    QString item_separator_;
};

}  // namespace

QString to_json(const Json& value, const JsonStyle& style) {
    Writer writer(style);
    writer.write(value, 0);
    return writer.out;
}

}  // namespace nuvra
