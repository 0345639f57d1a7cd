/*
 * Finds the program's folder and the files expected beside it, and holds the Arabic month names
 * and the password digest. The folder is worked out anew on each call, so an override set with
 * set_program_dir() also moves the database and icon paths asked for afterwards.
 */
#include "config.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace nuvra {

const QHash<int, QString> MONTHS_AR = {
    {1, QStringLiteral("يناير")},   {2, QStringLiteral("فبراير")},  {3, QStringLiteral("مارس")},
    {4, QStringLiteral("أبريل")},   {5, QStringLiteral("مايو")},    {6, QStringLiteral("يونيو")},
    {7, QStringLiteral("يوليو")},   {8, QStringLiteral("أغسطس")},   {9, QStringLiteral("سبتمبر")},
    {10, QStringLiteral("أكتوبر")}, {11, QStringLiteral("نوفمبر")}, {12, QStringLiteral("ديسمبر")},
};

namespace {
QString& program_dir_override() {
    static QString path;
    return path;
}
}  // namespace

QString program_dir() {
    if (!program_dir_override().isEmpty()) {
        return program_dir_override();
    }
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationDirPath();
    }
    // Without an application object Qt cannot give the folder, so Linux's link to the running
    // executable is resolved and its last part cut off: "/opt/shop/app" gives "/opt/shop".
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

void set_program_dir(const QString& path) {
    program_dir_override() = path;
}

QString APP_DB() {
    return QDir(program_dir()).filePath(APP_DB_FILE);
}

QString app_icon_path() {
    const QDir dir(program_dir());
    for (const QString& name : {QStringLiteral("nuvra_icon.ico"), QStringLiteral("nuvra.ico")}) {
        const QString path = dir.filePath(name);
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return {};
}

QString sha256(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

}  // namespace nuvra
