#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace nuvra::testing {

// Switches the process's C locale (what printf, strtod and localeconv follow) to de_DE.UTF-8, whose
// decimal sign is a comma, for as long as the object lives. The locale is built with localedef into a
// temporary folder found through LOCPATH, so the machine needs no locale installed beforehand.
class CommaDecimalLocale {
public:
    CommaDecimalLocale();
    ~CommaDecimalLocale();
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    // False only when localedef itself is missing; any other failure to make the locale is a fault.
    static bool can_be_made();
    // Empty when the locale is in force; otherwise what went wrong.
    const QString& failure() const { return failure_; }

private:
    QTemporaryDir dir_;
    QString failure_;
    QByteArray previous_c_locale_;
    QByteArray previous_locpath_;
    bool had_locpath_ = false;
    bool switched_ = false;
};

}  // namespace nuvra::testing
