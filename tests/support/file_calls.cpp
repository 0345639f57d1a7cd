/*
 * Stands in front of the C library's rename, fsync and open family: each wrapper passes the call
 * on to the next definition in link order and, while a FileCallLog lives, notes the successful
 * ones. The log and the one planned rename failure sit in a single process-wide State guarded by a
 * mutex, so two logs alive at once would share and reset it. Paths are held as raw bytes and
 * become QString only when a test reads them.
 */
#include "file_calls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace nuvra::testing {

namespace {

struct RawCall {
    FileCall::Kind kind;
    std::string path;
    std::string target;
    unsigned mode;
    bool directory;
};

struct State {
    std::mutex mutex;
    bool active = false;
    std::vector<RawCall> calls;
    std::string failing_target;
    int failure = 0;
};

// Built on first use, so a wrapper called while other static objects are still being set up finds
// a ready State.
State& state() {
    static State instance;
    return instance;
}

// Takes the lock itself, and the mutex is not recursive, so a caller must not hold it.
void record(RawCall call) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.active) {
        s.calls.push_back(std::move(call));
    }
}

// Returns 0 when the rename may go ahead. The match is byte for byte on the path as the caller
// spelled it, so a relative path to the same file does not trigger the failure.
int planned_failure(const char* target) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.active && s.failure != 0 && s.failing_target == target ? s.failure : 0;
}

std::string path_of(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    // readlink writes no terminating null, so the returned size alone marks the end of the path;
    // on failure the result is an empty string.
    const ssize_t size = readlink(link, path, sizeof path);
    return size > 0 ? std::string(path, static_cast<size_t>(size)) : std::string();
}

// RTLD_NEXT searches only past the object that holds this code; a plain lookup could find the
// wrapper again and recurse without end.
template <typename Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// Goes by the flag and the result alone, so opening an existing file with O_CREAT is logged too.
// The mode is the one asked for, before the umask: a request for 0666 is logged as 0666 even if
// the file ends up 0644.
void record_created(const char* path, int flags, mode_t mode, int rc) {
    if (rc >= 0 && (flags & O_CREAT) != 0) {
        record({FileCall::Kind::Create, path, {}, static_cast<unsigned>(mode & 07777), false});
    }
}

mode_t mode_argument(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

FileCallLog::FileCallLog() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.active = true;
    s.calls.clear();
    s.failing_target.clear();
    s.failure = 0;
}

FileCallLog::~FileCallLog() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.active = false;
    s.calls.clear();
    // Zero is enough to disarm the planned failure, whatever target is still stored.
    s.failure = 0;
}

QList<FileCall> FileCallLog::calls() const {
    State& s = state();
    std::lock_guard lock(s.mutex);
    QList<FileCall> out;
    for (const RawCall& call : s.calls) {
        out.append({call.kind, QFile::decodeName(call.path.c_str()), QFile::decodeName(call.target.c_str()),
                    call.mode, call.directory});
    }
    return out;
}

// Both sides get a trailing slash so that only whole path components match: for "/a/b", the paths
// "/a/b" and "/a/b/c" are inside, "/a/bc" is not. No lock is taken here because calls() takes it.
QList<FileCall> FileCallLog::calls_in(const QString& folder) const {
    const QString inside = QDir::cleanPath(folder) + QLatin1Char('/');
    const auto within = [&](const QString& path) {
        return !path.isEmpty() && (QDir::cleanPath(path) + QLatin1Char('/')).startsWith(inside);
    };
    QList<FileCall> out;
    for (const FileCall& call : calls()) {
        if (within(call.path) || within(call.target)) {
            out.append(call);
        }
    }
    return out;
}

// Holds one target at a time, so a second call replaces the first, and an error of 0 lifts the
// failure.
void FileCallLog::fail_renames_to(const QString& target, int error) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.failing_target = QFile::encodeName(target).toStdString();
    s.failure = error;
}

}  // namespace nuvra::testing

using nuvra::testing::FileCall;

extern "C" {

int rename(const char* from, const char* to) noexcept {
    static const auto system_rename = nuvra::testing::next<int (*)(const char*, const char*)>("rename");
    // Checked before the system call, so a planned failure leaves both files untouched, sets errno
    // as a real one would, and is not logged.
    if (const int error = nuvra::testing::planned_failure(to)) {
        errno = error;
        return -1;
    }
    const int rc = system_rename(from, to);
    if (rc == 0) {
        nuvra::testing::record({FileCall::Kind::Rename, from, to, 0, false});
    }
    return rc;
}

int fsync(int fd) {
    static const auto system_fsync = nuvra::testing::next<int (*)(int)>("fsync");
    const int rc = system_fsync(fd);
    struct stat info {};
    const bool directory = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    if (rc == 0) {
        // The name is looked up at the time of the sync, so a temporary file that is renamed later
        // stays logged under its earlier name.
        nuvra::testing::record({FileCall::Kind::Sync, nuvra::testing::path_of(fd), {}, 0, directory});
    }
    return rc;
}

int open(const char* path, int flags, ...) {
    static const auto system_open = nuvra::testing::next<int (*)(const char*, int, ...)>("open");
    va_list args;
    va_start(args, flags);
    const mode_t mode = nuvra::testing::mode_argument(flags, args);
    va_end(args);
    // The mode is handed on even when the caller gave none; it is then 0, and the system ignores
    // it without a creating flag.
    const int rc = system_open(path, flags, mode);
    nuvra::testing::record_created(path, flags, mode, rc);
    return rc;
}

// Code built with large-file support calls this symbol instead of open, and would bypass the log
// without a wrapper of its own.
int open64(const char* path, int flags, ...) {
    static const auto system_open = nuvra::testing::next<int (*)(const char*, int, ...)>("open64");
    va_list args;
    va_start(args, flags);
    const mode_t mode = nuvra::testing::mode_argument(flags, args);
    va_end(args);
    const int rc = system_open(path, flags, mode);
    nuvra::testing::record_created(path, flags, mode, rc);
    return rc;
}

int openat(int dir, const char* path, int flags, ...) {
    static const auto system_openat = nuvra::testing::next<int (*)(int, const char*, int, ...)>("openat");
    va_list args;
    va_start(args, flags);
    const mode_t mode = nuvra::testing::mode_argument(flags, args);
    va_end(args);
    const int rc = system_openat(dir, path, flags, mode);
    // The path is logged as passed, not joined with the folder behind `dir`.
    nuvra::testing::record_created(path, flags, mode, rc);
    return rc;
}

int openat64(int dir, const char* path, int flags, ...) {
    static const auto system_openat = nuvra::testing::next<int (*)(int, const char*, int, ...)>("openat64");
    va_list args;
    va_start(args, flags);
    const mode_t mode = nuvra::testing::mode_argument(flags, args);
    va_end(args);
    const int rc = system_openat(dir, path, flags, mode);
    nuvra::testing::record_created(path, flags, mode, rc);
    return rc;
}

}  // extern "C"
