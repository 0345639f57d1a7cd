/*
 * Checks the rules that refill, select and bound a period, with no window or database, against one
 * fixed day. Dates travel as ISO text, while a PeriodLists holds a list and an index for each end,
 * so small helpers translate between index and date and the tables can name dates. Each slot
 * ending in _data fills the table for the slot of the same name without that ending, which then
 * runs once per row. The rules take lists and return new ones, so a test chains them by passing
 * one result into the next call.
 */
#include <QTest>

#include "ledger/logic/period_rules.h"

using namespace nuvra;

namespace {

// Fixed so that "this month" is March 2026 in every row: the February and January dates fall
// before it, and 2026-04-01 after it.
const QDate TODAY(2026, 3, 16);

// Both lists holding `items`, 'from' on `from` and 'to' on `to` (-1 when absent).
PeriodLists lists(const QStringList& items, const QString& from, const QString& to) {
    // An empty date matches no item, so rows with "" start without a selection. The casts are
    // needed because indexOf may return a type wider than int, and brace initialisation refuses to
    // narrow.
    return {items, static_cast<int>(items.indexOf(from)), items, static_cast<int>(items.indexOf(to))};
}

// An index of -1 reads as an empty string, which lets a row expect "" for no selection and keeps
// at() from being called out of range.
QString from_of(const PeriodLists& l) {
    return l.from_index >= 0 ? l.from_items.at(l.from_index) : QString();
}

QString to_of(const PeriodLists& l) {
    return l.to_index >= 0 ? l.to_items.at(l.to_index) : QString();
}

}  // namespace

class TestPeriodRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refill_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("before_from");
        QTest::addColumn<QString>("before_to");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        const QStringList three = {"2026-02-20", "2026-03-02", "2026-03-10"};
        QTest::newRow("empty database") << QStringList() << ""
                                        << "" << QStringList() << ""
                                        << "";
        QTest::newRow("first fill: this month through the newest") << QStringList() << ""
                                                                   << "" << three << "2026-03-02"
                                                                   << "2026-03-10";
        QTest::newRow("first fill without a record this month: everything")
            << QStringList() << ""
            << "" << QStringList{"2026-01-05", "2026-02-20"} << "2026-01-05"
            << "2026-02-20";
        // 'to' sits on 2026-03-02, which was not the newest item, so the new 2026-03-16 does not
        // pull it along.
        QTest::newRow("selections kept")
            << three << "2026-02-20"
            << "2026-03-02" << (three + QStringList{"2026-03-16"}) << "2026-02-20"
            << "2026-03-02";
        // 'to' was on the last item of the old list, 2026-03-10, and therefore moves to the last
        // item of the new one, 2026-03-16.
        QTest::newRow("the newest end followed")
            << three << "2026-03-02"
            << "2026-03-10" << (three + QStringList{"2026-03-16"}) << "2026-03-02"
            << "2026-03-16";
        QTest::newRow("a deleted end falls back to the newest")
            << three << "2026-02-20"
            << "2026-03-02" << QStringList{"2026-02-20", "2026-03-10"} << "2026-02-20"
            << "2026-03-10";
        // 'from' was on March's first record in the old list, 2026-03-10. Once 2026-03-05 is
        // entered that is the month's first, so 'from' moves there.
        QTest::newRow("the month's first record follows a day entered back in the month")
            << QStringList{"2026-02-20", "2026-03-10"} << "2026-03-10"
            << "2026-03-10" << QStringList{"2026-02-20", "2026-03-05", "2026-03-10"} << "2026-03-05"
            << "2026-03-10";
        // Here March's first record in the old list was 2026-03-02, so 'from' on 2026-03-10 was a
        // deliberate choice and ignores the new 2026-03-01.
        QTest::newRow("a start chosen later in the month stays")
            << three << "2026-03-10"
            << "2026-03-10" << QStringList{"2026-02-20", "2026-03-01", "2026-03-02", "2026-03-10"}
            << "2026-03-10"
            << "2026-03-10";
        // 2026-03-16 is selected but is not among the stored dates. Without it March has no
        // record, so 'from' goes to the oldest date and 'to' to the newest.
        QTest::newRow("the appended today dropped")
            << QStringList{"2026-02-20", "2026-02-27", "2026-03-16"} << "2026-03-16"
            << "2026-03-16" << QStringList{"2026-02-20", "2026-02-27"} << "2026-02-20"
            << "2026-02-27";
    }
    void refill() {
        QFETCH(QStringList, before);
        QFETCH(QString, before_from);
        QFETCH(QString, before_to);
        QFETCH(QStringList, dates);
        QFETCH(QString, from);
        QFETCH(QString, to);
        const PeriodLists after = refill_period(lists(before, before_from, before_to), dates, TODAY);
        QCOMPARE(after.from_items, dates);
        QCOMPARE(after.to_items, dates);
        QCOMPARE(from_of(after), from);
        QCOMPARE(to_of(after), to);
    }

    void this_month_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // The month is bounded on both sides: 'to' stops at 2026-03-10 although 2026-04-01 is the
        // last item.
        QTest::newRow("the month's records")
            << QStringList{"2026-02-20", "2026-03-02", "2026-03-10", "2026-04-01"} << 1
            << QStringList{"2026-02-20", "2026-03-02", "2026-03-10", "2026-04-01"} << "2026-03-02"
            << "2026-03-10";
        // Today is added to both lists, since a selection is an index and needs an item to point
        // at.
        QTest::newRow("before the month's first record: today alone")
            << QStringList{"2026-02-20", "2026-02-27"} << 1
            << QStringList{"2026-02-20", "2026-02-27", "2026-03-16"} << "2026-03-16"
            << "2026-03-16";
        QTest::newRow("pressed twice appends once")
            << QStringList{"2026-02-20", "2026-02-27"} << 2
            << QStringList{"2026-02-20", "2026-02-27", "2026-03-16"} << "2026-03-16"
            << "2026-03-16";
        QTest::newRow("empty lists") << QStringList() << 1 << QStringList{"2026-03-16"} << "2026-03-16"
                                     << "2026-03-16";
    }
    void this_month() {
        QFETCH(QStringList, items);
        QFETCH(int, presses);
        QFETCH(QStringList, after);
        QFETCH(QString, from);
        QFETCH(QString, to);
        // Refilling empty lists gives the presses the same starting point as a first fill.
        PeriodLists l = refill_period({}, items, TODAY);
        for (int i = 0; i < presses; ++i) {
            l = select_this_month(l, TODAY);
        }
        QCOMPARE(l.from_items, after);
        QCOMPARE(l.to_items, after);
        QCOMPARE(from_of(l), from);
        QCOMPARE(to_of(l), to);
    }

    // Today, selected alone, is missing from the stored dates, so both ends lose their item. The
    // refill must then give a valid pair over all the dates, not an empty or reversed period.
    void later_refill_widens_to_everything() {
        const QStringList dates = {"2026-02-20", "2026-02-27"};
        const PeriodLists today_alone = select_this_month(refill_period({}, dates, TODAY), TODAY);
        const PeriodLists widened = refill_period(today_alone, dates, TODAY);
        QCOMPARE(from_of(widened), QStringLiteral("2026-02-20"));
        QCOMPARE(to_of(widened), QStringLiteral("2026-02-27"));
        QCOMPARE(period_bounds(from_of(widened), to_of(widened)),
                 std::optional(std::pair{QStringLiteral("2026-02-20"), QStringLiteral("2026-02-27")}));
    }

    void select_all_ends() {
        const QStringList items = {"2026-02-20", "2026-03-02", "2026-03-10"};
        const PeriodLists all = select_all(lists(items, "2026-03-02", "2026-03-02"));
        QCOMPARE(from_of(all), QStringLiteral("2026-02-20"));
        QCOMPARE(to_of(all), QStringLiteral("2026-03-10"));
        // With no items there is nothing to select, so the result must equal a default
        // PeriodLists.
        QCOMPARE(select_all({}), PeriodLists{});
    }

    void bounds_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // True means period_bounds returns no pair, which stands for an unlimited period. Equal
        // ends still make a bounded period of one day; a reversed pair or an empty end does not.
        QTest::addColumn<bool>("all");
        QTest::newRow("a period") << "2026-03-01"
                                  << "2026-03-10" << false;
        QTest::newRow("one day") << "2026-03-10"
                                 << "2026-03-10" << false;
        QTest::newRow("reversed") << "2026-03-10"
                                  << "2026-03-01" << true;
        QTest::newRow("from empty") << ""
                                    << "2026-03-10" << true;
        QTest::newRow("to empty") << "2026-03-01"
                                  << "" << true;
    }
    void bounds() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, all);
        const auto found = period_bounds(from, to);
        QCOMPARE(!found.has_value(), all);
        if (found) {
            QCOMPARE(found->first, from);
            QCOMPARE(found->second, to);
        }
    }

    // The index is looked up by text: "بن" is found at 1 in a list of three. If it is gone, or
    // nothing was remembered, the first item is taken, and only an empty list gives -1.
    void keep_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<int>("index");
        QTest::newRow("empty") << QStringList() << "بن" << -1;
        QTest::newRow("kept") << QStringList{"حليب", "بن", "سكر"} << "بن" << 1;
        QTest::newRow("gone: the first") << QStringList{"حليب", "سكر"} << "بن" << 0;
        QTest::newRow("nothing remembered") << QStringList{"حليب", "سكر"} << "" << 0;
    }
    void keep() {
        QFETCH(QStringList, items);
        QFETCH(QString, remembered);
        QFETCH(int, index);
        QCOMPARE(refill_keep(items, remembered), index);
    }
};

QTEST_GUILESS_MAIN(TestPeriodRules)
#include "test_period_rules.moc"
