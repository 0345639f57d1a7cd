/*
 * Puts an export's bytes on disk and makes the folder for them, turning failures into exceptions
 * that name the path. show_export_error displays such a text as it stands, so the messages are
 * worded for the user.
 */
#include "reporting/logic/ledger_export_file.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

#include "core/files.h"
#include "core/textforms.h"

namespace nuvra {

namespace {

[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason = QString()) {
    // arg() with several arguments fills the markers in one pass, so a path that itself contains
    // %3 stays unchanged.
    const QString text =
        reason.isEmpty() ? QStringLiteral("%1: %2").arg(what, isolated_path(path))
                         : QStringLiteral("%1: %2 (%3)").arg(what, isolated_path(path), ltr_isolated(reason));
    throw std::runtime_error(text.toStdString());
}

}  // namespace

QString isolated_path(const QString& path) {
    return ltr_isolated(QDir::toNativeSeparators(path));
}

void write_export_file(const QString& path, const QByteArray& bytes) {
    try {
        // A new file's permissions, as any program's (less the umask).
        write_whole_file(path, bytes, 0666);
    } catch (const std::exception& failure) {
        fail(QStringLiteral("تعذّرت كتابة الملف"), path, QString::fromUtf8(failure.what()));
    }
}

void make_parent_folder(const QString& path) {
    // A relative path is resolved against the current directory. mkpath also makes missing folders
    // further up: for a/b/may.json, both a and b.
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo(folder).isDir()) {
        return;
    }
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("تعذّر إنشاء المجلد"), folder);
    }
}

}  // namespace nuvra
