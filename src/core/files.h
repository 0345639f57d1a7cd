#pragma once

#include <QByteArray>
#include <QString>

namespace nuvra {

// Steps that make a file's content and its place in a folder survive a power loss.

// Flushes the file's content to the disk. Throws std::runtime_error with the reason.
void sync_file(const QString& path);
// Flushes a folder's entries (a rename into it) to the disk; false when the system refuses.
bool sync_folder(const QString& folder);
// Writes `bytes` as the whole content of `path`: into a new file of the same folder, created with
// the permission bits `mode` (less the umask) from the start, synced, then renamed over `path` and
// the folder synced.
// Readers see the old content or the new, never a part. Throws std::runtime_error with the reason
// and leaves `path` as it was.
void write_whole_file(const QString& path, const QByteArray& bytes, unsigned mode);

}  // namespace nuvra
