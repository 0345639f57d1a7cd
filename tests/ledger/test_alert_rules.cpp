/*
 * Runs the health alert rules over hand-worked records and then over a database. Each table row
 * packs its records and rates into one HealthInputs, and the test compares the returned alert with
 * the row's level, text and duration. The same input is then asked again under two roles, so each
 * row also tests who may see the alert. The last test stores users, a fixed cost, a factor and day
 * records first, and checks that read_health_alert arrives at the same kind of answer from them.
 * Today is 2026-03-16 throughout, which decides the records that count as past.
 */
#include <QTest>

#include "core/config.h"
#include "fixtures.h"
#include "ledger/logic/alert_rules.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/finance_rules.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// A record: date, sales, withdrawals, added capital.
struct Day {
    const char* date;
    double sales;
    // The zero defaults let a row that is about sales give just a date and an amount.
    double withdrawals = 0;
    double added = 0;
};
using Days = QList<Day>;

// With the defaults, profit is half the sales and there is no daily fixed cost. The break-even of
// 0 keeps praise out of rows that test something else. The role is left as HealthInputs sets it.
HealthInputs inputs(const Days& days, double factor = 0.5, double fcd = 0, double bep = 0) {
    HealthInputs in;
    for (const Day& day : days) {
        DayRecord rec;
        rec.date = QString::fromUtf8(day.date);
        rec.sales = day.sales;
        rec.withdrawals = day.withdrawals;
        rec.added_capital = day.added;
        in.records.push_back(rec);
    }
    in.today = QStringLiteral("2026-03-16");
    in.margin_factor = factor;
    in.fcd = fcd;
    in.bep_daily = bep;
    return in;
}

QString missing(int n) {
    return QStringLiteral("%1 أيام متتالية بدون مبيعات مسجلة — تحقق من إدخال البيانات").arg(n);
}

}  // namespace

// Lets a table column carry the whole input as one value. The macro has to stand at global scope,
// outside the unnamed namespace above.
Q_DECLARE_METATYPE(HealthInputs)

class TestAlertRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot before the_alert, pairing them by the _data suffix, and then calls
    // the_alert once per row.
    void the_alert_data() {
        QTest::addColumn<HealthInputs>("in");
        QTest::addColumn<QString>("level");  // "" for no alert
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("duration");

        QTest::newRow("three past days without sales")
            << inputs({{"2026-03-10", 500}, {"2026-03-13", 0}, {"2026-03-14", 0}, {"2026-03-15", 0}})
            << "warning" << missing(3) << 10000;
        // Days without a record neither count nor break the run; today's record is never counted.
        QTest::newRow("across calendar gaps and today") << inputs({{"2026-03-01", 500},
                                                                   {"2026-03-03", 0},
                                                                   {"2026-03-07", 0},
                                                                   {"2026-03-11", 0},
                                                                   {"2026-03-14", 0},
                                                                   {"2026-03-16", 900},
                                                                   {"2026-03-17", 0}})
                                                        << "warning" << missing(4) << 10000;
        // Four days lack sales, but the sale on the 13th leaves a run of two, the 14th and 15th,
        // which is short of the three that raise the warning.
        QTest::newRow("a day with sales in between resets the run") << inputs({{"2026-03-11", 0},
                                                                               {"2026-03-12", 0},
                                                                               {"2026-03-13", 5},
                                                                               {"2026-03-14", 0},
                                                                               {"2026-03-15", 0}})
                                                                    << ""
                                                                    << "" << 0;
        QTest::newRow("only today without sales")
            << inputs({{"2026-03-13", 100}, {"2026-03-14", 100}, {"2026-03-15", 100}, {"2026-03-16", 0}})
            << ""
            << "" << 0;
        // Net profit 2,000,000 × 0.5 = 1,000,000: withdrawals of 1,100,000 are not above 1.1 ×.
        QTest::newRow("withdrawals at 1.1 × the profit")
            << inputs({{"2026-03-14", 1000000, 600000, 0}, {"2026-03-15", 1000000, 600000, 100000}}) << ""
            << "" << 0;
        // Added capital is taken off the withdrawals: 600,000 + 600,001 − 100,000 = 1,100,001, one
        // above the limit of 1,100,000. The text shows this net figure, not the gross one.
        QTest::newRow("withdrawals above 1.1 × the profit")
            << inputs({{"2026-03-14", 1000000, 600000, 0}, {"2026-03-15", 1000000, 600001, 100000}})
            << "danger"
            << "السحوبات الصافية (1,100,001 د.ع) تجاوزت صافي الأرباح (1,000,000 د.ع)" << 10000;
        // 2,000,000 × 0.5 − 500,000 × 2 = 0: no profit, however large the withdrawals.
        QTest::newRow("no profit, large withdrawals")
            << inputs({{"2026-03-14", 1000000, 9000000}, {"2026-03-15", 1000000}}, 0.5, 500000) << ""
            << "" << 0;
        // The last seven records; the days without sales left out of the mean (3,000 × 1.5 = 4,500).
        QTest::newRow("praise over the last seven records")
            << inputs({{"2026-03-01", 1},
                       {"2026-03-09", 0},
                       {"2026-03-10", 0},
                       {"2026-03-11", 4000},
                       {"2026-03-12", 0},
                       {"2026-03-13", 0},
                       {"2026-03-15", 5000},
                       {"2026-03-16", 0}},
                      0.5, 0, 3000)
            << "success"
            << "أداء ممتاز! متوسط مبيعاتك الأخيرة (4,500 د.ع) يتجاوز نقطة التعادل بـ 50%+" << 7000;
        // The limit is 3,000 × 1.5 = 4,500 and the mean is 4,499. Together with the row above,
        // whose mean is exactly 4,500, this fixes the comparison as "at least".
        QTest::newRow("a mean below 1.5 × the break-even")
            << inputs({{"2026-03-14", 4499}, {"2026-03-15", 4499}}, 0.5, 0, 3000) << ""
            << "" << 0;
        // A break-even of 0 would give a limit of 0, which any mean reaches, so it has to be ruled
        // out separately.
        QTest::newRow("no praise without a break-even")
            << inputs({{"2026-03-14", 5000}, {"2026-03-15", 5000}}, 0.5, 0, 0) << ""
            << "" << 0;
        // The first alert ends the check: missing entries hide the withdrawals, which hide the praise.
        QTest::newRow("missing entries before withdrawals")
            << inputs({{"2026-03-01", 1000, 90000}, {"2026-03-13", 0}, {"2026-03-14", 0}, {"2026-03-15", 0}},
                      0.5, 0, 100)
            << "warning" << missing(3) << 10000;
        // Both rules match here: net withdrawals of 90,000 exceed 1.1 × 1,000, and the mean of
        // 1,000 exceeds 1.5 × 100. The danger alert wins.
        QTest::newRow("withdrawals before praise")
            << inputs({{"2026-03-14", 1000, 90000}, {"2026-03-15", 1000}}, 0.5, 0, 100) << "danger"
            << "السحوبات الصافية (90,000 د.ع) تجاوزت صافي الأرباح (1,000 د.ع)" << 10000;
        QTest::newRow("no records") << inputs({}) << ""
                                    << "" << 0;
    }
    void the_alert() {
        QFETCH(HealthInputs, in);
        QFETCH(QString, level);
        QFETCH(QString, text);
        QFETCH(int, duration);
        const std::optional<HealthAlert> alert = health_alert(in);
        // An empty level stands for no alert, and the row's text and duration are then not looked
        // at.
        QCOMPARE(alert.has_value(), !level.isEmpty());
        if (alert) {
            QCOMPARE(*alert, (HealthAlert{level, text, duration}));
        }
        // A cashier never gets one; an administrator, or a name without a users row, gets the same.
        in.role = QStringLiteral("cashier");
        QVERIFY(!health_alert(in));
        in.role = QStringLiteral("admin");
        // Compares the optionals themselves, so a row without an alert must stay without one for
        // an administrator too.
        QCOMPARE(health_alert(in), alert);
    }

    // Over the database: the role by user name, the break-even of today's month by the stored factor.
    void over_the_database() {
        TempProgramDir dir;
        auto db = dir.open_db();
        db->upsert_user("admin", "المدير", std::nullopt, sha256("1"), "admin");
        db->upsert_user("rana", "رنا", std::nullopt, sha256("1"), "cashier");
        db->upsert_fc(RENT_LABEL, 310000);  // 10,000 a day in March; break-even 10,000 / 0.5 = 20,000
        db->set(SettingKey("margin_factor"), "0.5");
        // The mean of 40,000 and 20,000 is 30,000, exactly 1.5 × the break-even of 20,000, so a
        // slightly higher break-even would already end the praise.
        upsert_day(*db, QStringLiteral("2026-03-14"), 40000, 0, 0, 0, 0, 1.0);
        upsert_day(*db, QStringLiteral("2026-03-15"), 20000, 0, 0, 0, 0, 1.0);
        const QDate today(2026, 3, 16);
        const HealthAlert praise{
            QStringLiteral("success"),
            QStringLiteral("أداء ممتاز! متوسط مبيعاتك الأخيرة (30,000 د.ع) يتجاوز نقطة التعادل بـ 50%+"),
            7000};
        QCOMPARE(read_health_alert(*db, today, "admin", 0.5), std::optional(praise));
        QCOMPARE(read_health_alert(*db, today, "nobody", 0.5), std::optional(praise));
        QVERIFY(!read_health_alert(*db, today, "rana", 0.5));
        db->set(SettingKey("margin_factor"), "0.25");  // break-even 40,000
        // The factor passed in is still 0.5; the stored one alone has changed. The limit is now
        // 40,000 × 1.5 = 60,000, above the mean of 30,000, which shows that the break-even follows
        // the setting and not the argument.
        QVERIFY(!read_health_alert(*db, today, "admin", 0.5));
    }
};

QTEST_GUILESS_MAIN(TestAlertRules)
#include "test_alert_rules.moc"
