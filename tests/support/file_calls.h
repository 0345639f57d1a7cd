#pragma once

#include <QList>
#include <QString>

namespace nuvra::testing {

// One call that creates, syncs or renames a file.
struct FileCall {
    enum class Kind { Create, Sync, Rename };
    Kind kind;
    QString path;            // the file created, synced or renamed
    QString target;          // where a rename put it
    unsigned mode = 0;       // the permission bits a file was created with
    bool directory = false;  // a synced folder
};

// While an object lives, records every creating open(), every fsync() and every rename() of the
// test program, and makes the renames onto one chosen path fail. A test that uses it links these C
// library functions in place of the system's (they pass every call on to the system's own).
class FileCallLog {
public:
    FileCallLog();
    ~FileCallLog();
    FileCallLog(const FileCallLog&) = delete;
    FileCallLog& operator=(const FileCallLog&) = delete;

    QList<FileCall> calls() const;
    // The calls whose path or target lies in `folder` (the folder itself included).
    QList<FileCall> calls_in(const QString& folder) const;
    // From now on a rename onto `target` fails with `error` (an errno value) and renames nothing.
    void fail_renames_to(const QString& target, int error);
};

}  // namespace nuvra::testing
