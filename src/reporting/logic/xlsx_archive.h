#pragma once

#include <QString>

namespace nuvra {

// Reads a written workbook back as a whole (its failures name `shown_path`): the archive's end record and
// central directory, and every part inflating to its recorded size and checksum, each XML part a complete
// document. Throws std::runtime_error when anything is missing or cut short. libxlsxwriter reports success
// for a workbook whose writes failed midway (a full disk, a file-size limit), so nothing it writes is trusted
// before this check.
void check_xlsx_archive(const QString& path, const QString& shown_path);

}  // namespace nuvra
