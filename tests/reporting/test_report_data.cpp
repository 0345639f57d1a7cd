/*
 * Runs the report builders against a small database filled through the fixtures and compares what
 * they return as text. Tests insert rows, call report_dates, cash_closing_report,
 * item_sales_report or employees_report, and flatten the resulting TabularReport into strings that
 * QCOMPARE can print side by side. The database is built anew around each test function and data
 * row, so the invoice numbers in expected rows count from 1. Thousands separators, rounding, row
 * order, Arabic labels and the currency suffix are compared exactly, so a change to any of them
 * shows up here.
 */
#include <QTest>

#include "core/database.h"
#include "fixtures.h"
#include "ledger/logic/day_records.h"
#include "report_fixture.h"
#include "reporting/logic/report_data.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// Puts a row into one string, so a mismatch prints the whole row rather than the first differing
// cell. Nothing is escaped: a cell holding the separator would read as two cells.
QString joined(const QStringList& cells) {
    return cells.join(QLatin1Char('|'));
}

// Row order is kept, since the tests check sorting as well as contents.
QStringList rows_of(const TabularReport& report) {
    QStringList rows;
    for (const QStringList& row : report.rows) {
        rows << joined(row);
    }
    return rows;
}

// Turns each pair into label=value in the report's own order, so a test can look for one item with
// contains() or compare the whole list.
QStringList summary_of(const TabularReport& report) {
    QStringList items;
    for (const auto& [label, value] : report.summary) {
        items << label + QLatin1Char('=') + value;
    }
    return items;
}

}  // namespace

// Qt Test calls init() before and cleanup() after each test function, and again for each data row.
// db is declared after dir, so the members' own destruction would also drop the database before
// its folder.
class TestReportData : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramDir> dir;
    std::unique_ptr<DB> db;

private Q_SLOTS:
    void init() {
        dir = std::make_unique<TempProgramDir>();
        db = dir->open_db();
    }
    // The database goes first: the folder it was opened from has to outlast it.
    void cleanup() {
        db.reset();
        dir.reset();
    }

    // The list merges three tables: daily records give the 1st and 5th, invoices the 2nd, sold
    // lines the 3rd and 5th. Insertion is out of order and dates repeat, so the expected list
    // proves sorting and the removal of duplicates, both within one table and across two.
    void the_period_dates() {
        upsert_day(*db, QStringLiteral("2025-03-05"), 100, 0, 0, 0, 0, std::nullopt);
        upsert_day(*db, QStringLiteral("2025-03-01"), 100, 0, 0, 0, 0, std::nullopt);
        add_invoice(*db, QStringLiteral("2025-03-02"), QStringLiteral("10:00:00"), 100);
        add_invoice(*db, QStringLiteral("2025-03-02"), QStringLiteral("11:00:00"), 100);
        // Hand edits and older files leave texts that are not dates.
        add_invoice(*db, QStringLiteral("02/03/2025"), QStringLiteral("11:00:00"), 100);
        // Has the right shape but names no calendar day, so a check of the pattern alone would let
        // it through.
        add_invoice(*db, QStringLiteral("2025-02-30"), QStringLiteral("11:00:00"), 100);
        add_invoice(*db, QStringLiteral("<b>"), QStringLiteral("11:00:00"), 100);
        add_line(*db, QStringLiteral("Tea"), 1, 500, 0, QStringLiteral("2025-03-03"));
        add_line(*db, QStringLiteral("Tea"), 1, 500, 0, QStringLiteral("2025-03-05"));
        // The leading space keeps this from being an exact date: the 4th is left out, not trimmed
        // and listed. The line after it carries no date.
        add_line(*db, QStringLiteral("Tea"), 1, 500, 0, QStringLiteral(" 2025-03-04"));
        add_line(*db, QStringLiteral("Tea"), 1, 500, 0, QString());
        const QStringList expected = {QStringLiteral("2025-03-01"), QStringLiteral("2025-03-02"),
                                      QStringLiteral("2025-03-03"), QStringLiteral("2025-03-05")};
        QCOMPARE(report_dates(*db), expected);

        // A table that cannot be read leaves its dates out, and the others stand.
        db->exec(QStringLiteral("DROP TABLE sale_items"));
        // Only a sold line held the 3rd, so it goes with the table. The 5th stays because a daily
        // record has it too.
        QCOMPARE(report_dates(*db), QStringList({QStringLiteral("2025-03-01"), QStringLiteral("2025-03-02"),
                                                 QStringLiteral("2025-03-05")}));
        db->exec(QStringLiteral("DELETE FROM daily_records"));
        db->exec(QStringLiteral("DELETE FROM invoices"));
        // sale_items is still gone here, so one unreadable table and two empty ones together give
        // an empty list, not an error.
        QCOMPARE(report_dates(*db), QStringList());
    }

    // The date list and a period's sold lines are found through the dates' indexes, without stepping
    // over every invoice and line.
    void dates_are_read_through_their_indexes() {
        // Invoice i falls i % 30 days after 1 March and is returned when i / 30 is odd. That gives
        // 200 invoices on each of 30 days, half of them returned. 2 March is left with 100
        // completed invoices of one Tea at 500: 100 pieces and 50,000 in the expected row.
        constexpr int invoices = 6000;
        db->exec(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                "INSERT INTO invoices(inv_date, inv_time, items_txt, net, returned) "
                "SELECT date('2025-03-01', '+' || (i % 30) || ' days'), '10:00:00', '', 500, (i / 30) % 2 "
                "FROM n"),
            {invoices});
        // One line per invoice, with its date and number, so both tables hold 6,000 rows and the
        // bound below serves for either.
        db->exec(
            QStringLiteral("INSERT INTO sale_items(item_name, qty, unit_price, sale_date, invoice_id) "
                           "SELECT 'Tea', 1, 500, inv_date, id FROM invoices"));
        QStringList dates;
        TabularReport report;
        const qint64 listing = statement_steps(*db, [&] { dates = report_dates(*db); });
        const qint64 summing = statement_steps(*db, [&] {
            report = item_sales_report(*db, QStringLiteral("2025-03-02"), QStringLiteral("2025-03-02"));
        });
        // The results are checked before the step counts, since a query that found nothing would
        // be cheap too.
        QCOMPARE(dates.size(), 30);
        QCOMPARE(dates.first(), QStringLiteral("2025-03-01"));
        QCOMPARE(rows_of(report), QStringList{QStringLiteral("Tea|100|500|0|50,000|50,000")});
        // Stepping over a whole table would take at least 6,000 steps. On failure the message is
        // the measured count.
        QVERIFY2(listing < invoices, qPrintable(QString::number(listing)));
        QVERIFY2(summing < invoices, qPrintable(QString::number(summing)));
    }

    // Invoice numbers follow insertion, 1 to 6, while the rows come out by date and then time: 3,
    // 2, 1, 6. Numbers 4 and 5 lie one second before the period and at the midnight after it,
    // which pins both ends.
    void cash_closing() {
        // Out of order, outside the period, returned, discounted, without a user, with missing figures.
        add_invoice(*db, QStringLiteral("2025-03-02"), QStringLiteral("09:00:00"), 6000, 500, QString());
        add_invoice(*db, QStringLiteral("2025-03-01"), QStringLiteral("18:30:00"), 4000, 0,
                    QStringLiteral("sara"));
        add_invoice(*db, QStringLiteral("2025-03-01"), QStringLiteral("12:00:00"), 10000, 0,
                    QStringLiteral("sara"), 1);
        add_invoice(*db, QStringLiteral("2025-02-28"), QStringLiteral("23:59:59"), 99999);
        add_invoice(*db, QStringLiteral("2025-03-04"), QStringLiteral("00:00:00"), 99999);
        // Missing net and discount show as 0, yet the invoice counts as completed and lowers the
        // average. The markup in the user's name comes through unchanged: the report's cells hold
        // plain text, not escaped HTML.
        add_invoice(*db, QStringLiteral("2025-03-03"), QStringLiteral("08:00:00"), QVariant(), QVariant(),
                    QStringLiteral("<i>a&b</i>"));
        const TabularReport report =
            cash_closing_report(*db, QStringLiteral("2025-03-01"), QStringLiteral("2025-03-03"));
        QCOMPARE(report.title, QStringLiteral("تقرير إغلاق الصندوق والفواتير"));
        QCOMPARE(report.prefix, QStringLiteral("تقرير_إغلاق_الصندوق"));
        QCOMPARE(joined(report.headers),
                 QStringLiteral("رقم|التاريخ|الوقت|المستخدم|قبل الخصم|الخصم|صافي الحركة|الحالة"));
        // The amount before discount is net plus discount: 6,000 + 500 = 6,500. A missing user
        // becomes a dash. A returned invoice keeps its amount before discount but shows its net as
        // a negative movement.
        const QStringList expected_rows = {
            QStringLiteral("3|2025-03-01|12:00:00|sara|10,000|0|-10,000|مرتجعة"),
            QStringLiteral("2|2025-03-01|18:30:00|sara|4,000|0|4,000|مكتملة"),
            QStringLiteral("1|2025-03-02|09:00:00|—|6,500|500|6,000|مكتملة"),
            QStringLiteral("6|2025-03-03|08:00:00|<i>a&b</i>|0|0|0|مكتملة"),
        };
        QCOMPARE(rows_of(report), expected_rows);
        // The returned invoice's sale and refund cancel: the expected amount is what the completed ones took;
        // the average counts completed ones.
        const QStringList expected_summary = {
            QStringLiteral("الفواتير المكتملة=3"),       QStringLiteral("الفواتير المرتجعة=1"),
            QStringLiteral("إجمالي الخصومات=500 د.ع"),   QStringLiteral("قيمة المرتجعات=10,000 د.ع"),
            QStringLiteral("المبلغ المتوقع=10,000 د.ع"), QStringLiteral("متوسط الفاتورة=3,333 د.ع"),
        };
        // 6,000 + 4,000 + 0 makes the expected 10,000, and 10,000 / 3 completed invoices rounds to
        // 3,333. The returned invoice, also 10,000, enters only the returned count and value.
        QCOMPARE(summary_of(report), expected_summary);
        QVERIFY(report.note.startsWith(QStringLiteral("المبلغ المتوقع = صافي الفواتير المكتملة،")));
        QVERIFY(report.note.contains(QStringLiteral("الفاتورة المرتجعة")));

        const TabularReport empty =
            cash_closing_report(*db, QStringLiteral("2025-04-01"), QStringLiteral("2025-04-30"));
        QVERIFY(empty.rows.empty());
        // With no completed invoice there is nothing to divide by, and the average is 0.
        QCOMPARE(summary_of(empty).last(), QStringLiteral("متوسط الفاتورة=0 د.ع"));
    }

    // 5,000 + 4,600 + 3,000 make the 12,600. The returned sale is a fourth invoice whose money
    // came in and went out again; taking its 3,000 off the completed sum would give 9,600.
    void the_expected_amount_is_what_the_drawer_holds() {
        // A cashier's day: 12,600 taken by completed sales, and a sale of 3,000 refunded later.
        for (const double net : {5000.0, 4600.0, 3000.0}) {
            add_invoice(*db, QStringLiteral("2025-05-02"), QStringLiteral("10:00:00"), net);
        }
        add_invoice(*db, QStringLiteral("2025-05-02"), QStringLiteral("11:00:00"), 3000, 0,
                    QStringLiteral("admin"), 1);
        const TabularReport report =
            cash_closing_report(*db, QStringLiteral("2025-05-02"), QStringLiteral("2025-05-02"));
        QVERIFY(summary_of(report).contains(QStringLiteral("المبلغ المتوقع=12,600 د.ع")));
        QVERIFY(summary_of(report).contains(QStringLiteral("قيمة المرتجعات=3,000 د.ع")));
        // The returned invoice's row still shows the refund's movement.
        QCOMPARE(rows_of(report).last(), QStringLiteral("4|2025-05-02|11:00:00|admin|3,000|0|-3,000|مرتجعة"));
    }

    void item_sales_data() {
        // Expected rows read name|quantity|price|cost|sales|profit. Dates are placed in and around
        // March 2025, the period item_sales() asks for.
        QTest::addColumn<QStringList>("lines");      // name|qty|price|cost|date
        QTest::addColumn<QStringList>("catalogue");  // name|price|cost, in id order; "none" for no table
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("summary");

        // Averages are weighted by quantity: (2 × 500 + 800) / 3 = 600 and (2 × 200 + 300) / 3 =
        // 233.33, shown as 233. Profit comes from the unrounded sums, 1,800 - 700 = 1,100; the
        // rounded cost would give 1,101. The catalogue's 999 is not used, because recorded prices
        // exist.
        QTest::newRow("recorded prices, weighted")
            << QStringList{"Tea|2|500|200|2025-03-01", "Tea|1|800|300|2025-03-02"}
            << QStringList{"Tea|999|999"} << QStringList{"Tea|3|600|233|1,800|1,100"}
            << QStringList{"عدد المواد=1", "إجمالي الكمية=3", "قيمة المبيعات=1,800 د.ع",
                           "الربح التقديري=1,100 د.ع"};
        // 2 × 1,500 = 3,000 in sales, less 2 × 900 = 1,800 in cost, leaves 1,200.
        QTest::newRow("zero prices take the catalogue's")
            << QStringList{"Cake|2|0|0|2025-03-01"} << QStringList{"Cake|1500|900"}
            << QStringList{"Cake|2|1,500|900|3,000|1,200"}
            << QStringList{"عدد المواد=1", "إجمالي الكمية=2", "قيمة المبيعات=3,000 د.ع",
                           "الربح التقديري=1,200 د.ع"};
        // The catalogue steps in per figure and after averaging, not per line. The price averages
        // (1,000 + 0) / 2 = 500, which is not 0 and stands; the cost averages 0 and becomes 900.
        // Profit is then 1,000 - 2 × 900 = -800, and the minus is shown.
        QTest::newRow("recorded and zero prices mixed")
            << QStringList{"Cake|1|1000|0|2025-03-01", "Cake|1|0|0|2025-03-02"}
            << QStringList{"Cake|1500|900"} << QStringList{"Cake|2|500|900|1,000|-800"}
            << QStringList{"عدد المواد=1", "إجمالي الكمية=2", "قيمة المبيعات=1,000 د.ع",
                           "الربح التقديري=-800 د.ع"};
        // With neither a recorded price nor a catalogue entry the prices stay 0, but the quantity
        // is still reported.
        QTest::newRow("an item deleted since")
            << QStringList{"Gone|4|0|0|2025-03-01"} << QStringList{"Other|100|50"}
            << QStringList{"Gone|4|0|0|0|0"}
            << QStringList{"عدد المواد=1", "إجمالي الكمية=4", "قيمة المبيعات=0 د.ع", "الربح التقديري=0 د.ع"};
        // The table itself is absent here, unlike an empty catalogue, and the report still has to
        // come out.
        QTest::newRow("no catalogue table")
            << QStringList{"Gone|1|0|0|2025-03-01"} << QStringList{"none"} << QStringList{"Gone|1|0|0|0|0"}
            << QStringList{"عدد المواد=1", "إجمالي الكمية=1", "قيمة المبيعات=0 د.ع", "الربح التقديري=0 د.ع"};
        // Both lines fold into one row: 3 × 700 = 2,100, less 3 × 100 = 300. Joining the lines to
        // both catalogue entries would count them twice and give a quantity of 6.
        QTest::newRow("a name two items share: one row, the first item's prices")
            << QStringList{"Juice|1|0|0|2025-03-01", "Juice|2|0|0|2025-03-02"}
            << QStringList{"Juice|700|100", "Juice|900|300"} << QStringList{"Juice|3|700|100|2,100|1,800"}
            << QStringList{"عدد المواد=1", "إجمالي الكمية=3", "قيمة المبيعات=2,100 د.ع",
                           "الربح التقديري=1,800 د.ع"};
        // A-tea and B-tea tie at 2 and sort by name, although B-tea was inserted first.
        QTest::newRow("equal quantities by name, larger first")
            << QStringList{"B-tea|2|100|0|2025-03-01", "A-tea|2|100|0|2025-03-01", "C-tea|5|100|0|2025-03-01"}
            << QStringList{}
            << QStringList{"C-tea|5|100|0|500|500", "A-tea|2|100|0|200|200", "B-tea|2|100|0|200|200"}
            << QStringList{"عدد المواد=3", "إجمالي الكمية=9", "قيمة المبيعات=900 د.ع",
                           "الربح التقديري=900 د.ع"};
        // 2 and -2 leave a total of 0, by which no average can be divided. The row is still
        // listed, with catalogue prices and zero amounts.
        QTest::newRow("quantities summing to 0 take the catalogue's price")
            << QStringList{"Tea|2|500|200|2025-03-01", "Tea|-2|500|200|2025-03-02"}
            << QStringList{"Tea|450|150"} << QStringList{"Tea|0|450|150|0|0"}
            << QStringList{"عدد المواد=1", "إجمالي الكمية=0", "قيمة المبيعات=0 د.ع", "الربح التقديري=0 د.ع"};
        // One line on the day before the period and one on the day after. Without rows the summary
        // still has its four items, as zeros.
        QTest::newRow("outside the period")
            << QStringList{"Tea|1|500|0|2025-02-28", "Tea|1|500|0|2025-04-01"} << QStringList{}
            << QStringList{}
            << QStringList{"عدد المواد=0", "إجمالي الكمية=0", "قيمة المبيعات=0 د.ع", "الربح التقديري=0 د.ع"};
    }
    void item_sales() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, catalogue);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, summary);
        // An empty list still creates the table; only the "none" marker leaves it out.
        if (catalogue != QStringList{QStringLiteral("none")}) {
            create_items_table(*db);
            for (const QString& item : catalogue) {
                const QStringList f = item.split(QLatin1Char('|'));
                add_item(*db, f[0], f[1].toDouble(), f[2].toDouble());
            }
        }
        for (const QString& line : lines) {
            const QStringList f = line.split(QLatin1Char('|'));
            add_line(*db, f[0], f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), f[4]);
        }
        const TabularReport report =
            item_sales_report(*db, QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31"));
        QCOMPARE(rows_of(report), rows);
        QCOMPARE(summary_of(report), summary);
        // Headers, title and prefix do not depend on the data, so they are checked for the report
        // without rows too.
        QCOMPARE(joined(report.headers),
                 QStringLiteral("المادة|الكمية المباعة|سعر البيع|التكلفة|قيمة المبيعات|الربح"));
        QCOMPARE(report.title, QStringLiteral("تقرير مبيعات المواد"));
        QCOMPARE(report.prefix, QStringLiteral("تقرير_مبيعات_المواد"));
    }

    // The first line sells 1 on a completed invoice, the second sells 2 on the invoice named here.
    // Only a returned invoice takes its line out, leaving 1 × 500; the other cases count 3 × 500 =
    // 1,500.
    void returned_invoices_lines_data() {
        QTest::addColumn<QString>("invoice");  // of the second line
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("returned: left out") << "returned" << QStringList{"Tea|1|500|0|500|500"};
        QTest::newRow("completed") << "completed" << QStringList{"Tea|3|500|0|1,500|1,500"};
        QTest::newRow("none, as older files wrote") << "none" << QStringList{"Tea|3|500|0|1,500|1,500"};
        // A line whose invoice cannot be found counts as sold, so an inner join on invoices would
        // lose it.
        QTest::newRow("one the file no longer holds") << "missing" << QStringList{"Tea|3|500|0|1,500|1,500"};
    }
    void returned_invoices_lines() {
        QFETCH(QString, invoice);
        QFETCH(QStringList, rows);
        const QString day = QStringLiteral("2025-03-01");
        add_line(*db, QStringLiteral("Tea"), 1, 500, 0, day,
                 add_invoice(*db, day, QStringLiteral("09:00:00"), 500));
        // Stays null for "none", so the second line is added without an invoice number.
        QVariant id;
        if (invoice == QStringLiteral("missing")) {
            // The database holds a single invoice at this point, so 999 matches none.
            id = 999;
        } else if (invoice != QStringLiteral("none")) {
            id = add_invoice(*db, day, QStringLiteral("10:00:00"), 1000, 0, QStringLiteral("admin"),
                             invoice == QStringLiteral("returned") ? 1 : 0);
        }
        add_line(*db, QStringLiteral("Tea"), 2, 500, 0, day, id);
        QCOMPARE(rows_of(item_sales_report(*db, day, day)), rows);
    }

    void employees_months_data() {
        // Rows read name|monthly salary|months|sales|bonuses|penalties|net. A month the period
        // touches counts whole, so 20 January to 5 March is 3 months. Ali gets 3 × 300,000 +
        // 50,000 - 20,000 = 930,000. Sara's 600,000 less 700,000 stops at 0, and that floor
        // applies to the period's total: month by month she would keep 400,000. The note still
        // reports the full 720,000 of penalties.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("summary");
        QTest::addColumn<QString>("note");
        // Ali: salary 300,000, sales in January and March, a bonus in January and a penalty in March,
        // and sales outside the period; Sara: 200,000 and a penalty above her salary in February; Omar:
        // nothing recorded.
        QTest::newRow("20 January to 5 March: three whole months")
            << "2025-01-20"
            << "2025-03-05"
            << QStringList{"Ali|300,000|3|3,000|50,000|20,000|930,000", "Sara|200,000|3|0|0|700,000|0",
                           "Omar|100,000|3|0|0|0|300,000"}
            << QStringList{"عدد الموظفين=3", "مبيعات الموظفين=3,000 د.ع", "الرواتب الأساسية=1,800,000 د.ع",
                           "صافي الرواتب=1,230,000 د.ع"}
            << "إجمالي الحوافز: 50,000 د.ع · إجمالي العقوبات: 720,000 د.ع";
        // One day brings in the whole of February, Sara's penalty included. The net total is
        // 300,000 + 0 + 100,000 = 400,000.
        QTest::newRow("one day") << "2025-02-10"
                                 << "2025-02-10"
                                 << QStringList{"Ali|300,000|1|0|0|0|300,000", "Sara|200,000|1|0|0|700,000|0",
                                                "Omar|100,000|1|0|0|0|100,000"}
                                 << QStringList{"عدد الموظفين=3", "مبيعات الموظفين=0 د.ع",
                                                "الرواتب الأساسية=600,000 د.ع", "صافي الرواتب=400,000 د.ع"}
                                 << "إجمالي الحوافز: 0 د.ع · إجمالي العقوبات: 700,000 د.ع";
        // Two days make two months, December 2024 and January 2025. Ali's sales are 500 + 1,000 =
        // 1,500. Comparing month numbers without the year would fail here, as the period runs from
        // 12 to 1.
        QTest::newRow("across the year's end")
            << "2024-12-31"
            << "2025-01-01"
            << QStringList{"Ali|300,000|2|1,500|50,000|0|650,000", "Sara|200,000|2|0|0|0|400,000",
                           "Omar|100,000|2|0|0|0|200,000"}
            << QStringList{"عدد الموظفين=3", "مبيعات الموظفين=1,500 د.ع", "الرواتب الأساسية=1,200,000 د.ع",
                           "صافي الرواتب=1,250,000 د.ع"}
            << "إجمالي الحوافز: 50,000 د.ع · إجمالي العقوبات: 0 د.ع";
    }
    void employees_months() {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, summary);
        QFETCH(QString, note);
        db->upsert_fc(QStringLiteral("Ali"), 300000);
        // The rent is stored through the same call as the salaries, and must not turn up as a
        // fourth employee or in the salary total.
        db->upsert_fc(QStringLiteral("الإيجار"), 500000);
        db->upsert_fc(QStringLiteral("Sara"), 200000);
        db->upsert_fc(QStringLiteral("Omar"), 100000);
        // Both helpers insert with plain SQL and tie a row to its employee by name, so the names
        // must match those given to upsert_fc above.
        const auto sales = [this](const char* name, int year, int month, double amount) {
            db->exec(
                QStringLiteral("INSERT INTO employee_sales(employee, year, month, sales) VALUES(?, ?, ?, ?)"),
                {QString::fromUtf8(name), year, month, amount});
        };
        const auto adjust = [this](const char* name, int year, int month, const char* type, double amount) {
            db->exec(QStringLiteral("INSERT INTO employee_adjustments(employee, year, month, type, amount)"
                                    " VALUES(?, ?, ?, ?, ?)"),
                     {QString::fromUtf8(name), year, month, QString::fromUtf8(type), amount});
        };
        sales("Ali", 2024, 12, 500);
        sales("Ali", 2025, 1, 1000);
        sales("Ali", 2025, 3, 2000);
        // April lies after each tested period, so 9,999 in a total would point to a wrong upper
        // end.
        sales("Ali", 2025, 4, 9999);
        adjust("Ali", 2025, 1, "bonus", 50000);
        adjust("Ali", 2025, 3, "penalty", 20000);
        adjust("Sara", 2025, 2, "penalty", 700000);
        const TabularReport report = employees_report(*db, first, last);
        QCOMPARE(rows_of(report), rows);
        QCOMPARE(summary_of(report), summary);
        QCOMPARE(report.note, note);
        QCOMPARE(joined(report.headers),
                 QStringLiteral("الموظف|الراتب الشهري|الأشهر|المبيعات|الحوافز|العقوبات|صافي الرواتب"));
    }

    // A fixed cost that is no salary makes no row, even when it is the only one stored.
    void a_shop_without_employees() {
        db->upsert_fc(QStringLiteral("الإيجار"), 500000);
        QVERIFY(
            employees_report(*db, QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31")).rows.empty());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it
// for the test to link.
QTEST_MAIN(TestReportData)
#include "test_report_data.moc"
