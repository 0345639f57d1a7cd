#pragma once

// The automatic relay of a day into its day record, the notice of it that the next start shows, and
// the correction of the relayed day.

#include <QDate>
#include <QString>
#include <optional>

#include "ledger/logic/day_records.h"

namespace nuvra {

class DB;

// The four figures of a relayed day.
struct RelayedFigures {
    double sales = 0;
    double purchases = 0;
    double withdrawals = 0;
    double added_capital = 0;
    bool operator==(const RelayedFigures&) const = default;
};

// Relays one day ('YYYY-MM-DD') as one unit: the day's own record is written back (zeros when it has
// none) with the day profit of the writer rule, keeping its invoice count, and the relay is remembered
// in the settings auto_relayed_* with the notice still to be shown. Returns the relayed figures.
RelayedFigures relay_day(DB& db, const QString& date, double margin_factor, QDate today);

// A relay whose notice has not been shown yet.
struct RelayNotice {
    QString date;
    RelayedFigures figures;
};
// The remembered relay while its notice is still to be shown (auto_relay_notified '0' and a date);
// a stored figure that is empty or does not read counts 0.
std::optional<RelayNotice> pending_relay_notice(DB& db);
// Marks the notice as shown.
void mark_relay_notified(DB& db);

// What the edit dialog of a relayed day is filled with: the day's stored figures (the relayed ones
// when it has no record), and the record they were read from (zeros without one).
struct RelayEditFill {
    DayRecordFigures stored;
    DayRecordFigures shown;
};
RelayEditFill read_relay_edit(DB& db, const QString& date, const RelayedFigures& relayed);

enum class RelayEditOutcome { Saved, MonthArchived };
// Corrects a relayed day's purchases, withdrawals and added capital as one unit, from the dialog
// filled as `fill`. The sales are not edited, so a later change of them stays, as does every other
// figure left as filled that another writer changed since; the invoice count stays and the day profit
// follows the writer rule. A day of an archived month is not written.
RelayEditOutcome save_relay_edit(DB& db, const QString& date, const RelayEditFill& fill, double purchases,
                                 double withdrawals, double added_capital, double margin_factor, QDate today);

}  // namespace nuvra
