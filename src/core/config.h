#pragma once

#include <QHash>
#include <QString>

namespace nuvra {

inline const QString APP_NAME = QStringLiteral("نظام نوفرا الإداري");
inline const QString APP_VERSION = QStringLiteral("1.0.0");
inline const QString APP_YEAR = QStringLiteral("2026");
inline const QString APP_DESC = QStringLiteral("نَتَمَنَّى لَكَ رِزْقًا وَفِيرًا وَعَمَلًا مُبَارَكًا");
// The product word, used as the application name.
inline const QString APP_WORD = QStringLiteral("نوفرا");
inline const QString APP_DB_FILE = QStringLiteral("nuvra_admin.db");
inline const QString ERROR_LOG_FILE = QStringLiteral("nuvra_error.log");

// Month number 1-12 to its Arabic name.
extern const QHash<int, QString> MONTHS_AR;

// The folder that holds the program and the files it keeps beside itself.
QString program_dir();
// Points program_dir() elsewhere (test fixtures); an empty path restores the default.
void set_program_dir(const QString& path);

// Full path of the database file beside the program.
QString APP_DB();

// First existing "nuvra_icon.ico" or "nuvra.ico" in the program folder; empty when neither exists.
QString app_icon_path();

// Lower-case hex SHA-256 of the UTF-8 bytes of the text: the stored form of passwords.
QString sha256(const QString& text);

}  // namespace nuvra
