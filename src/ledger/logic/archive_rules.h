#pragma once

// Closing a month: which month the start offers, the postponed month's stored text, the archive row
// and the archive itself as one unit.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/database.h"
#include "core/records.h"
#include "ledger/logic/finance_rules.h"
#include "ledger/logic/ledger_store.h"

namespace nuvra {

// How many characters of the shop's note an archived month keeps.
inline constexpr int ARCHIVE_NOTE_LENGTH = 300;

struct YearMonth {
    int year = 0;
    int month = 0;
    bool operator==(const YearMonth&) const = default;
};

// The month before today's (December of the year before in January).
YearMonth month_before(QDate today);

// What a start does about the month before today's.
struct ArchiveStart {
    std::optional<YearMonth> offer;  // the month whose archive dialog opens
    bool filter_this_month = false;  // the period is set to this month a moment after the start
};
// On the 1st to 3rd: the previous month is offered when it has day records and no archive row, and
// an archived one only sets the period; from the 4th on the period is set and nothing is offered.
ArchiveStart archive_start(QDate today, bool month_has_records, bool month_archived);

// The stored form of a postponed month: the year, a dash and the month without a leading zero.
QString archive_pending_text(const YearMonth& month);
// The postponed month of a stored text: a four-digit year, a dash and a month 1 to 12; none for
// anything else (the empty text included).
std::optional<YearMonth> read_archive_pending(const QString& stored);

// The first ARCHIVE_NOTE_LENGTH characters of a note, counted as whole characters (a character outside
// the basic plane is one, never cut in half).
QString archive_note(const QString& note);

// The whole-number part of a figure as a field's text, without separators ("1500" for 1500.9).
QString whole_part_text(double value);

// Everything the archive row is computed from.
struct ArchiveInputs {
    int year = 0;
    int month = 0;
    std::vector<DayRecord> records;   // the month's day records
    std::optional<double> actual_fc;  // the fixed costs actually paid, when given
    double month_fixed_costs = 0;     // the month's fixed-cost total of the finance rules
    double margin_factor = 0;         // the window's
    double inventory_open = 0;        // the window's opening stock
    double inventory_close = 0;       // the current stock value
    QString note;                     // the shop's note
};
// The archive row of a month.
MonthFigures month_archive_row(const ArchiveInputs& inputs);

// The archive dialog's reading: the rent field with commas removed (empty counts 0, text that does not
// read keeps the stored rent) plus every salary field (empty or unreadable counts 0).
double dialog_fixed_costs(const QString& rent_text, double stored_rent, const QStringList& salary_texts);

// What the archive dialog shows before the owner corrects it.
struct ArchivePresets {
    double rent = 0;                  // the sum of the rent rows
    std::vector<FixedCost> salaries;  // every other fixed-cost row, in table order
    double stock_value = 0;
};
ArchivePresets read_archive_presets(DB& db);

// Archives one month as one unit: the archive row, the opening stock carried over (the setting
// prev_inventory) and the postponed month cleared. Nothing is written and none returned when the month
// has no day records. Without `actual_fc` the month's fixed-cost total is archived.
std::optional<MonthFigures> archive_month_now(DB& db, const YearMonth& month, std::optional<double> actual_fc,
                                              double margin_factor, double inventory_open, QDate today);

}  // namespace nuvra
