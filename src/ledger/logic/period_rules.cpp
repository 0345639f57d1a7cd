/*
 * Keeps the from and to choices of a period picker meaningful while its date lists change.
 * refill_period carries a selection over to new dates, the select functions apply presets, and
 * period_bounds turns the two chosen texts into a usable range. All comparisons are on texts, so
 * the lists must hold yyyy-MM-dd dates in ascending order.
 */
#include "ledger/logic/period_rules.h"

namespace nuvra {

namespace {

QString iso(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// An index outside the list gives an empty text, which then matches no date in the new list.
QString remembered(const QStringList& items, int index) {
    return index >= 0 && index < items.size() ? items.at(index) : QString();
}

int first_on_or_after(const QStringList& items, const QString& date) {
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i) >= date) {
            return i;
        }
    }
    return -1;
}

int last_on_or_before(const QStringList& items, const QString& date) {
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        if (items.at(i) <= date) {
            return i;
        }
    }
    return -1;
}

}  // namespace

PeriodLists refill_period(const PeriodLists& before, const QStringList& dates, QDate today) {
    PeriodLists after;
    after.from_items = dates;
    after.to_items = dates;
    if (dates.isEmpty()) {
        return after;
    }
    const QString month_start = iso(QDate(today.year(), today.month(), 1));

    const int kept_from = static_cast<int>(dates.indexOf(remembered(before.from_items, before.from_index)));
    // Tells a default start from a chosen one. With today 2026-03-10 and 03-04 selected as the
    // month's first date, a newly added 03-02 becomes the start; a selected 02-27 would stay.
    const bool from_was_month_first =
        before.from_index >= 0 && before.from_index == first_on_or_after(before.from_items, month_start);
    if (kept_from >= 0 && !from_was_month_first) {
        after.from_index = kept_from;
    } else {
        const int in_month = first_on_or_after(dates, month_start);
        // Without a date from this month on, the period starts at the oldest date.
        after.from_index = in_month >= 0 ? in_month : 0;
    }

    const int last = static_cast<int>(dates.size()) - 1;
    // An end on the last date follows the list as it grows; an earlier end stays on its date while
    // that date exists.
    const bool to_was_last = !before.to_items.isEmpty() && before.to_index == before.to_items.size() - 1;
    const int kept_to = static_cast<int>(dates.indexOf(remembered(before.to_items, before.to_index)));
    after.to_index = !to_was_last && kept_to >= 0 ? kept_to : last;
    return after;
}

// Falls back to the first item when the remembered text is empty or gone, and to -1 for an empty
// list.
int refill_keep(const QStringList& items, const QString& remembered) {
    if (items.isEmpty()) {
        return -1;
    }
    const qsizetype kept = remembered.isEmpty() ? -1 : items.indexOf(remembered);
    return kept >= 0 ? static_cast<int>(kept) : 0;
}

PeriodLists select_all(PeriodLists lists) {
    if (!lists.from_items.isEmpty()) {
        lists.from_index = 0;
    }
    if (!lists.to_items.isEmpty()) {
        lists.to_index = static_cast<int>(lists.to_items.size()) - 1;
    }
    return lists;
}

PeriodLists select_this_month(PeriodLists lists, QDate today) {
    const QString month_start = iso(QDate(today.year(), today.month(), 1));
    const QString month_end = iso(QDate(today.year(), today.month(), today.daysInMonth()));
    // Every existing start date is then before this month, so appending today keeps that list
    // ascending and gives the lookup below a match.
    if (first_on_or_after(lists.from_items, month_start) < 0) {
        lists.from_items << iso(today);
        lists.to_items << iso(today);
    }
    lists.from_index = first_on_or_after(lists.from_items, month_start);
    // When every end date lies after this month, the previous index stays.
    if (const int to = last_on_or_before(lists.to_items, month_end); to >= 0) {
        lists.to_index = to;
    }
    return lists;
}

std::optional<std::pair<QString, QString>> period_bounds(const QString& from, const QString& to) {
    // Equal dates pass as a one-day period.
    if (from.isEmpty() || to.isEmpty() || from > to) {
        return std::nullopt;
    }
    return std::pair{from, to};
}

}  // namespace nuvra
