#pragma once

#include <QByteArray>
#include <QString>

#include "core/database.h"

namespace nuvra {

// The ledger as CSV: UTF-8 with a byte-order mark, a header row, one row per day record in date
// order, CR LF line ends; each number as stored (an integer in digits, a real in its stored text
// form) and an empty field for a day without profit. A field is quoted when it holds a comma, a
// quote, CR or LF.
QByteArray ledger_csv(const Rows& days);

// Writes every day record of the database into `path`, replacing a file of that name only once the
// whole text is written. Throws on failure, leaving an earlier file as it was.
void write_ledger_csv(DB& db, const QString& path);

}  // namespace nuvra
