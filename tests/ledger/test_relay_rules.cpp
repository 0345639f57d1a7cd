#include <QTest>
#include <optional>

#include "ledger/logic/relay_rules.h"

using namespace nuvra;

Q_DECLARE_METATYPE(std::optional<double>)

class TestRelayRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void relay_reminder_data() {
        QTest::addColumn<double>("sales");
        QTest::addColumn<std::optional<double>>("recorded");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("remind");
        QTest::newRow("before six") << 15000.0 << std::optional<double>() << QTime(17, 59) << false;
        QTest::newRow("at six, no record") << 15000.0 << std::optional<double>() << QTime(18, 0) << true;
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
};

QTEST_GUILESS_MAIN(TestRelayRules)
#include "test_relay_rules.moc"
