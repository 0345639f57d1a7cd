#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace nuvra {

class DB;

// The printer settings as a receipt or the daily report reads them.
struct PrintSettings {
    QString printer;  // never empty: the stored one, else the system's default
    int copies = 1;
    double delay = 0;  // seconds between copies
    bool drawer = true;
};

// The settings' defaults, as the printer settings dialog shows and stores them for empty inputs.
inline const QString DEFAULT_TEXT_W = QStringLiteral("32");
inline const QString DEFAULT_COPIES = QStringLiteral("1");
inline const QString DEFAULT_DELAY = QStringLiteral("0");

// A whole number written with decimal digits (any script), an optional sign and blanks around it.
std::optional<int> read_copies(const QString& text);

// Reads the settings for one print. `default_printer` is asked only when no printer is stored.
// Throws std::runtime_error naming the setting that cannot be used: copies that are not a whole
// number, a delay that is not a number, or no printer at all.
PrintSettings read_print_settings(DB& db, const std::function<QString()>& default_printer);

// The printer a page goes to: the stored one, else the system's default. Throws when there is none.
QString print_target(DB& db, const std::function<QString()>& default_printer);

// The cashier's name as a receipt shows it: the user's display name, else the login name, also when
// the user cannot be read.
QString shown_cashier_name(DB& db, const QString& login) noexcept;

}  // namespace nuvra
