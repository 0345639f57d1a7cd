/*
 * Checks how fixed costs, monthly adjustments and the margin factor turn into a daily cost, a
 * day's profit and a daily break-even figure. Each row starts with its own database, which fill()
 * loads before the rule under test runs. The rules build on each other: the month's totals are
 * divided by its days, and that daily share is then taken off the margin on sales or divided by
 * the factor. Today is passed in as a fixed date, so no result depends on the real clock.
 */
#include <QTest>

#include "core/settings_keys.h"
#include "fixtures.h"
#include "ledger/logic/finance_rules.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// The length matters: a divisor of 30 in an expected value cannot come from the current month,
// which has 31 days.
const QDate TODAY(2026, 3, 16);  // March: 31 days

// Fixed costs as "label|value" and adjustments as "year|month|type|amount|employee".
void fill(DB& db, const QStringList& costs, const QStringList& adjustments) {
    // The label is stored exactly as split, blanks included, which the row with the trailing blank
    // relies on. Each entry needs its full number of parts, since at() does no recovery for a
    // missing one.
    for (const QString& cost : costs) {
        const QStringList parts = cost.split(QLatin1Char('|'));
        db.upsert_fc(parts.at(0), parts.at(1).toDouble());
    }
    for (const QString& adjustment : adjustments) {
        const QStringList parts = adjustment.split(QLatin1Char('|'));
        db.exec(QStringLiteral("INSERT INTO employee_adjustments(employee, year, month, type, amount) "
                               "VALUES(?, ?, ?, ?, ?)"),
                {parts.at(4), parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2), parts.at(3).toDouble()});
    }
}

// One rent of 600,000 and two salaries adding up to 750,000, so 1,350,000 a month before
// adjustments.
const QStringList SHOP_COSTS = {QStringLiteral("الإيجار|600000"), QStringLiteral("علي|300000"),
                                QStringLiteral("سارة|450000")};

}  // namespace

class TestFinanceRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fc_totals_data() {
        QTest::addColumn<QStringList>("costs");
        QTest::addColumn<QStringList>("adjustments");
        QTest::addColumn<int>("month");  // of 2026; 0: none given
        QTest::addColumn<double>("rent");
        QTest::addColumn<double>("salaries");
        QTest::newRow("empty tables") << QStringList() << QStringList() << 0 << 0.0 << 0.0;
        // Bonuses raise the salaries and penalties lower them: 750,000 + 30,000 − 10,000 =
        // 770,000.
        QTest::newRow("bonus and penalty of the month")
            << SHOP_COSTS << QStringList{"2026|4|bonus|30000|علي", "2026|4|penalty|10000|سارة"} << 4
            << 600000.0 << 770000.0;
        // Both year and month have to match: the first entry is a month off and the second a year
        // off, so the salaries stay at 750,000.
        QTest::newRow("another month's adjustment")
            << SHOP_COSTS << QStringList{"2026|5|bonus|30000|علي", "2025|4|bonus|1000|علي"} << 4 << 600000.0
            << 750000.0;
        // Adjustments are summed on their own, without a matching fixed cost for the employee, so
        // 5,000 is left as salary with nobody on the list.
        QTest::newRow("a deleted employee's bonus counts")
            << QStringList{"الإيجار|600000"} << QStringList{"2026|4|bonus|5000|سعيد"} << 4 << 600000.0
            << 5000.0;
        // The rent label is matched exactly. With a blank at its end the 600,000 joins the
        // salaries and makes 900,000, while the rent reads 0.
        QTest::newRow("rent label with a trailing blank is a salary")
            << QStringList{"الإيجار |600000", "علي|300000"} << QStringList() << 4 << 0.0 << 900000.0;
        // The sum is not held at 0: 100 − 300 stays −200 and lowers the total as well.
        QTest::newRow("penalties beyond the salaries")
            << QStringList{"علي|100"} << QStringList{"2026|4|penalty|300|علي"} << 4 << 0.0 << -200.0;
        QTest::newRow("no month given: the current one")
            << SHOP_COSTS << QStringList{"2026|3|bonus|1000|علي", "2026|4|bonus|9000|علي"} << 0 << 600000.0
            << 751000.0;
    }
    void fc_totals() {
        QFETCH(QStringList, costs);
        QFETCH(QStringList, adjustments);
        QFETCH(int, month);
        QFETCH(double, rent);
        QFETCH(double, salaries);
        TempProgramDir dir;
        // Locals are destroyed in reverse order, so the database handle goes before the directory
        // object it was opened through.
        auto db = dir.open_db();
        fill(*db, costs, adjustments);
        // Month 0 takes the call without year and month, which has to fall back to March 2026, the
        // month of TODAY.
        const FixedCostTotals totals =
            month == 0 ? _fc_totals(*db, TODAY) : _fc_totals(*db, TODAY, 2026, month);
        QCOMPARE(totals.rent, rent);
        QCOMPARE(totals.salaries, salaries);
        QCOMPARE(totals.total, rent + salaries);
    }

    void fcd_data() {
        QTest::addColumn<QStringList>("costs");
        QTest::addColumn<QStringList>("adjustments");
        QTest::addColumn<QString>("date");
        QTest::addColumn<double>("fcd");
        const QStringList april = {"2026|4|bonus|30000|علي", "2026|4|penalty|10000|سارة"};
        QTest::newRow("empty tables") << QStringList() << QStringList() << "2026-04-10" << 0.0;
        QTest::newRow("30-day month") << SHOP_COSTS << april << "2026-04-10" << 1370000.0 / 30;
        QTest::newRow("same for every day of the month")
            << SHOP_COSTS << april << "2026-04-30" << 1370000.0 / 30;
        // The adjustments belong to April, so January carries the bare 1,350,000, spread over its
        // own 31 days.
        QTest::newRow("31-day month") << SHOP_COSTS << april << "2026-01-15" << 1350000.0 / 31;
        QTest::newRow("leap February") << SHOP_COSTS << april << "2024-02-10" << 1350000.0 / 29;
        QTest::newRow("plain February") << SHOP_COSTS << april << "2025-02-10" << 1350000.0 / 28;
        // Without a date both the adjustments and the day count come from March: (1,350,000 +
        // 31,000) / 31.
        QTest::newRow("no date: the current month")
            << SHOP_COSTS << QStringList{"2026|3|bonus|31000|علي"} << "" << 1381000.0 / 31;
        // The two fallbacks differ here: the adjustments are those of the current month, giving
        // 1,381,000, but the divisor is 30 and not March's 31. April's bonus stays out.
        QTest::newRow("unpadded month: 30 days of the current month")
            << SHOP_COSTS << QStringList{"2026|3|bonus|31000|علي", "2026|4|bonus|5000|علي"} << "2026-3-05"
            << 1381000.0 / 30;
        QTest::newRow("not a date") << SHOP_COSTS << QStringList() << "yesterday" << 1350000.0 / 30;
        // A month that does not exist is handled like text that is no date at all: a divisor of
        // 30.
        QTest::newRow("month 13") << SHOP_COSTS << QStringList() << "2026-13-01" << 1350000.0 / 30;
    }
    void fcd() {
        QFETCH(QStringList, costs);
        QFETCH(QStringList, adjustments);
        QFETCH(QString, date);
        QFETCH(double, fcd);
        TempProgramDir dir;
        auto db = dir.open_db();
        fill(*db, costs, adjustments);
        QCOMPARE(_fcd(*db, TODAY, date), fcd);
    }

    void day_profit_data() {
        QTest::addColumn<QStringList>("costs");
        QTest::addColumn<double>("sales");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("profit");
        const double fcd = 1350000.0 / 30;  // April 2026
        // 100,000 × 0.3 = 30,000 against a daily cost of 45,000 leaves −15,000, so a day with
        // sales can still end in a loss.
        QTest::newRow("sales") << SHOP_COSTS << 100000.0 << 0.3 << 30000.0 - fcd;
        QTest::newRow("no sales") << SHOP_COSTS << 0.0 << 0.3 << -fcd;
        // Negative sales count as 0. Multiplied through they would give −150 on top of the daily
        // cost.
        QTest::newRow("negative sales ignore the factor") << SHOP_COSTS << -500.0 << 0.3 << -fcd;
        QTest::newRow("factor still 0") << SHOP_COSTS << 100000.0 << 0.0 << -fcd;
        QTest::newRow("no fixed costs") << QStringList() << 1000.0 << 0.5 << 500.0;
    }
    void day_profit() {
        QFETCH(QStringList, costs);
        QFETCH(double, sales);
        QFETCH(double, factor);
        QFETCH(double, profit);
        TempProgramDir dir;
        auto db = dir.open_db();
        fill(*db, costs, {});
        QCOMPARE(_day_profit(*db, TODAY, factor, sales, QStringLiteral("2026-04-10")), profit);
    }

    void bep_daily_data() {
        QTest::addColumn<QStringList>("costs");
        QTest::addColumn<QString>("setting");  // "<none>": no row
        QTest::addColumn<double>("factor");
        QTest::newRow("no costs") << QStringList() << "0.25" << 0.0;
        // A missing, empty, zero, negative or unreadable factor is replaced by 0.688, which also
        // keeps the division away from 0. The break-even is then 1,350,000 / 31 / 0.688, about
        // 63,297 a day.
        QTest::newRow("setting missing") << SHOP_COSTS << "<none>" << 0.688;
        QTest::newRow("setting empty") << SHOP_COSTS << "" << 0.688;
        QTest::newRow("setting 0") << SHOP_COSTS << "0" << 0.688;
        QTest::newRow("setting negative") << SHOP_COSTS << "-0.2" << 0.688;
        QTest::newRow("setting unreadable") << SHOP_COSTS << "abc" << 0.688;
        QTest::newRow("setting 0.25") << SHOP_COSTS << "0.25" << 0.25;
    }
    void bep_daily() {
        QFETCH(QStringList, costs);
        QFETCH(QString, setting);
        QFETCH(double, factor);
        TempProgramDir dir;
        auto db = dir.open_db();
        // The April bonus must leave the result alone, since the rule works with March. It also
        // shows in the row without costs, which has to stay at 0.
        fill(*db, costs, {"2026|4|bonus|99000|علي"});
        if (setting != QStringLiteral("<none>")) {
            db->set(settings_key::margin_factor, setting);
        }
        // Always today's month (March, 31 days), whatever month a caller shows.
        const double expected = costs.isEmpty() ? 0.0 : 1350000.0 / 31 / factor;
        QCOMPARE(_bep_daily(*db, TODAY), expected);
    }

    // A profit is due when the day has sales above 0 or already lies in the past. Today and later
    // days without sales get none, so a day that has not started trading is not written down as a
    // loss.
    void writer_rule_data() {
        QTest::addColumn<double>("sales");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("due");
        QTest::newRow("today with sales") << 5000.0 << "2026-03-16" << true;
        QTest::newRow("today without sales") << 0.0 << "2026-03-16" << false;
        QTest::newRow("past day without sales") << 0.0 << "2026-03-15" << true;
        QTest::newRow("past month without sales") << 0.0 << "2026-02-28" << true;
        QTest::newRow("later day without sales") << 0.0 << "2026-03-17" << false;
        QTest::newRow("later day with sales") << 10.0 << "2026-03-17" << true;
        QTest::newRow("today with negative sales") << -10.0 << "2026-03-16" << false;
    }
    void writer_rule() {
        QFETCH(double, sales);
        QFETCH(QString, date);
        QFETCH(bool, due);
        TempProgramDir dir;
        auto db = dir.open_db();
        fill(*db, SHOP_COSTS, {});
        const std::optional<double> written = writer_day_profit(*db, TODAY, 0.4, sales, date);
        QCOMPARE(written.has_value(), due);
        if (due) {
            // When a value is due it has to equal the plain rule for the same inputs; the writer's
            // version decides only whether there is one. For today with 5,000 in sales that is
            // 2,000 − 1,350,000 / 31.
            QCOMPARE(*written, _day_profit(*db, TODAY, 0.4, sales, date));
        }
    }
};

QTEST_GUILESS_MAIN(TestFinanceRules)
#include "test_finance_rules.moc"
