#include "reporting/logic/ledger_export_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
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
    // Unbuffered: a buffered write that the system takes only in part (a full disk, a file-size limit)
    // is flushed at commit without a word, and the cut file would replace the earlier one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail(QStringLiteral("تعذّر إنشاء الملف"), path, file.errorString());
    }
    // The temporary file is removed when the save file goes out of scope uncommitted.
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        // A write the system took only in part leaves the file's own error unset.
        const int code = errno;
        fail(QStringLiteral("تعذّرت كتابة الملف"), path,
             file.error() == QFileDevice::NoError && code != 0 ? QString::fromLocal8Bit(std::strerror(code))
                                                               : file.errorString());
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
