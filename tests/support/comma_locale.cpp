/*
 * Builds a German locale with localedef in a temporary folder, points LOCPATH there and makes it
 * the C locale of the whole process until destruction. Trouble is reported through failure_ and
 * not thrown, so callers must look at it before relying on the comma.
 */
#include "comma_locale.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <clocale>

namespace nuvra::testing {

namespace {
const char* const LOCALE_NAME = "de_DE.UTF-8";
}

bool CommaDecimalLocale::can_be_made() {
    return !QStandardPaths::findExecutable(QStringLiteral("localedef")).isEmpty();
}

CommaDecimalLocale::CommaDecimalLocale() {
    if (!dir_.isValid()) {
        failure_ = QStringLiteral("no temporary folder: ") + dir_.errorString();
        return;
    }
    QProcess localedef;
    localedef.setProcessChannelMode(QProcess::MergedChannels);
    localedef.start(QStandardPaths::findExecutable(QStringLiteral("localedef")),
                    {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                     QStringLiteral("UTF-8"), dir_.filePath(QString::fromLatin1(LOCALE_NAME))});
    if (!localedef.waitForFinished(60000) || localedef.exitStatus() != QProcess::NormalExit ||
        localedef.exitCode() != 0) {
        failure_ = QStringLiteral("localedef failed: ") + QString::fromLocal8Bit(localedef.readAll()) +
                   localedef.errorString();
        return;
    }
    had_locpath_ = qEnvironmentVariableIsSet("LOCPATH");
    previous_locpath_ = qgetenv("LOCPATH");
    // setlocale returns storage that a later call may overwrite, so the name is copied before the
    // switch.
    previous_c_locale_ = std::setlocale(LC_ALL, nullptr);
    // Must come before setlocale, which searches this folder for the subfolder named like the
    // locale.
    qputenv("LOCPATH", QFile::encodeName(dir_.path()));
    if (std::setlocale(LC_ALL, LOCALE_NAME) == nullptr) {
        failure_ = QStringLiteral("setlocale refused the locale built in ") + dir_.path();
        return;
    }
    // Set before the comma check, so the destructor restores the old locale even when that check
    // fails.
    switched_ = true;
    if (QString::fromLatin1(std::localeconv()->decimal_point) != QStringLiteral(",")) {
        failure_ = QStringLiteral("the locale's decimal sign is not a comma");
    }
}

CommaDecimalLocale::~CommaDecimalLocale() {
    if (switched_) {
        std::setlocale(LC_ALL, previous_c_locale_.constData());
    }
    if (had_locpath_) {
        qputenv("LOCPATH", previous_locpath_);
    } else {
        qunsetenv("LOCPATH");
    }
}

}  // namespace nuvra::testing
