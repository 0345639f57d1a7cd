#include "files.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace nuvra {

namespace {

[[noreturn]] void fail(const QString& what, const QString& path, int error) {
    throw std::runtime_error(QStringLiteral("%1 %2: %3")
                                 .arg(what, path, QString::fromLocal8Bit(std::strerror(error)))
                                 .toStdString());
}

}  // namespace

void sync_file(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(QStringLiteral("cannot open"), path, errno);
    }
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (rc != 0) {
        fail(QStringLiteral("cannot sync"), path, error);
    }
}

bool sync_folder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

QString temporary_path_for(const QString& path) {
    const QFileInfo target(path);
    return target.absolutePath() +
           QStringLiteral("/.%1.%2.tmp").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128));
}

void remove_stale_temporaries(const QString& path, bool with_journals) {
    const QFileInfo target(path);
    const QString side_files = with_journals ? QStringLiteral("(-journal|-wal|-shm)?") : QString();
    const QRegularExpression name(QStringLiteral("^\\.%1\\.[0-9a-f]{32}\\.tmp%2$")
                                      .arg(QRegularExpression::escape(target.fileName()), side_files));
    const QDir folder = target.absoluteDir();
    for (const QString& entry :
         folder.entryList({QStringLiteral(".*.tmp*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.match(entry).hasMatch()) {
            QFile::remove(folder.filePath(entry));
        }
    }
}

void write_whole_file(const QString& path, const QByteArray& bytes, unsigned mode) {
    const QFileInfo target(path);
    remove_stale_temporaries(path);
    const QString temporary = temporary_path_for(path);
    const QByteArray temporary_name = QFile::encodeName(temporary);
    const int fd = ::open(temporary_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          static_cast<mode_t>(mode));
    if (fd < 0) {
        fail(QStringLiteral("cannot create"), temporary, errno);
    }
    const auto give_up = [&](const QString& what, int error) {
        ::close(fd);
        ::unlink(temporary_name.constData());
        fail(what, temporary, error);
    };
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            give_up(QStringLiteral("cannot write"), n < 0 ? errno : ENOSPC);
        }
        written += n;
    }
    if (::fsync(fd) != 0) {
        give_up(QStringLiteral("cannot sync"), errno);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary_name.constData());
        fail(QStringLiteral("cannot write"), temporary, error);
    }
    if (std::rename(temporary_name.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(temporary_name.constData());
        fail(QStringLiteral("cannot put in place"), path, error);
    }
    sync_folder(target.absolutePath());
}

}  // namespace nuvra
