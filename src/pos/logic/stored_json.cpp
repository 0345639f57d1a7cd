/*
 * Parses stored JSON text into a Json value by recursive descent, or gives nothing if any part is
 * malformed. A Reader walks the text once with a single position: read_value looks at the next
 * character and hands over to the object, array, string, word or number reader, and the first two
 * call it again for their contents. A failure travels up as an empty optional to document, so no
 * partial value gets out.
 */
#include "pos/logic/stored_json.h"

#include <cmath>

namespace nuvra {

namespace {

// Nesting beyond this depth is refused rather than followed down the stack.
constexpr int MAX_DEPTH = 64;

// One Reader serves one parse: at_ only moves forward and is not restored after a failure. That
// does no harm, because each failed read ends the whole parse.
class Reader {
public:
    explicit Reader(const QString& text) : text_(text) {}

    std::optional<Json> document() {
        std::optional<Json> value = read_value(0);
        skip_blanks();
        // The whole text must be used up, so a valid value followed by anything but blanks is
        // refused, as in "{} x".
        if (!value || at_ != text_.size()) {
            return std::nullopt;
        }
        return value;
    }

private:
    bool done() const { return at_ >= text_.size(); }
    // The end of the text reads as U+0000, the same as a real U+0000 in it. Where the difference
    // matters, done() must be asked as well.
    char16_t peek() const { return done() ? u'\0' : text_.at(at_).unicode(); }

    void skip_blanks() {
        while (!done()) {
            const char16_t c = peek();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') {
                return;
            }
            ++at_;
        }
    }

    bool take(char16_t expected) {
        // A mismatch leaves the position alone, so callers can try one character and then another.
        // The done() test keeps at_ from moving past the end.
        if (peek() != expected || done()) {
            return false;
        }
        ++at_;
        return true;
    }

    bool take_word(const char* word) {
        const QString expected = QString::fromLatin1(word);
        // mid returns a shorter text near the end, which then fails the comparison. Letters after
        // the word are not checked here: in "truex" the x is refused by whoever expects a
        // separator or the end.
        if (text_.mid(at_, expected.size()) != expected) {
            return false;
        }
        at_ += expected.size();
        return true;
    }

    std::optional<Json> read_value(int depth) {
        // The outermost value has depth 0. So 65 nested arrays are read when the innermost is
        // empty, but a single number inside that one would be at depth 65 and is refused.
        if (depth > MAX_DEPTH) {
            return std::nullopt;
        }
        skip_blanks();
        switch (peek()) {
            case u'{':
                return read_object(depth);
            case u'[':
                return read_array(depth);
            case u'"': {
                std::optional<QString> text = read_string();
                return text ? std::optional<Json>(Json(*text)) : std::nullopt;
            }
            case u't':
                return take_word("true") ? std::optional<Json>(Json(true)) : std::nullopt;
            case u'f':
                return take_word("false") ? std::optional<Json>(Json(false)) : std::nullopt;
            case u'n':
                return take_word("null") ? std::optional<Json>(Json()) : std::nullopt;
            default:
                // Other characters, and the end of the text, land here too; read_number refuses
                // whatever does not start a number.
                return read_number();
        }
    }

    std::optional<Json> read_object(int depth) {
        // read_value has already seen the brace, so it is stepped over without a test.
        ++at_;  // {
        Json::Object members;
        skip_blanks();
        if (take(u'}')) {
            return Json(std::move(members));
        }
        while (true) {
            skip_blanks();
            // A key is required after each comma as well, so a trailing comma as in {"a":1,} is
            // refused.
            if (peek() != u'"') {
                return std::nullopt;
            }
            std::optional<QString> key = read_string();
            skip_blanks();
            if (!key || !take(u':')) {
                return std::nullopt;
            }
            std::optional<Json> value = read_value(depth + 1);
            if (!value) {
                return std::nullopt;
            }
            // A repeated key keeps its first place but takes the last value: {"a":1,"b":2,"a":3}
            // gives a = 3, then b = 2.
            bool replaced = false;
            for (Json::Member& member : members) {
                if (member.first == *key) {
                    member.second = std::move(*value);
                    replaced = true;
                    break;
                }
            }
            if (!replaced) {
                members.emplace_back(std::move(*key), std::move(*value));
            }
            skip_blanks();
            if (take(u'}')) {
                return Json(std::move(members));
            }
            if (!take(u',')) {
                return std::nullopt;
            }
        }
    }

    std::optional<Json> read_array(int depth) {
        ++at_;  // [
        Json::Array items;
        skip_blanks();
        if (take(u']')) {
            return Json(std::move(items));
        }
        while (true) {
            // After a comma a closing bracket is not accepted: in [1,] it reaches read_number,
            // which refuses it.
            std::optional<Json> value = read_value(depth + 1);
            if (!value) {
                return std::nullopt;
            }
            items.push_back(std::move(*value));
            skip_blanks();
            if (take(u']')) {
                return Json(std::move(items));
            }
            if (!take(u',')) {
                return std::nullopt;
            }
        }
    }

    std::optional<char16_t> read_hex4() {
        // One check covers all four digits, so the loop can read without testing for the end.
        if (at_ + 4 > text_.size()) {
            return std::nullopt;
        }
        char16_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char16_t c = text_.at(at_++).unicode();
            // Each digit moves the earlier ones up four bits: 0041 grows through 0, 0 and 4 to
            // 0x41, the letter A.
            unit = static_cast<char16_t>(unit << 4);
            if (c >= u'0' && c <= u'9') {
                unit = static_cast<char16_t>(unit | (c - u'0'));
            } else if (c >= u'a' && c <= u'f') {
                unit = static_cast<char16_t>(unit | (c - u'a' + 10));
            } else if (c >= u'A' && c <= u'F') {
                unit = static_cast<char16_t>(unit | (c - u'A' + 10));
            } else {
                return std::nullopt;
            }
        }
        return unit;
    }

    // A string; \u escapes are taken unit by unit, so a pair of escaped surrogates makes one
    // character beyond U+FFFF, as the writer put it.
    std::optional<QString> read_string() {
        // Callers have checked that the position is on the opening quote.
        ++at_;  // "
        QString out;
        while (!done()) {
            const char16_t c = text_.at(at_++).unicode();
            if (c == u'"') {
                return out;
            }
            // Raw control characters are refused; a line break inside a string has to be written
            // as an escape.
            if (c < 0x20) {
                return std::nullopt;
            }
            if (c != u'\\') {
                out += QChar(c);
                continue;
            }
            if (done()) {
                return std::nullopt;
            }
            const char16_t escaped = text_.at(at_++).unicode();
            switch (escaped) {
                case u'"':
                    out += QLatin1Char('"');
                    break;
                case u'\\':
                    out += QLatin1Char('\\');
                    break;
                case u'/':
                    out += QLatin1Char('/');
                    break;
                case u'b':
                    out += QLatin1Char('\b');
                    break;
                case u'f':
                    out += QLatin1Char('\f');
                    break;
                case u'n':
                    out += QLatin1Char('\n');
                    break;
                case u'r':
                    out += QLatin1Char('\r');
                    break;
                case u't':
                    out += QLatin1Char('\t');
                    break;
                case u'u': {
                    const std::optional<char16_t> unit = read_hex4();
                    if (!unit) {
                        return std::nullopt;
                    }
                    // The unit is added unchecked, so a surrogate without its partner stays in the
                    // text as it stands.
                    out += QChar(*unit);
                    break;
                }
                default:
                    return std::nullopt;
            }
        }
        // The text ended before a closing quote.
        return std::nullopt;
    }

    // Checks the JSON number form by hand first, because the conversion functions accept more than
    // JSON allows. whole stays true only without a fraction or exponent, and it decides between an
    // integer and a double.
    std::optional<Json> read_number() {
        const qsizetype start = at_;
        bool whole = true;
        take(u'-');
        // In "01" only the 0 is taken; the 1 is left over and fails at the caller's next check.
        if (take(u'0')) {
            // A leading zero stands alone.
        } else if (peek() >= u'1' && peek() <= u'9') {
            while (peek() >= u'0' && peek() <= u'9' && !done()) {
                ++at_;
            }
        } else {
            return std::nullopt;
        }
        if (take(u'.')) {
            whole = false;
            // At least one digit must follow the point, so "1." is refused.
            if (!(peek() >= u'0' && peek() <= u'9') || done()) {
                return std::nullopt;
            }
            while (peek() >= u'0' && peek() <= u'9' && !done()) {
                ++at_;
            }
        }
        if (peek() == u'e' || peek() == u'E') {
            whole = false;
            ++at_;
            // At most one sign is taken: after a plus, a minus is no digit and fails below.
            if (!take(u'+')) {
                take(u'-');
            }
            if (!(peek() >= u'0' && peek() <= u'9') || done()) {
                return std::nullopt;
            }
            while (peek() >= u'0' && peek() <= u'9' && !done()) {
                ++at_;
            }
        }
        // Qt's own readers, which ignore the process locale's decimal sign.
        const QStringView token = QStringView(text_).mid(start, at_ - start);
        if (whole) {
            bool ok = false;
            const qint64 value = token.toLongLong(&ok);
            // A whole number outside the qint64 range is not refused but falls through to a
            // double: 9223372036854775808 is one too large and becomes about 9.22e18.
            if (ok) {
                return Json(value);
            }
        }
        bool ok = false;
        const double value = token.toDouble(&ok);
        // A number too large for a double, such as 1e999, is refused instead of being stored as
        // infinity.
        if (!ok || !std::isfinite(value)) {
            return std::nullopt;
        }
        return Json(value);
    }

    // This is a reference, not a copy, so the text must outlive the Reader. In read_stored_json
    // the Reader is a temporary that ends before the caller's text can.
    const QString& text_;
    qsizetype at_ = 0;
};

}  // namespace

std::optional<Json> read_stored_json(const QString& text) {
    return Reader(text).document();
}

}  // namespace nuvra
