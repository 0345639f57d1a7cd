#pragma once

#include <QByteArray>
#include <QString>

namespace nuvra {

// Writes `bytes` to `path` through a temporary file beside it that replaces the target only once
// everything is written and synced (core's whole-file write), so a failed write leaves an earlier file
// as it was and no temporary file. Throws std::runtime_error with the reason.
void write_export_file(const QString& path, const QByteArray& bytes);

// Text of another script inside Arabic text (a path, a system's message): isolated as left-to-right,
// so that its slashes and dots stay in place.
QString left_to_right(const QString& text);
QString isolated_path(const QString& path);

// Makes the folder that is to hold `path` when it is missing; throws std::runtime_error when it
// cannot.
void make_parent_folder(const QString& path);

}  // namespace nuvra
