/*
 * Checks the monthly sales goal from proposal to display: how it is worked out from past sales,
 * how progress towards it is drawn, and how typed or stored goals are read. The pure functions
 * take their figures directly, while one test goes through a database to check which months and
 * days are picked. Amounts are cut down to whole numbers for display, not rounded, and several
 * rows have fractions that would tell the two apart. An empty optional stands for no proposal or
 * an unreadable goal.
 */
#include <QTest>

#include "dashboard_fixture.h"
#include "fixtures.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/goal_rules.h"
#include "ledger/logic/ledger_store.h"

using namespace nuvra;
using namespace nuvra::testing;

using Sales = std::vector<double>;
// The data tables carry their cells as Qt meta types, so the vector has to be declared as one
// before it can be a column.
Q_DECLARE_METATYPE(Sales)

class TestGoalRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_proposal_data() {
        QTest::addColumn<Sales>("archived");  // newest first
        QTest::addColumn<Sales>("this_month");
        QTest::addColumn<double>("goal");
        QTest::addColumn<QString>("info");
        // (110 × 3 + 100 × 2 + 90 × 1) / 6 = 103,333.33 × 1.1 = 113,666.67
        QTest::newRow("three months weighted")
            << Sales{110000, 100000, 90000} << Sales{} << 113666.0
            << "المعدل: 103,333 د.ع  ×  10% نمو  =  113,666 د.ع  (من 3 شهر)";
        // With two months the weights are not used: 2:1 would give 103,333 instead of 100,000. The
        // 50,000 of this month is ignored because archived sales exist.
        QTest::newRow("two months: the plain mean")
            << Sales{110000, 90000} << Sales{50000} << 110000.0
            << "المعدل: 100,000 د.ع  ×  10% نمو  =  110,000 د.ع  (من 2 شهر)";
        // Of six months one is 0: five remain, weights 5..1 over 600, 500, 400, 300, 200 (thousands):
        // (3,000 + 2,000 + 1,200 + 600 + 200) / 15 = 466,666.67
        QTest::newRow("a zero month dropped")
            << Sales{600000, 0, 500000, 400000, 300000, 200000} << Sales{} << 513333.0
            << "المعدل: 466,666 د.ع  ×  10% نمو  =  513,333 د.ع  (من 5 شهر)";
        // Days of 0 are dropped before averaging: 200,000 over five days is 40,000, times 30 is
        // 1,200,000. Dividing by all six days would give 1,000,000. The whole estimate counts as
        // one month in the text.
        QTest::newRow("no archive: this month's days × 30")
            << Sales{} << Sales{30000, 0, 50000, 40000, 35000, 45000} << 1320000.0
            << "المعدل: 1,200,000 د.ع  ×  10% نمو  =  1,320,000 د.ع  (من 1 شهر)";
        // What matters is whether any archived month is above 0, not whether the list has entries:
        // 10,000 × 30 = 300,000.
        QTest::newRow("archived months of 0 fall back to this month")
            << Sales{0, 0} << Sales{10000} << 330000.0
            << "المعدل: 300,000 د.ع  ×  10% نمو  =  330,000 د.ع  (من 1 شهر)";
        // A goal of −1 marks a row that expects no proposal; its text is not compared.
        QTest::newRow("nothing to go by") << Sales{0} << Sales{0, 0} << -1.0 << "";
    }
    void the_proposal() {
        QFETCH(Sales, archived);
        QFETCH(Sales, this_month);
        QFETCH(double, goal);
        QFETCH(QString, info);
        const std::optional<GoalProposal> proposal = smart_goal(archived, this_month);
        QCOMPARE(proposal.has_value(), goal >= 0);
        if (proposal) {
            QCOMPARE(proposal->goal, goal);
            QCOMPARE(goal_info_text(*proposal), info);
        }
    }

    void the_proposal_reads_the_newest_six_months() {
        TempProgramDir dir;
        auto db = dir.open_db();
        // Seven months, oldest first: the oldest (1,000,000) is left out.
        const double sales[] = {1000000, 60000, 60000, 60000, 60000, 60000, 60000};
        // Fills June to December 2025, with the outlier in June. If it were read, the average
        // would rise above 60,000 and the goal above 66,000.
        for (int i = 0; i < 7; ++i) {
            MonthFigures figures;
            figures.total_sales = sales[i];
            archive_month(*db, 2025, 6 + i, figures);
        }
        // A day in the current month must not touch the first result, since the archive comes
        // first. Once the archive is emptied it is the only source: 999,999 × 30 × 1.1 =
        // 32,999,967.
        upsert_day(*db, QStringLiteral("2026-03-02"), 999999, 0, 0, 0, 0, 1.0);
        QCOMPARE(read_smart_goal(*db, QDate(2026, 3, 16))->goal, 66000.0);
        db->exec(QStringLiteral("DELETE FROM month_archive"));
        QCOMPARE(read_smart_goal(*db, QDate(2026, 3, 16))->goal, 32999967.0);
        // April has no day records and the archive is empty by now, so there is nothing to
        // propose.
        QVERIFY(!read_smart_goal(*db, QDate(2026, 4, 1)));
    }

    void the_bar_data() {
        QTest::addColumn<double>("sales");
        QTest::addColumn<double>("goal");
        QTest::addColumn<int>("track");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("pct");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QString>("info");
        QTest::newRow("69%") << 69000.0 << 100000.0 << 400 << 276 << "69%"
                             << "#3B82F6"
                             << "المتبقي: 31,000 د.ع للوصول للهدف";
        // The darker blue starts at exactly 70%; 69% still has the lighter one.
        QTest::newRow("70%") << 70000.0 << 100000.0 << 400 << 280 << "70%"
                             << "#2563EB"
                             << "المتبقي: 30,000 د.ع للوصول للهدف";
        // Cutting down keeps a near miss from looking finished: 399.998 pixels become 399 and
        // 99.9995% becomes 99%. The remaining 0.5 shows as 0 for the same reason.
        QTest::newRow("just short of the goal") << 99999.5 << 100000.0 << 400 << 399 << "99%"
                                                << "#2563EB"
                                                << "المتبقي: 0 د.ع للوصول للهدف";
        QTest::newRow("the goal reached") << 100000.0 << 100000.0 << 400 << 400 << "100%"
                                          << "#059669"
                                          << "تم تحقيق الهدف!";
        // Width and percentage stop at the full track, so sales of 250% still draw 400 pixels and
        // read 100%.
        QTest::newRow("above the goal") << 250000.0 << 100000.0 << 400 << 400 << "100%"
                                        << "#059669"
                                        << "تم تحقيق الهدف!";
        // In floating point 0.29 × 100 comes out just below 29, so simply cutting off that product
        // would print 28%.
        QTest::newRow("29 of 100 reads 29") << 29.0 << 100.0 << 400 << 116 << "29%"
                                            << "#3B82F6"
                                            << "المتبقي: 71 د.ع للوصول للهدف";
        // A track without a width is taken as 200 pixels, hence 100 for half the goal.
        QTest::newRow("a track of 0 counts as 200") << 50000.0 << 100000.0 << 0 << 100 << "50%"
                                                    << "#3B82F6"
                                                    << "المتبقي: 50,000 د.ع للوصول للهدف";
        // Without a goal above 0 there is no division: the bar is empty, both colours are absent
        // and a hint replaces the remaining amount.
        QTest::newRow("no goal") << 50000.0 << 0.0 << 400 << 0 << "—"
                                 << ""
                                 << "اضغط «حساب ذكي» أو أدخل هدفاً يدوياً";
        QTest::newRow("a negative goal") << 50000.0 << -5.0 << 400 << 0 << "—"
                                         << ""
                                         << "اضغط «حساب ذكي» أو أدخل هدفاً يدوياً";
    }
    void the_bar() {
        QFETCH(double, sales);
        QFETCH(double, goal);
        QFETCH(int, track);
        QFETCH(int, width);
        QFETCH(QString, pct);
        QFETCH(QString, fill);
        QFETCH(QString, info);
        const GoalBar bar = goal_progress(sales, goal, track);
        QCOMPARE(bar.fill_width, width);
        QCOMPARE(bar.pct_text, pct);
        QCOMPARE(bar.fill_colour.value_or(QString()), fill);
        // The background follows the fill: green gets the pale green track and both blues share
        // the pale blue one.
        QCOMPARE(bar.track_colour.value_or(QString()),
                 fill.isEmpty() ? QString() : (fill == "#059669" ? QString("#ECFDF5") : QString("#EFF6FF")));
        QCOMPARE(bar.info, info);
    }

    void typing_and_saving_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");  // what the goal figure shows while typing; "" stays
        QTest::addColumn<double>("saved");   // -1: the save does nothing
        QTest::newRow("digits") << "1500000"
                                << "1,500,000  د.ع" << 1500000.0;
        QTest::newRow("with separators") << "1,500,000"
                                         << "1,500,000  د.ع" << 1500000.0;
        QTest::newRow("empty") << ""
                               << "0  د.ع" << 0.0;
        QTest::newRow("Arabic-Indic digits") << "٢٥٠٠"
                                             << "2,500  د.ع" << 2500.0;
        // Following the typing is stricter than saving. Decimals and surrounding blanks leave the
        // shown figure as it is, yet both are read when the goal is saved.
        QTest::newRow("decimals: saved, not followed") << "2500.75"
                                                       << "" << 2500.75;
        QTest::newRow("letters") << "abc"
                                 << "" << -1.0;
        QTest::newRow("blanks around") << " 300 "
                                       << "" << 300.0;
    }
    void typing_and_saving() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, saved);
        QCOMPARE(goal_typing_text(typed).value_or(QString()), shown);
        const std::optional<double> read = read_goal_text(typed);
        QCOMPARE(read.has_value(), saved >= 0);
        if (read) {
            QCOMPARE(*read, saved);
        }
    }

    void stored_forms() {
        // The text at build has one blank before the currency and the later one has two; both cut
        // 1,500,000.9 down.
        QCOMPARE(goal_value_at_build(1500000.9), QStringLiteral("1,500,000 د.ع"));
        QCOMPARE(goal_value_text(1500000.9), QStringLiteral("1,500,000  د.ع"));
        QCOMPARE(whole_digits(1500000.9), QStringLiteral("1500000"));
        // A goal that was never stored reads as 0, whereas stored text that is no number gives no
        // value, so the caller can tell the two apart.
        QCOMPARE(stored_goal(std::nullopt), std::optional(0.0));
        QCOMPARE(stored_goal(QStringLiteral("150000.0")), std::optional(150000.0));
        QVERIFY(!stored_goal(QStringLiteral("lots")));
    }
};

QTEST_GUILESS_MAIN(TestGoalRules)
#include "test_goal_rules.moc"
