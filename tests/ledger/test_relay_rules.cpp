/*
 * Checks two rules that take everything as arguments, the date and time included, so no clock,
 * database or window is involved. One decides whether the evening reminder is due, the other which
 * day, if any, still has to be relayed. Each _data slot fills a table, and the slot it is named
 * after runs once per row.
 */
#include <QTest>
#include <optional>

#include "ledger/logic/relay_rules.h"

using namespace nuvra;

Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QDate>)

class TestRelayRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void relay_reminder_data() {
        QTest::addColumn<double>("sales");
        QTest::addColumn<std::optional<double>>("recorded");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("remind");
        // 17:59 and 18:00 bracket the limit: the reminder starts at 18:00 itself.
        QTest::newRow("before six") << 15000.0 << std::optional<double>() << QTime(17, 59) << false;
        QTest::newRow("at six, no record") << 15000.0 << std::optional<double>() << QTime(18, 0) << true;
        // A recorded 0.0 counts like no record, so 15,000 in cashier sales still calls for the
        // reminder.
        QTest::newRow("record without sales")
            << 15000.0 << std::optional<double>(0.0) << QTime(21, 0) << true;
        QTest::newRow("already relayed")
            << 15000.0 << std::optional<double>(15000.0) << QTime(21, 0) << false;
        QTest::newRow("no cashier sales") << 0.0 << std::optional<double>() << QTime(21, 0) << false;
    }
    void relay_reminder() {
        QFETCH(double, sales);
        QFETCH(std::optional<double>, recorded);
        QFETCH(QTime, now);
        QFETCH(bool, remind);
        QCOMPARE(needs_relay_reminder(sales, recorded, now), remind);
    }

    void relay_date_data() {
        QTest::addColumn<QDate>("last_seen");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<std::optional<QDate>>("relayed");
        QTest::newRow("the same day") << QDate(2026, 3, 16) << QDate(2026, 3, 16) << std::optional<QDate>();
        QTest::newRow("past midnight")
            << QDate(2026, 3, 16) << QDate(2026, 3, 17) << std::optional<QDate>(QDate(2026, 3, 16));
        QTest::newRow("woken after two days: one relay of the day last seen")
            << QDate(2026, 3, 16) << QDate(2026, 3, 19) << std::optional<QDate>(QDate(2026, 3, 16));
        // Any differing date relays the day last seen, even an earlier one: on the 15th the 16th
        // is still returned.
        QTest::newRow("the clock set back")
            << QDate(2026, 3, 16) << QDate(2026, 3, 15) << std::optional<QDate>(QDate(2026, 3, 16));
        QTest::newRow("new year") << QDate(2025, 12, 31) << QDate(2026, 1, 1)
                                  << std::optional<QDate>(QDate(2025, 12, 31));
    }
    void relay_date() {
        QFETCH(QDate, last_seen);
        QFETCH(QDate, today);
        // The slot hides the free function of the same name inside the class, hence the nuvra:: in
        // front.
        QTEST(nuvra::relay_date(last_seen, today), "relayed");
    }
};

QTEST_GUILESS_MAIN(TestRelayRules)
#include "test_relay_rules.moc"
