/*
 * Replaces files so that readers and a power loss meet either the old content or the new. New
 * bytes go into a uniquely named temporary beside the target, are synced, and are then renamed
 * over it; the folder sync comes last because it makes the rename itself durable. write_whole_file
 * does this in one call, while WholeFileWriter spreads the same steps over its constructor,
 * buffered writes and commit(). Both clear leftover temporaries before making their own.
 */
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

// The error number is passed in rather than read here, since cleanup calls made before the throw
// may overwrite errno.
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
    // Saved before close(), which may set errno itself.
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
    // The file name is escaped so that its dots match only dots. For "a.db" the pattern accepts
    // ".a.db.", 32 hex digits and ".tmp", plus one side-file ending when journals are included.
    const QRegularExpression name(QStringLiteral("^\\.%1\\.[0-9a-f]{32}\\.tmp%2$")
                                      .arg(QRegularExpression::escape(target.fileName()), side_files));
    const QDir folder = target.absoluteDir();
    // The wildcard only narrows the listing; the regular expression decides what is deleted. Names
    // starting with a dot are listed only because of QDir::Hidden.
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
    // O_EXCL makes the call fail rather than reuse an existing file, so the bytes always start in
    // an empty file of our own.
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
        // write() may take only part: if 6 of 10 bytes are accepted, the next round sends 4 from
        // offset 6. An interrupted call is repeated, and a return of 0 is reported as a full disk
        // so that the loop cannot spin.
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
    // close() can still report a failed write. give_up is not used from here on, because it would
    // close the descriptor a second time.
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
    // The result is ignored: the new content is already in place, so throwing would wrongly tell
    // the caller that the old file remains.
    sync_folder(target.absolutePath());
}

namespace {

// Pieces are gathered up to this size before they go to the file.
constexpr qsizetype WRITE_BUFFER = 256 * 1024;

}  // namespace

// If the open fails, the constructor throws and the destructor does not run; no temporary exists
// then.
WholeFileWriter::WholeFileWriter(const QString& path, unsigned mode) : path_(path) {
    remove_stale_temporaries(path);
    temporary_ = temporary_path_for(path);
    fd_ = ::open(QFile::encodeName(temporary_).constData(),
                 O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(mode));
    if (fd_ < 0) {
        fail(QStringLiteral("cannot create"), temporary_, errno);
    }
    buffer_.reserve(WRITE_BUFFER);
    // QIODevice::write() refuses to call writeData() until the base class is open as well.
    QIODevice::open(QIODevice::WriteOnly);
}

WholeFileWriter::~WholeFileWriter() {
    if (!committed_) {
        discard();
    }
}

// Resetting fd_ lets this run again from the destructor after a failed commit() without closing a
// descriptor twice.
void WholeFileWriter::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    ::unlink(QFile::encodeName(temporary_).constData());
}

qint64 WholeFileWriter::writeData(const char* data, qint64 size) {
    if (error_ != 0 || fd_ < 0) {
        return -1;
    }
    // Success here may mean only that the bytes are buffered, so a disk error can surface in a
    // later write or in commit(). With 200 KiB waiting, a piece of 100 KiB makes 300 KiB, and all
    // of it is flushed.
    buffer_.append(data, size);
    if (buffer_.size() >= WRITE_BUFFER && !flush_buffer()) {
        return -1;
    }
    return size;
}

bool WholeFileWriter::flush_buffer() {
    qsizetype written = 0;
    while (written < buffer_.size()) {
        const ssize_t n =
            ::write(fd_, buffer_.constData() + written, static_cast<size_t>(buffer_.size() - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Once set, error_ is not cleared: later writes return -1 and commit() refuses, so a
            // file with a gap never replaces the target.
            error_ = n < 0 ? errno : ENOSPC;
            setErrorString(QString::fromLocal8Bit(std::strerror(error_)));
            return false;
        }
        written += n;
    }
    buffer_.clear();
    return true;
}

void WholeFileWriter::put(QByteArrayView bytes) {
    if (write(bytes.data(), bytes.size()) != bytes.size()) {
        // EIO stands in when the device refused the write without a system error, as it does after
        // commit().
        fail(QStringLiteral("cannot write"), temporary_, error_ != 0 ? error_ : EIO);
    }
}

void WholeFileWriter::commit() {
    if (committed_) {
        return;
    }
    const auto give_up = [this](const QString& what, int error) {
        discard();
        fail(what, temporary_, error);
    };
    if (fd_ < 0) {
        give_up(QStringLiteral("cannot write"), EBADF);
    }
    if (error_ != 0 || !flush_buffer()) {
        give_up(QStringLiteral("cannot write"), error_);
    }
    if (::fsync(fd_) != 0) {
        give_up(QStringLiteral("cannot sync"), errno);
    }
    const int closed = ::close(fd_);
    // Cleared even if close() failed, so that discard() only unlinks.
    fd_ = -1;
    if (closed != 0) {
        give_up(QStringLiteral("cannot write"), errno);
    }
    if (std::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(path_).constData()) != 0) {
        const int error = errno;
        discard();
        fail(QStringLiteral("cannot put in place"), path_, error);
    }
    // Set once the rename has succeeded, so the destructor leaves the files alone and a second
    // commit() does nothing.
    committed_ = true;
    QIODevice::close();
    sync_folder(QFileInfo(path_).absolutePath());
}

}  // namespace nuvra
