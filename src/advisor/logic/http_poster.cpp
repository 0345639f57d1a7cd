/*
 * Resolves the module's file name against the program's own folder, not the working directory, and
 * calls the module's factory for a poster the caller owns.
 */
#include "advisor/logic/http_poster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "core/lazy_library.h"

namespace nuvra {

std::unique_ptr<HttpPoster> new_http_poster(const QString& module) {
    const QByteArray path = QFile::encodeName(QDir(QCoreApplication::applicationDirPath()).filePath(module));
    return std::unique_ptr<HttpPoster>(
        lazy_function<HttpPoster*()>(path.constData(), "nuvra_new_http_poster")());
}

}  // namespace nuvra
