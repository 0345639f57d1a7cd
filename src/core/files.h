#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace nuvra {

// Steps that make a file's content and its place in a folder survive a power loss.

// Flushes the file's content to the disk. Throws std::runtime_error with the reason.
void sync_file(const QString& path);
// Flushes a folder's entries (a rename into it) to the disk; false when the system refuses.
bool sync_folder(const QString& folder);

// A new file's way into place: ".<name of path>.<32 hex digits>.tmp" in the folder of `path`, a name
// of its own for each call. A writer renames it over `path` once whole.
QString temporary_path_for(const QString& path);
// Removes what writers killed midway left of `path`: the files of its folder named as
// temporary_path_for(path) names them, and, with `with_journals`, the SQLite side files of those
// names ("-journal", "-wal", "-shm"). No other file, and never `path` itself. Never throws. A writer
// calls it before it makes its own temporary file.
void remove_stale_temporaries(const QString& path, bool with_journals = false);
// Writes `bytes` as the whole content of `path`: into a new file of the same folder, created with
// the permission bits `mode` (less the umask) from the start, synced, then renamed over `path` and
// the folder synced. The stale temporaries of `path` go first.
// Readers see the old content or the new, never a part. Throws std::runtime_error with the reason
// and leaves `path` as it was.
void write_whole_file(const QString& path, const QByteArray& bytes, unsigned mode);

// A file written piece by piece as the whole new content of `path`, for content too large to hold in
// memory: the pieces go into a new file of the same folder, named as write_whole_file names its own and
// created with the permission bits `mode` (less the umask); commit() syncs it, renames it over `path`
// and syncs the folder. Destroyed without commit(), it removes its file and `path` stays as it was. A
// write that fails returns -1 and keeps its reason for commit(), which throws std::runtime_error with
// it; the constructor throws when the file cannot be created.
class WholeFileWriter : public QIODevice {
public:
    WholeFileWriter(const QString& path, unsigned mode);
    ~WholeFileWriter() override;
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Writes all of `bytes`; throws std::runtime_error when it cannot.
    void put(QByteArrayView bytes);
    void commit();
    const QString& temporary_path() const { return temporary_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool flush_buffer();
    void discard();

    QString path_;
    QString temporary_;
    int fd_ = -1;
    QByteArray buffer_;
    int error_ = 0;
    bool committed_ = false;
};

}  // namespace nuvra
