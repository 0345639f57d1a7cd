#include "reporting/logic/ledger_export_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace nuvra {

namespace {

[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason = QString()) {
    const QString text = reason.isEmpty() ? QStringLiteral("%1: %2").arg(what, path)
                                          : QStringLiteral("%1: %2 (%3)").arg(what, path, reason);
    throw std::runtime_error(text.toStdString());
}

}  // namespace

void replace_file(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("تعذّر إنشاء الملف"), path, file.errorString());
    }
    // The temporary file is removed when the save file goes out of scope uncommitted.
    if (file.write(bytes) != bytes.size()) {
        fail(QStringLiteral("تعذّرت كتابة الملف"), path, file.errorString());
    }
    if (!file.commit()) {
        fail(QStringLiteral("تعذّرت كتابة الملف"), path, file.errorString());
    }
}

void make_parent_folder(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo(folder).isDir()) {
        return;
    }
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("تعذّر إنشاء المجلد"), folder);
    }
}

}  // namespace nuvra
