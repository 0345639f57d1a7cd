/*
 * Copies a picture into a folder beside the database under a time-based name that is not yet
 * taken. The folder is made before the name search and the copy, and the file times are set last,
 * on the finished copy. Each failing step leaves through one helper that throws, so the caller has
 * a single kind of error to handle.
 */
#include "pos/logic/catalogue_pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace nuvra {

namespace {

[[noreturn]] void refuse(const QString& why) {
    throw std::runtime_error(QStringLiteral("تعذر نسخ الصورة: %1").arg(why).toStdString());
}

// The search only finds a free name and does not reserve it. QFile::copy refuses to overwrite, so
// a name taken in the meantime makes the copy fail instead of replacing a picture.
QString free_name(const QDir& folder, const QString& stem, const QString& extension) {
    QString name = stem + extension;
    for (int clash = 1; folder.exists(name); ++clash) {
        name = QStringLiteral("%1_%2%3").arg(stem).arg(clash).arg(extension);
    }
    return folder.absoluteFilePath(name);
}

}  // namespace

QString item_pictures_dir(const QString& db_path) {
    return QDir(QFileInfo(db_path).absolutePath()).absoluteFilePath(QStringLiteral("item_images"));
}

QString last_extension(const QString& file_name) {
    const QString name = QFileInfo(file_name).fileName();
    qsizetype first = 0;
    while (first < name.size() && name.at(first) == QLatin1Char('.')) {
        ++first;
    }
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // ".hidden" gives nothing, "..a.png" gives ".png", and "photo." gives just the dot.
    return dot > first ? name.mid(dot) : QString();
}

QString copy_item_picture(const QString& source, const QString& db_path, const QDateTime& now) {
    const QFileInfo chosen(source);
    if (!chosen.isFile()) {
        refuse(QStringLiteral("الملف غير موجود: %1").arg(source));
    }
    const QString folder_path = item_pictures_dir(db_path);
    if (!QDir().mkpath(folder_path)) {
        refuse(QStringLiteral("لا يمكن إنشاء المجلد %1").arg(folder_path));
    }
    const QString stem = QStringLiteral("item_%1").arg(now.toSecsSinceEpoch());
    const QString target = free_name(QDir(folder_path), stem, last_extension(source));
    QFile original(source);
    if (!original.copy(target)) {
        refuse(original.errorString());
    }
    QFile copy(target);
    // Setting times needs an open file, and ReadWrite opens it without emptying it.
    if (!copy.open(QIODevice::ReadWrite) ||
        !copy.setFileTime(chosen.lastModified(), QFileDevice::FileModificationTime) ||
        !copy.setFileTime(chosen.lastRead(), QFileDevice::FileAccessTime)) {
        refuse(copy.errorString());
    }
    return target;
}

}  // namespace nuvra
