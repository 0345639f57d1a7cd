/*
 * Checks the payroll arithmetic and its texts on small databases, without a window. Tests write
 * fixed costs, adjustments, employee sales and day records, then read them back through the rules.
 * A month's salaries are computed twice, row by row for the page and as a total for the finance
 * rules, and the two differ when a net would fall below zero or an employee is deleted. The sales
 * average depends on which months are past, so the date is passed in and not taken from the
 * system.
 */
#include <QTest>

#include "core/database.h"
#include "core/textforms.h"
#include "fixtures.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/finance_rules.h"
#include "ledger/logic/payroll_rules.h"
#include "ledger/logic/payroll_store.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// Makes March 2026 the current month and February the latest past one, whatever the day of the
// run.
const QDate TODAY(2026, 3, 16);

// "name|year|month|type|amount" rows into employee_adjustments.
void add_entries(DB& db, const QStringList& entries) {
    // An entry needs all five parts. A number that cannot be read becomes 0 without an error, and
    // the reason stays empty.
    for (const QString& entry : entries) {
        const QStringList part = entry.split(QLatin1Char('|'));
        add_adjustment(db, part[0], part[1].toInt(), part[2].toInt(),
                       {part[3], part[4].toDouble(), QString()});
    }
}

// "date=sales" day records.
void add_days(DB& db, const QStringList& days) {
    // Days of one month are added up by the rules: 2026-02-03=400 and 2026-02-20=400 make 800 for
    // February.
    for (const QString& day : days) {
        const QStringList part = day.split(QLatin1Char('='));
        upsert_day(db, part[0], part[1].toDouble(), 0, 0, 0, 0, std::nullopt);
    }
}

// A row as the table shows it: name, sales, base, bonuses, penalties, net and "short" when the net
// is shown red.
QString shown(const PayrollRow& row) {
    // The rent row has no sales or adjustments to show, so its net says it all.
    if (row.rent) {
        return row.name + QStringLiteral(": rent ") + fmt(row.net);
    }
    // A single arg() call fills the places in one pass, so a percent sign within a name is not
    // taken for another place.
    return QStringLiteral("%1: %2 %3 %4 %5 %6%7")
        .arg(row.name, sales_cell_text(row.sales), fmt(row.base),
             adjustment_cell_text(row.adjustments.bonuses), adjustment_cell_text(row.adjustments.penalties),
             fmt(row.net), net_below_base(row.net, row.base) ? QStringLiteral(" short") : QString());
}

}  // namespace

class TestPayrollRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_month_payroll_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<double>("page_salaries");     // lbl_tsal: the nets, never below 0 each
        QTest::addColumn<double>("finance_salaries");  // the month's salaries of the finance rules
        QTest::newRow("no entries") << QStringList{}
                                    << QStringList{"الإيجار: rent 300,000", "علي: 1,500 500,000 — — 500,000",
                                                   "سارة: — 400,000 — — 400,000"}
                                    << 900000.0 << 900000.0;
        // 500000 + 50000 - (15000 + 5000) = 530000 for علي; with the other 400000 both totals
        // reach 930000.
        QTest::newRow("a bonus and penalties of the month")
            << QStringList{"علي|2026|3|bonus|50000", "علي|2026|3|penalty|15000", "علي|2026|3|penalty|5000"}
            << QStringList{"الإيجار: rent 300,000", "علي: 1,500 500,000 50,000 20,000 530,000",
                           "سارة: — 400,000 — — 400,000"}
            << 930000.0 << 930000.0;
        // 400000 - 450000 = -50000. The page raises that row to 0 and totals 500000, while the
        // rules subtract the whole penalty: 900000 - 450000 = 450000.
        QTest::newRow("a penalty above the salary: 0 on the page, in full in the rules")
            << QStringList{"سارة|2026|3|penalty|450000"}
            << QStringList{"الإيجار: rent 300,000", "علي: 1,500 500,000 — — 500,000",
                           "سارة: — 400,000 — 450,000 0 short"}
            << 500000.0 << 450000.0;
        // One entry has the right year and the other the right month; both have to match for an
        // entry to count.
        QTest::newRow("a bonus of another month")
            << QStringList{"علي|2026|2|bonus|70000", "علي|2025|3|bonus|10000"}
            << QStringList{"الإيجار: rent 300,000", "علي: 1,500 500,000 — — 500,000",
                           "سارة: — 400,000 — — 400,000"}
            << 900000.0 << 900000.0;
        // خالد has no fixed cost and so no row on the page. The rules still add his entries:
        // 900000 + 60000 - 10000 = 950000.
        QTest::newRow("entries of a deleted employee count only in the rules")
            << QStringList{"خالد|2026|3|bonus|60000", "خالد|2026|3|penalty|10000"}
            << QStringList{"الإيجار: rent 300,000", "علي: 1,500 500,000 — — 500,000",
                           "سارة: — 400,000 — — 400,000"}
            << 900000.0 << 950000.0;
    }
    void the_month_payroll() {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, rows);
        QFETCH(double, page_salaries);
        QFETCH(double, finance_salaries);
        TempProgramDir dir;
        // Declared after dir and therefore destroyed before it, so the database is let go while
        // its directory object still exists.
        auto db = dir.open_db();
        db->upsert_fc(RENT_LABEL, 300000);
        db->upsert_fc(QStringLiteral("علي"), 500000);
        db->upsert_fc(QStringLiteral("سارة"), 400000);
        set_employee_sales(*db, QStringLiteral("علي"), 2026, 3, 1500);
        set_employee_sales(*db, QStringLiteral("سارة"), 2026, 3, 0);      // typed 0: shown as "—"
        set_employee_sales(*db, QStringLiteral("سارة"), 2026, 2, 99000);  // another month
        add_entries(*db, entries);

        const Payroll pay = read_payroll(*db, 2026, 3);
        QStringList seen;
        for (const PayrollRow& row : pay.rows) {
            seen << shown(row);
        }
        // The order counts too: rent first, then the employees as they were entered.
        QCOMPARE(seen, rows);
        QCOMPARE(pay.rent, 300000.0);
        QCOMPARE(pay.salaries, page_salaries);
        QCOMPARE(_fc_totals(*db, TODAY).salaries, finance_salaries);
    }

    void daily_salaries_spread_over_the_month() {
        // 930000 / 31 = 30000. With 0 days there is nothing to divide by, and the whole sum comes
        // back.
        QCOMPARE(daily_salaries(930000, 31), 30000.0);
        QCOMPARE(daily_salaries(930000, 0), 930000.0);
    }

    void the_comparison_data() {
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<int>("months");
        QTest::addColumn<double>("average");
        QTest::addColumn<QStringList>("slices");
        QTest::addColumn<QString>("text");
        // (100 + 200 + 300 + 800) / 4 = 350. The 9000 of March would raise the average sharply if
        // the unfinished month were counted.
        QTest::newRow("four past months; the current one left out")
            << QStringList{"2025-11-03=100", "2025-12-03=200", "2026-01-03=300",
                           "2026-02-03=400", "2026-02-20=400", "2026-03-02=9000"}
            << 4 << 350.0 << QStringList{"متوسط المبيعات الشهرية", "إجمالي الرواتب", "الإيجار"}
            << "متوسط المبيعات لآخر 4 أشهر: 350 د.ع\nالرواتب: 900,000 د.ع  |  الإيجار: 300,000 د.ع";
        // The two months of 5000 are the oldest and drop out, which leaves four months of 100.
        QTest::newRow("more than four months: the newest four")
            << QStringList{"2025-08-01=5000", "2025-09-01=5000", "2025-10-01=100",
                           "2025-11-01=100",  "2025-12-01=100",  "2026-01-01=100"}
            << 4 << 100.0 << QStringList{"متوسط المبيعات الشهرية", "إجمالي الرواتب", "الإيجار"}
            << "متوسط المبيعات لآخر 4 أشهر: 100 د.ع\nالرواتب: 900,000 د.ع  |  الإيجار: 300,000 د.ع";
        // Months with 0 are removed before counting, so the average is 600 / 3 = 200 and not 600 /
        // 5 = 120.
        QTest::newRow("months without sales left out")
            << QStringList{"2025-10-05=100", "2025-11-05=0", "2025-12-05=200", "2026-01-05=0",
                           "2026-02-05=300"}
            << 3 << 200.0 << QStringList{"متوسط المبيعات الشهرية", "إجمالي الرواتب", "الإيجار"}
            << "متوسط المبيعات لآخر 3 أشهر: 200 د.ع\nالرواتب: 900,000 د.ع  |  الإيجار: 300,000 د.ع";
        // February is the only past month, too few for the rule above, so all months with sales
        // are taken: (1000 + 3000 + 6000) / 3 = 3333.33, shown as 3,333.
        QTest::newRow("fewer than three past months: the current and later months count")
            << QStringList{"2026-02-10=1000", "2026-03-01=2000", "2026-03-05=1000", "2026-04-01=6000"} << 3
            << 10000.0 / 3 << QStringList{"متوسط المبيعات الشهرية", "إجمالي الرواتب", "الإيجار"}
            << "متوسط المبيعات لآخر 3 أشهر: 3,333 د.ع\nالرواتب: 900,000 د.ع  |  الإيجار: 300,000 د.ع";
        // The fallback takes what there is: (1000 + 3000) / 2 = 2000, from two months.
        QTest::newRow("one past month and the current one")
            << QStringList{"2026-02-10=1000", "2026-03-05=3000"} << 2 << 2000.0
            << QStringList{"متوسط المبيعات الشهرية", "إجمالي الرواتب", "الإيجار"}
            << "متوسط المبيعات لآخر 2 أشهر: 2,000 د.ع\nالرواتب: "
               "900,000 د.ع  |  الإيجار: 300,000 د.ع";
        // Without sales the average is 0 and its slice is left out, while salaries and rent keep
        // theirs.
        QTest::newRow("no sales") << QStringList{"2026-02-10=0"} << 0 << 0.0
                                  << QStringList{"إجمالي الرواتب", "الإيجار"}
                                  << "لا توجد مبيعات شهرية كافية للمقارنة";
    }
    void the_comparison() {
        QFETCH(QStringList, days);
        QFETCH(int, months);
        QFETCH(double, average);
        QFETCH(QStringList, slices);
        QFETCH(QString, text);
        TempProgramDir dir;
        auto db = dir.open_db();
        add_days(*db, days);
        const SalesAverage sales = read_sales_average(*db, TODAY);
        QCOMPARE(sales.months, months);
        // QCOMPARE allows a tiny relative difference between doubles, so an average such as 10000
        // / 3 can be compared directly.
        QCOMPARE(sales.average, average);
        // Salaries and rent are handed in as arguments, so this database needs no fixed costs for
        // the text to show them.
        const ExpenseComparison comparison = compare_expenses(*db, TODAY, 900000, 300000);
        QStringList labels;
        for (const ComparisonSlice& slice : comparison.slices) {
            labels << slice.label;
        }
        QCOMPARE(labels, slices);
        QCOMPARE(comparison.text, text);
    }

    void a_comparison_that_cannot_be_read() {
        TempProgramDir dir;
        // This file has not been through open_db(). A failed read has to come back as a text and
        // no slices, not as an exception in the caller.
        Connection bare(dir.file(QStringLiteral("bare.db")));
        const ExpenseComparison comparison = compare_expenses(bare, TODAY, 900000, 300000);
        QVERIFY(comparison.slices.empty());
        QCOMPARE(comparison.text, QStringLiteral("تعذر تجهيز مقارنة المصاريف بالمبيعات"));
    }

    void an_employees_entries_and_sales() {
        TempProgramDir dir;
        auto db = dir.open_db();
        add_entries(*db, {"علي|2026|3|bonus|50000", "علي|2026|2|bonus|1", "سارة|2026|3|penalty|7"});
        add_adjustment(*db, QStringLiteral("علي"), 2026, 3, {PENALTY_TYPE, 20000, QStringLiteral("تأخير")});
        const std::vector<Adjustment> entries =
            employee_month_adjustments(*db, QStringLiteral("علي"), 2026, 3);
        // The February entry and the one of سارة are filtered out. The two that stay come in the
        // order they were added, so the penalty is at index 1.
        QCOMPARE(entries.size(), size_t(2));
        QCOMPARE(entries[1].reason, QStringLiteral("تأخير"));
        // 500000 + 50000 - 20000 = 530000. With a base of 10000 the same entries give 40000, and a
        // penalty of 5 on a base of 0 stops at 0.
        const LogSummary summary = log_summary(500000, entries);
        QCOMPARE(summary.bonuses, 50000.0);
        QCOMPARE(summary.penalties, 20000.0);
        QCOMPARE(summary.net, 530000.0);
        QCOMPARE(log_summary(10000, entries).net, 40000.0);
        QCOMPARE(log_summary(0, {{PENALTY_TYPE, 5, QString()}}).net, 0.0);

        // A figure typed again for the month replaces the first; one row per employee and month.
        QCOMPARE(employee_month_sales(*db, QStringLiteral("علي"), 2026, 3), 0.0);
        set_employee_sales(*db, QStringLiteral("علي"), 2026, 3, 1500);
        set_employee_sales(*db, QStringLiteral("علي"), 2026, 3, 2500);
        set_employee_sales(*db, QStringLiteral("علي"), 2026, 4, 10);
        QCOMPARE(employee_month_sales(*db, QStringLiteral("علي"), 2026, 3), 2500.0);
        // One row for March, whose second figure replaced the first, and one for April.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) AS n FROM employee_sales")).toInt(), 2);
    }

    void texts() {
        // The fraction is dropped in the text. The leading space belongs to the expected message.
        QCOMPARE(adjustment_saved_text(BONUS_TYPE, 25000.5),
                 QStringLiteral(" تم حفظ مكافأة بمبلغ 25,000 د.ع"));
        QCOMPARE(adjustment_saved_text(PENALTY_TYPE, 700), QStringLiteral(" تم حفظ خصم بمبلغ 700 د.ع"));
        // The %2 in the name has to survive: filling the places one after the other would replace
        // it with the month.
        QCOMPARE(log_title(QStringLiteral("علي %2"), 2026, 3), QStringLiteral("سجل علي %2 — 3/2026"));
        QCOMPARE(sales_heading(2026, 11), QStringLiteral("مبيعات 11/2026"));
    }
};

// No widgets are used here, so the tests run without a display.
QTEST_GUILESS_MAIN(TestPayrollRules)
#include "test_payroll_rules.moc"
