#pragma once

#include <QByteArray>
#include <QString>

namespace nuvra {

// Writes `bytes` to `path` through a temporary file beside it that replaces the target only once
// everything is written and synced (core's whole-file write), so a failed write leaves an earlier file
// as it was and no temporary file. Throws std::runtime_error with the reason.
void write_export_file(const QString& path, const QByteArray& bytes);

// A path inside Arabic text, with the machine's separators, isolated as left-to-right (ltr_isolated).
QString isolated_path(const QString& path);

// Makes the folder that is to hold `path` when it is missing; throws std::runtime_error when it
// cannot.
void make_parent_folder(const QString& path);

}  // namespace nuvra
