#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace nuvra {

// The largest amount of money a field accepts, in either sign: sums of such amounts stay exact and
// far from overflowing.
inline constexpr double MONEY_LIMIT = 999'999'999'999.0;

// How a typed number is read.
struct NumberReading {
    bool remove_commas = false;  // the field accepts thousands separators
    bool empty_is_zero = false;  // an empty field counts as 0
    bool money = false;          // an amount of money: refused beyond MONEY_LIMIT
};

// Reads a typed decimal number: blanks around it are ignored, any decimal digit (Arabic-Indic and
// extended Arabic-Indic included) counts, an exponent is allowed. Refuses nan, inf, overflow, money
// beyond MONEY_LIMIT and any other text; a comma makes the text unreadable unless remove_commas is set.
std::optional<double> read_number(const QString& text, NumberReading how = {});

// A number with "," thousands separators and exactly `decimals` digits after ".", rounded to the
// nearest with exact ties to the even neighbour. "—" for anything that is not a finite number.
QString fmt(double value, int decimals = 0);
QString fmt(std::optional<double> value, int decimals = 0);
QString fmt(const QString& text, int decimals = 0);
QString fmt(const char* text, int decimals = 0);
QString fmt(const QVariant& value, int decimals = 0);

// The currency's name as it follows an amount, blank first.
inline const QString MONEY_SUFFIX = QStringLiteral(" د.ع");

// An amount of money as it is shown: fmt(value) and MONEY_SUFFIX, as "12,500 د.ع".
QString money_text(double value);

// A number rounded to a whole one as fmt rounds it, without thousands separators: what a field shows
// for a figure the user may type again ("1500", "—" for no number).
QString whole_number_text(double value);

// The stored text form of a real: the shortest decimal that reads back to the same double, with
// ".0" when whole, in exponent form from 1e16 up and below 0.0001 ("1e+16", "2.5e-07").
// Throws std::invalid_argument for a value that is not finite.
QString real_text(double value);

// The time to the second with its own UTC offset, as 2026-01-31T14:05:09+03:00; UTC itself is
// "+00:00", never "Z".
QString offset_time_text(const QDateTime& time);

// Whether a variant holds an integer or a real number (not a text that looks like one).
bool holds_integer(const QVariant& value);
bool holds_real(const QVariant& value);

// Escapes &, <, >, " and ' for HTML text and attribute values.
QString html_escape(const QString& text);

// Left-to-right text shown inside Arabic text (a date, a time, a file path, a number with its signs, a
// system's message), wrapped in U+2066 ... U+2069 so that it reads as written: after Arabic letters a
// date such as 2026-03-04 would otherwise show as 04-03-2026, and a path's slashes and dots would move.
QString ltr_isolated(const QString& text);

// The em dash shown for a value that is not a number.
inline const QString NO_NUMBER = QStringLiteral("—");

}  // namespace nuvra
