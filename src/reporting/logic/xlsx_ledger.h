#pragma once

#include <QString>

#include "core/database.h"

namespace nuvra {

// Writes the workbook of the ledger into `path`: the sheet "السجل اليومي" (every day record in date
// order, the date as text, the figures as numbers, 0 for a day without profit) and then the sheet
// "المخزون" (every stock item in name order), each with a bold header row. The workbook is written
// under a temporary name in the target's folder and renamed over the target only once complete.
// Throws on failure, leaving an earlier file as it was and no temporary file.
void write_ledger_workbook(DB& db, const QString& path);

}  // namespace nuvra
