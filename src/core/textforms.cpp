/*
 * Converts between numbers, times and text without depending on the process locale. Typed text
 * passes a strict grammar check before strtod_l sees it, and the fmt overloads all end in the one
 * for double, which rounds and groups thousands. real_text serves a different need: it writes the
 * shortest digits that read back as the same double. The remaining functions prepare text for
 * HTML, money, plain whole numbers and right-to-left surroundings.
 */
#include "textforms.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <locale.h>

namespace nuvra {

namespace {

// Digits in ASCII, or an empty string when the text does not follow the decimal number grammar.
std::string ascii_number(const QString& raw, bool remove_commas) {
    const QString text = raw.trimmed();
    std::string out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        // Decimal digits of any script are accepted, so an Arabic-Indic three becomes '3'. Other
        // characters beyond ASCII reject the whole text.
        if (ch.isDigit()) {
            out.push_back(static_cast<char>('0' + ch.digitValue()));
        } else if (ch == QLatin1Char(',') && remove_commas) {
            // Commas are dropped wherever they stand, without checking groups: "1,2,3" reads as
            // 123. When they are not removed, the comma is copied and the grammar below rejects
            // it.
            continue;
        } else if (ch.unicode() < 128) {
            out.push_back(static_cast<char>(ch.unicode()));
        } else {
            return {};
        }
    }
    // [sign] (digits [. digits] | . digits) [(e|E) [sign] digits]
    size_t i = 0;
    const auto digits = [&] {
        const size_t start = i;
        while (i < out.size() && out[i] >= '0' && out[i] <= '9') {
            ++i;
        }
        return i - start;
    };
    if (i < out.size() && (out[i] == '+' || out[i] == '-')) {
        ++i;
    }
    size_t mantissa = digits();
    if (i < out.size() && out[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." does not.
    if (mantissa == 0) {
        return {};
    }
    if (i < out.size() && (out[i] == 'e' || out[i] == 'E')) {
        ++i;
        if (i < out.size() && (out[i] == '+' || out[i] == '-')) {
            ++i;
        }
        if (digits() == 0) {
            return {};
        }
    }
    // Anything left over makes the text invalid. This also keeps out forms strtod would accept,
    // such as "inf", "nan" and hexadecimal.
    return i == out.size() ? out : std::string();
}

// Expects non-empty fixed notation. For "-1234567.50" start is 1 and point is 8, giving 7 integer
// digits; commas go before k = 1 and k = 4, where 6 and 3 digits remain, and the result is
// "-1,234,567.50".
QString group_thousands(const std::string& fixed) {
    size_t start = (fixed[0] == '-') ? 1 : 0;
    size_t point = fixed.find('.');
    if (point == std::string::npos) {
        point = fixed.size();
    }
    std::string out = fixed.substr(0, start);
    const size_t int_digits = point - start;
    for (size_t k = 0; k < int_digits; ++k) {
        if (k > 0 && (int_digits - k) % 3 == 0) {
            out.push_back(',');
        }
        out.push_back(fixed[start + k]);
    }
    out.append(fixed, point, std::string::npos);
    return QString::fromLatin1(out.c_str());
}

}  // namespace

std::optional<double> read_number(const QString& text, NumberReading how) {
    if (how.empty_is_zero && text.trimmed().isEmpty()) {
        return 0.0;
    }
    const std::string number = ascii_number(text, how.remove_commas);
    if (number.empty()) {
        return std::nullopt;
    }
    // strtod in the C locale: a too-small value comes back as 0 or a subnormal, a too-large one as inf.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const double value = strtod_l(number.c_str(), nullptr, c_locale);
    // An overflow to infinity counts as unreadable. With the money option, a value exactly at the
    // limit in either direction still passes.
    if (!std::isfinite(value) || (how.money && std::abs(value) > MONEY_LIMIT)) {
        return std::nullopt;
    }
    return value;
}

QString fmt(double value, int decimals) {
    if (!std::isfinite(value)) {
        return NO_NUMBER;
    }
    decimals = std::max(decimals, 0);
    // to_chars rounds the exact binary value to the nearest, ties to even, and knows no locale.
    // A double has at most 309 integer digits.
    std::vector<char> buffer(static_cast<size_t>(decimals) + 320);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    return group_thousands(std::string(buffer.data(), result.ptr));
}

QString fmt(std::optional<double> value, int decimals) {
    return value ? fmt(*value, decimals) : NO_NUMBER;
}

QString fmt(const QString& text, int decimals) {
    return fmt(read_number(text), decimals);
}

QString fmt(const char* text, int decimals) {
    return fmt(QString::fromUtf8(text), decimals);
}

// Bool counts as an integer here; callers that want numbers alone must exclude it, as fmt does.
bool holds_integer(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

bool holds_real(const QVariant& value) {
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// Numbers are formatted directly and strings are parsed first. Everything else, including bool and
// the invalid QVariant of a NULL column, gives NO_NUMBER.
QString fmt(const QVariant& value, int decimals) {
    if ((holds_integer(value) && value.typeId() != QMetaType::Bool) || holds_real(value)) {
        return fmt(value.toDouble(), decimals);
    }
    if (value.typeId() == QMetaType::QString) {
        return fmt(value.toString(), decimals);
    }
    return NO_NUMBER;
}

QString real_text(double value) {
    if (!std::isfinite(value)) {
        throw std::invalid_argument("not a finite number");
    }
    char buffer[64];
    // Without a precision argument, to_chars gives the fewest digits that restore the exact value.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string sci(buffer, result.ptr);
    // sci is "[-]d[.ddd]e±XX": split into sign, significant digits and exponent.
    std::string sign;
    if (sci[0] == '-') {
        sign = "-";
        sci.erase(0, 1);
    }
    const size_t e = sci.find('e');
    std::string digits = sci.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::stoi(sci.substr(e + 1));
    // For 1500 the text is "1.5e+03": digits "15", exponent 3, point 4.
    const int point = exponent + 1;  // position of the decimal point after the leading digit
    std::string out;
    // Exponent form starts at 1e16 (point 17, "1e+16") and below 0.0001: 0.00012 has point -3 and
    // stays plain, while 0.000012 has point -4 and becomes "1.2e-05".
    if (value != 0.0 && (point > 16 || point < -3)) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) {
            out += "." + digits.substr(1);
        }
        char exp_text[16];
        std::snprintf(exp_text, sizeof exp_text, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += exp_text;
    } else if (point <= 0) {
        // With point -3 and digits "12", three zeros are inserted: "0.00012".
        out = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    } else if (static_cast<size_t>(point) >= digits.size()) {
        // Digits "15" with point 4 are padded to "1500", and ".0" keeps the text recognisable as a
        // real.
        out = digits + std::string(static_cast<size_t>(point) - digits.size(), '0') + ".0";
    } else {
        out = digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
    }
    return QString::fromLatin1((sign + out).c_str());
}

QString offset_time_text(const QDateTime& time) {
    const int offset_minutes = time.offsetFromUtc() / 60;
    // The sign is written separately, so hours and minutes are split from the absolute value. An
    // offset of -210 minutes gives "-03:30", and -30 gives "-00:30" with its sign intact.
    const int size = std::abs(offset_minutes);
    return time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
           QStringLiteral("%1%2:%3")
               .arg(offset_minutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(size / 60, 2, 10, QLatin1Char('0'))
               .arg(size % 60, 2, 10, QLatin1Char('0'));
}

QString html_escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    // One pass over the input, so the ampersands of inserted entities are not escaped again.
    for (const QChar ch : text) {
        switch (ch.unicode()) {
            case '&':
                out += QStringLiteral("&amp;");
                break;
            case '<':
                out += QStringLiteral("&lt;");
                break;
            case '>':
                out += QStringLiteral("&gt;");
                break;
            case '"':
                out += QStringLiteral("&quot;");
                break;
            case '\'':
                out += QStringLiteral("&#x27;");
                break;
            default:
                out += ch;
        }
    }
    return out;
}

QString money_text(double value) {
    return fmt(value) + MONEY_SUFFIX;
}

QString whole_number_text(double value) {
    // Rounds as fmt does, ties to even, so 1234.5 becomes "1234"; the grouping commas are then
    // taken out.
    return fmt(value, 0).remove(QLatin1Char(','));
}

QString ltr_isolated(const QString& text) {
    // U+2066 opens a left-to-right isolate and U+2069 closes it, so surrounding right-to-left text
    // does not reorder the signs and digits inside.
    return QChar(0x2066) + text + QChar(0x2069);
}

}  // namespace nuvra
