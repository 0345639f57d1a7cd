/*
 * Turns the stored printer settings into the values one print uses. A value that cannot be read
 * stops the print with an exception naming its setting, whereas a cashier name that cannot be read
 * falls back to the login. Copies and delay are checked before a printer is looked up, so a bad
 * value is reported without asking for the system's default.
 */
#include "pos/logic/print_settings.h"

#include <limits>
#include <stdexcept>

#include "core/database.h"
#include "core/settings_keys.h"
#include "core/textforms.h"

namespace nuvra {

namespace {

[[noreturn]] void refuse(SettingKey key, const QString& value, const char* what) {
    throw std::runtime_error(
        QStringLiteral("%1 %2: \"%3\"").arg(key.text(), QString::fromLatin1(what), value).toStdString());
}

}  // namespace

// The sign is taken off first and put back at the end, so "-2" reads as -2 and a lone sign gives
// no value. The range of the result is left to the caller.
std::optional<int> read_copies(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (!trimmed.isEmpty() && (trimmed.front() == QLatin1Char('-') || trimmed.front() == QLatin1Char('+'))) {
        negative = trimmed.front() == QLatin1Char('-');
        at = 1;
    }
    if (at >= trimmed.size()) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (; at < trimmed.size(); ++at) {
        const int digit = trimmed.at(at).digitValue();
        if (!trimmed.at(at).isDigit() || digit < 0) {
            return std::nullopt;
        }
        value = value * 10 + digit;
        // Tested after each digit, which keeps value far from overflowing qint64. The test sees
        // the magnitude only, so -2147483648 is refused too.
        if (value > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

QString print_target(DB& db, const std::function<QString()>& default_printer) {
    QString printer = db.get(settings_key::print_printer, QString());
    if (printer.isEmpty()) {
        printer = default_printer();
    }
    if (printer.isEmpty()) {
        throw std::runtime_error("no printer is chosen and the system has no default printer");
    }
    return printer;
}

PrintSettings read_print_settings(DB& db, const std::function<QString()>& default_printer) {
    PrintSettings settings;
    const QString copies = db.get(settings_key::print_copies, DEFAULT_COPIES);
    const std::optional<int> count = read_copies(copies);
    if (!count) {
        refuse(settings_key::print_copies, copies, "is not a whole number");
    }
    settings.copies = *count;
    const QString delay = db.get(settings_key::print_delay, DEFAULT_DELAY);
    const std::optional<double> seconds = read_number(delay, NumberReading{false, true});
    if (!seconds) {
        refuse(settings_key::print_delay, delay, "is not a number");
    }
    settings.delay = *seconds;
    // Only the exact text "true" switches the drawer on; any other stored text, such as "True" or
    // "1", switches it off.
    settings.drawer = db.get(settings_key::print_drawer, QStringLiteral("true")) == QStringLiteral("true");
    settings.printer = print_target(db, default_printer);
    return settings;
}

// The catch-all keeps the noexcept promise: an exception leaving this function would end the
// program, so a failed query yields the login name instead.
QString shown_cashier_name(DB& db, const QString& login) noexcept {
    try {
        const QString shown =
            db.scalar(QStringLiteral("SELECT display_name FROM users WHERE username = ?"), {login})
                .toString();
        return shown.isEmpty() ? login : shown;
    } catch (...) {
        return login;
    }
}

}  // namespace nuvra
