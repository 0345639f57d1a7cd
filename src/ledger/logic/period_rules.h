#pragma once

// The dashboard's period: how the refresh refills the date lists and what the presets select. Dates
// are 'YYYY-MM-DD' texts, compared as texts.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace nuvra {

// Two date lists, from and to, with their selections (-1 for none).
struct PeriodLists {
    QStringList from_items;
    int from_index = -1;
    QStringList to_items;
    int to_index = -1;

    bool operator==(const PeriodLists&) const = default;
};

// The lists refilled with every day-record date: each keeps its selected date while it exists; 'to'
// that stood on its last item takes the new last one (so a new newest day joins the period), and
// otherwise falls back to the newest date; 'from' that stood on the first date of today's month or
// later takes the new first one (so a day entered back in the month joins the period), and otherwise
// falls back to it, else to the oldest.
PeriodLists refill_period(const PeriodLists& before, const QStringList& dates, QDate today);

// A plain list refilled with `items`: the remembered entry again while it is there, else the first.
int refill_keep(const QStringList& items, const QString& remembered);

// "الكل": the first 'from' and the last 'to'.
PeriodLists select_all(PeriodLists lists);

// "هذا الشهر": today's date is appended to both lists when no 'from' date lies in today's month or
// later; then 'from' takes the first date on or after the month's 1st and 'to' the last on or
// before its last day.
PeriodLists select_this_month(PeriodLists lists, QDate today);

// The dates the dashboard reads between, both included; none (all records) when either is empty or
// the first is after the last.
std::optional<std::pair<QString, QString>> period_bounds(const QString& from, const QString& to);

}  // namespace nuvra
