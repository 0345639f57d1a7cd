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
    const QString text =
        reason.isEmpty()
            ? QStringLiteral("%1: %2").arg(what, isolated_path(path))
            : QStringLiteral("%1: %2 (%3)").arg(what, isolated_path(path), left_to_right(reason));
    throw std::runtime_error(text.toStdString());
}

}  // namespace

QString left_to_right(const QString& text) {
    return QChar(0x2066) + text + QChar(0x2069);
}

QString isolated_path(const QString& path) {
    return left_to_right(QDir::toNativeSeparators(path));
}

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
