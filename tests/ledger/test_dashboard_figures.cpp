/*
 * Checks the dashboard's numbers without any window: the tiles for a period, the estimated margin
 * factor and its storage, the weighting of months, the margin tile's colours and warnings, and the
 * sales chart with its break-even line. The database tests fill a temporary program directory and
 * run refresh_dashboard_figures, which returns the view and may also write the margin factor and
 * the day profits. The remaining ones call smart_metrics or dashboard_view directly on inputs
 * built in memory. The date is pinned to 16 March 2026, since the costs due and the split into
 * live and archived months follow from it.
 */
#include <QTest>

#include "dashboard_fixture.h"
#include "fixtures.h"
#include "ledger/logic/dashboard_view.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/metrics_rules.h"
#include "ledger/logic/period_rules.h"

using namespace nuvra;
using namespace nuvra::testing;

// Lets a Months value travel through a QTest data column and QFETCH. The macro specialises a Qt
// template, so it has to stand outside every namespace.
Q_DECLARE_METATYPE(nuvra::testing::Months)

namespace {

// Day 16 of a 31-day month: this is where the 16 / 31 share of the monthly costs in the rows below
// comes from.
const QDate TODAY(2026, 3, 16);
const QString GREEN = QStringLiteral("#10B981");
const QString RED = QStringLiteral("#EF4444");

// The spacing, including the two trailing spaces, is part of the text compared. Passing both
// values to one arg() call fills the places in a single pass, so the contents of the first are not
// searched for further place markers.
QString floating_note(const QString& colour, const QString& amount) {
    return QStringLiteral("الربح العائم: <span style=\"color:%1\">%2 د.ع</span> للايام المنتهية فقط  ")
        .arg(colour, amount);
}

// 300,000 is the opening stock and the factor stands for the one the window holds. For the live
// month the cost of goods is 300,000 + 100,000 of purchases − 250,000 of stock = 150,000, hence a
// margin of (600,000 − 150,000) / 600,000 = 0.75. The dates are passed twice: as bounds that
// choose the records, and as text for the reads that go by date.
DashboardRefresh refresh_over(DB& db, const QString& d1, const QString& d2, double factor = 0.6) {
    return refresh_dashboard_figures(db, TODAY, days_between(db, period_bounds(d1, d2)), d1, d2, 300000,
                                     factor);
}

QStringList values_of(const DashboardView& view) {
    QStringList values;
    // Walks the names in the order the view's own module gives, so the expected lists depend on
    // that order. at() throws for a name without a tile instead of yielding an empty one.
    for (const QString& name : dashboard_tile_names()) {
        values << view.tiles.at(name).value;
    }
    return values;
}

QStringList notes_of(const DashboardView& view) {
    QStringList notes;
    for (const QString& name : dashboard_tile_names()) {
        notes << view.tiles.at(name).note;
    }
    return notes;
}

// The day must have a record, because the result of find_day is dereferenced unchecked. An empty
// result therefore means a record whose profit is not set.
std::optional<double> stored_profit(DB& db, const char* date) {
    return find_day(db, QString::fromUtf8(date))->day_profit;
}

// The date text and its year, month and day come from the same QDate, so they cannot disagree when
// the figures are grouped by month.
DayRecord record(const QDate& day, double sales = 0) {
    DayRecord rec;
    rec.date = day.toString(Qt::ISODate);
    rec.year = day.year();
    rec.month = day.month();
    rec.day = day.day();
    rec.sales = sales;
    return rec;
}

// Sets only what the margin tile tests vary; the other metrics keep their defaults.
SmartMetrics metrics_of(double ts, double tp, double iv, double margin) {
    SmartMetrics m;
    m.ts = ts;
    m.tp = tp;
    m.iv = iv;
    m.margin = margin;
    return m;
}

}  // namespace

class TestDashboardFigures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Tiles in page order: sales, profit, fixed costs, variable costs, daily average, net withdrawals,
    // purchases, stock value, margin, break-even, cash box.
    void tiles_of_a_period_data() {
        // The average divides by days with sales, the break-even by all records. The live month
        // gives 600,000 / 3 = 200,000, yet 124,000 is divided by 4. In the mixed row the average
        // is 2,600,000 / 23 = 113,043: February counts 20 days, as its stored 2,000,000 at 100,000
        // a day implies, and March adds 3.
        QTest::addColumn<Months>("months");
        QTest::addColumn<QString>("d1");
        QTest::addColumn<QString>("d2");
        // For the unarchived January the live gross is 750,000 × 0.8 = 600,000, so the net is
        // 476,000 + 600,000 − 150,000 − 17,000 = 909,000. The profit adds back the fixed costs
        // counted in it and takes off those shown: 909,000 + 1,074,000 − 1,570,000 = 413,000. The
        // break-even is 1,074,000 / 7 / 0.7273 = 210,964.
        QTest::addColumn<QStringList>("values");
        // The floating profit appears only where the period has live records. In the unarchived
        // January row it is 600,000 − 496,000 + 476,000 − 17,000 = 563,000. Reversing the dates
        // raises both the profit and the floating profit by 17,000, because no variable expense is
        // found between them.
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<QStringList>("colours");  // of the profit, the margin and the cash box

        // Live: costs due = 310,000 + 651,000 × 16 / 31 = 646,000; live gross 600,000 × 0.75 = 450,000;
        // floating cost 961,000 × 16 / 31 = 496,000. Break-even 124,000 / 4 / 0.75.
        QTest::newRow("live month") << Months::FebruaryArchivedMarchLive << "2026-03-02"
                                    << "2026-03-16"
                                    << QStringList{"600,000", "-196,000", "646,000", "10,000",
                                                   "200,000", "45,000",   "100,000", "250,000",
                                                   "75.0",    "41,333",   "-30,000"}
                                    << QStringList{"",
                                                   floating_note(RED, "-46,000"),
                                                   "إيجار 310,000 + رواتب 336,000 (16 يوم)",
                                                   "",
                                                   "",
                                                   "",
                                                   "",
                                                   "",
                                                   "",
                                                   "",
                                                   "إضافات 50,000 | سحوبات 80,000"}
                                    << QStringList{RED, GREEN, RED};
        // Mixed: net 476,000 + 450,000 − 124,000 − 17,000 = 785,000; profit 785,000 + 1,048,000 −
        // (924,000 + 646,000); floating 450,000 − 496,000 + 476,000 − 17,000; margin (1,400,000 +
        // 450,000) / 2,600,000; break-even 1,048,000 / 6 / 0.7115.
        QTest::newRow("archived and live")
            << Months::FebruaryArchivedMarchLive << "2026-02-10"
            << "2026-03-16"
            << QStringList{"2,600,000", "263,000", "1,570,000", "17,000",  "113,043", "245,000",
                           "600,000",   "250,000", "71.2",      "245,477", "-40,000"}
            << QStringList{"",
                           floating_note(GREEN, "413,000"),
                           "أشهر سابقة 924,000 + الشهر الحالي 646,000 (16 يوم)",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "إضافات 50,000 | سحوبات 90,000"}
            << QStringList{GREEN, GREEN, RED};
        // The stored totals; the profit is the stored net profit less the period's variable expenses.
        QTest::newRow("one archived month")
            << Months::FebruaryArchivedMarchLive << "2026-02-10"
            << "2026-02-20" << QStringList{"2,000,000", "469,000", "924,000", "7,000",   "100,000", "200,000",
                                           "500,000",   "800,000", "70.0",    "660,000", "-10,000"}
            << QStringList{"", "", "", "", "", "", "", "", "", "", "سحوبات 10,000"}
            << QStringList{GREEN, GREEN, RED};
        // January weighs 1 beside February's 2,000,000; the stock is February's closing stock.
        QTest::newRow("two archived months")
            << Months::JanuaryArchivedToo << "2026-01-15"
            << "2026-02-20"
            << QStringList{"2,000,000", "-431,000", "1,824,000", "7,000",   "100,000", "250,000",
                           "600,000",   "800,000",  "70.0",      "868,572", "-10,000"}
            << QStringList{"", "", "", "", "", "", "", "", "", "", "سحوبات 10,000"}
            << QStringList{RED, GREEN, RED};
        // January is live beside March: live fixed costs are January's 30,000 a day × 5 records, live
        // margin (750,000 − 150,000) / 750,000 = 0.8; the costs shown leave January's out.
        QTest::newRow("an earlier month not archived")
            << Months::JanuaryLiveToo << "2026-01-20"
            << "2026-03-16"
            << QStringList{"2,750,000", "413,000", "1,570,000", "17,000",  "114,583", "245,000",
                           "600,000",   "250,000", "72.7",      "210,964", "-40,000"}
            << QStringList{"",
                           floating_note(GREEN, "563,000"),
                           "أشهر سابقة 924,000 + الشهر الحالي 646,000 (16 يوم)",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "إضافات 50,000 | سحوبات 90,000"}
            << QStringList{GREEN, GREEN, RED};
        // "هذا الشهر" before March's first record: today alone, no record; the window's factor.
        QTest::newRow("empty period")
            << Months::NoMarchRecords << "2026-03-16"
            << "2026-03-16" << QStringList{"0", "-6,000", "0", "6,000", "0", "0", "0", "0", "60.0", "0", "0"}
            << QStringList{"", "", "", "", "", "", "", "", "", "", ""} << QStringList{RED, GREEN, GREEN};
        // Every record, while the variable expenses and the cash box read between the reversed dates.
        QTest::newRow("reversed period")
            << Months::FebruaryArchivedMarchLive << "2026-03-16"
            << "2026-02-10"
            << QStringList{"2,600,000", "280,000", "1,570,000", "0",       "113,043", "245,000",
                           "600,000",   "250,000", "71.2",      "245,477", "0"}
            << QStringList{"",
                           floating_note(GREEN, "430,000"),
                           "أشهر سابقة 924,000 + الشهر الحالي 646,000 (16 يوم)",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           ""}
            << QStringList{GREEN, GREEN, GREEN};
    }
    void tiles_of_a_period() {
        QFETCH(Months, months);
        QFETCH(QString, d1);
        QFETCH(QString, d2);
        QFETCH(QStringList, values);
        QFETCH(QStringList, notes);
        QFETCH(QStringList, colours);
        TempProgramDir dir;
        auto db = dir.open_db();
        fill_two_months(*db, months);
        // Only the view matters here; the same call may also store an estimate, which has a test
        // of its own.
        const DashboardView view = refresh_over(*db, d1, d2).view;
        QCOMPARE(values_of(view), values);
        QCOMPARE(notes_of(view), notes);
        // The profit and margin tiles must carry a colour, as theirs are dereferenced directly.
        // The cash box may have none, as when it shows 0, and then counts as GREEN in the
        // comparison.
        QCOMPARE((QStringList{*view.tiles.at("k_profit").colour, *view.tiles.at("k_marg").colour,
                              view.tiles.at("k_cashbox").colour.value_or(GREEN)}),
                 colours);
        // The other tiles keep their accent.
        for (const char* plain :
             {"k_sales", "k_costs", "k_var_costs", "k_avg", "k_wd", "k_invr", "k_inv", "k_bep_period"}) {
            // The tile's name is the failure message, since the loop would otherwise not tell
            // which tile was coloured.
            QVERIFY2(!view.tiles.at(plain).colour, plain);
        }
    }

    // Only a period of live months alone estimates the factor: stored, with the unarchived day
    // profits rewritten (February's stay as they were).
    void the_estimate_of_a_live_period_data() {
        // A period that touches an archived month, and one whose dates are reversed, must leave
        // the database as it was.
        QTest::addColumn<QString>("d1");
        QTest::addColumn<QString>("d2");
        QTest::addColumn<bool>("estimated");
        QTest::newRow("live month") << "2026-03-02"
                                    << "2026-03-16" << true;
        QTest::newRow("archived and live") << "2026-02-10"
                                           << "2026-03-16" << false;
        QTest::newRow("archived only") << "2026-02-10"
                                       << "2026-02-20" << false;
        QTest::newRow("reversed") << "2026-03-16"
                                  << "2026-03-02" << false;
    }
    void the_estimate_of_a_live_period() {
        QFETCH(QString, d1);
        QFETCH(QString, d2);
        QFETCH(bool, estimated);
        TempProgramDir dir;
        auto db = dir.open_db();
        fill_two_months(*db);
        const DashboardRefresh refresh = refresh_over(*db, d1, d2);
        QCOMPARE(refresh.estimate.has_value(), estimated);
        // 0.6 is the factor passed in and also the one stored by the fixture, so an unchanged
        // result shows that neither was replaced.
        QCOMPARE(refresh.margin_factor, estimated ? 0.75 : 0.6);
        QCOMPARE(db->get(settings_key::margin_factor), QString(estimated ? "0.75" : "0.6"));
        // 200,000 × 0.75 − 31,000; a past day without sales −31,000; today with sales 100,000.
        QCOMPARE(stored_profit(*db, "2026-03-02"), std::optional(estimated ? 119000.0 : 1.0));
        QCOMPARE(stored_profit(*db, "2026-03-05"), std::optional(estimated ? -31000.0 : 1.0));
        QCOMPARE(stored_profit(*db, "2026-03-16"), std::optional(estimated ? 44000.0 : 1.0));
        QCOMPARE(stored_profit(*db, "2026-02-10"), std::optional(1.0));
    }

    // Live sales 100,000 on 03-10 with no fixed costs; the cost of goods sold is the opening stock.
    void the_two_thresholds_data() {
        // With no purchases and no closing stock the factor is (100,000 − opening stock) /
        // 100,000. An opening stock of 99,500 gives 0.005, raised to the floor of 0.01, and 98,000
        // gives 0.02. Storing the factor and rewriting the profits have separate conditions: a
        // difference of 0.0004 from the stored value updates only the setting, while 0.0006 also
        // rewrites the profits.
        QTest::addColumn<double>("opening_stock");
        QTest::addColumn<QString>("stored_before");
        QTest::addColumn<QString>("stored_after");
        QTest::addColumn<double>("profit_after");
        QTest::addColumn<QString>("label");
        QTest::newRow("clamped to 0.01: not stored") << 99500.0 << "0.6"
                                                     << "0.6" << 1.0 << "1.0%";
        QTest::newRow("0.02: stored, profits rewritten") << 98000.0 << "0.6"
                                                         << "0.02" << 2000.0 << "2.0%";
        QTest::newRow("0.0004 from the stored: stored alone") << 25000.0 << "0.7504"
                                                              << "0.75" << 1.0 << "75.0%";
        QTest::newRow("0.0006 from the stored: profits rewritten") << 25000.0 << "0.7506"
                                                                   << "0.75" << 75000.0 << "75.0%";
        // The new factor 0.7 lies 0.012 from the assumed 0.688, so the day profit is rewritten as
        // well, to 100,000 × 0.7 = 70,000.
        QTest::newRow("nothing stored counts as 0.688") << 30000.0 << ""
                                                        << "0.7" << 70000.0 << "70.0%";
    }
    void the_two_thresholds() {
        QFETCH(double, opening_stock);
        QFETCH(QString, stored_before);
        QFETCH(QString, stored_after);
        QFETCH(double, profit_after);
        QFETCH(QString, label);
        TempProgramDir dir;
        auto db = dir.open_db();
        // The last row leaves the key absent altogether rather than storing an empty text.
        if (!stored_before.isEmpty()) {
            db->set(settings_key::margin_factor, stored_before);
        }
        // The final argument is the stored day profit, 1.0 again serving as the mark of an
        // untouched day.
        upsert_day(*db, QStringLiteral("2026-03-10"), 100000, 0, 0, 0, 0, 1.0);
        const QString day = QStringLiteral("2026-03-10");
        // No bounds are given, so all records are read; there is just this one, and day serves as
        // both ends of the period.
        const DashboardRefresh refresh = refresh_dashboard_figures(
            *db, TODAY, days_between(*db, std::nullopt), day, day, opening_stock, 0.6);
        QVERIFY(refresh.estimate.has_value());
        // The label follows the estimate even in the row where nothing is stored, so it can differ
        // from the factor in force.
        QCOMPARE(estimate_label_text(refresh.estimate->factor), label);
        QCOMPARE(db->get(settings_key::margin_factor).value_or(QString()), stored_after);
        QCOMPARE(stored_profit(*db, "2026-03-10"), std::optional(profit_after));
        // Where the setting did not change, the caller gets back the 0.6 it passed in; otherwise
        // the newly stored factor.
        QCOMPARE(refresh.margin_factor, stored_after == stored_before ? 0.6 : stored_after.toDouble());
    }

    // A rewrite of the day profits that fails leaves the stored factor as it was, so that the next
    // refresh tries again.
    void an_estimate_is_one_unit() {
        TempProgramDir dir;
        auto db = dir.open_db();
        fill_two_months(*db);
        // Created after the data is filled in, so it refuses only the rewrite made by the refresh.
        // The estimate of 0.75 is far enough from the stored 0.6 for that rewrite to be attempted.
        db->exec(
            QStringLiteral("CREATE TRIGGER no_rewrite BEFORE UPDATE ON daily_records "
                           "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
        // The error reaches the caller. Had 0.75 been stored by then, the next refresh would find
        // no difference from its estimate and leave the old day profits in place for good.
        QVERIFY_THROWS_EXCEPTION(DbError, refresh_over(*db, "2026-03-02", "2026-03-16"));
        QCOMPARE(db->get(settings_key::margin_factor), QString("0.6"));
        QCOMPARE(stored_profit(*db, "2026-03-02"), std::optional(1.0));
    }

    void weights_and_guards() {
        MetricsInputs in;
        in.today = TODAY;
        in.window_factor = 0.3;
        // Fixed costs of zero a day keep the cases down to margins, averages and sales.
        in.fcd = [](const QString&) { return 0.0; };
        // An archived month whose stored sales are 0 weighs 1: its own factor, not the window's.
        in.archives = {ArchivedMonth{2026, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0.5}};
        // The same input object is carried from case to case, so each one inherits whatever it
        // does not replace. The January archive is still present in the second case, but no
        // January record refers to it.
        in.recs = {record(QDate(2026, 1, 15))};
        // 50 is the month's own 0.5 in percent. A weight of 0 would leave nothing to divide by,
        // and the window's factor would have given 30.
        QCOMPARE(smart_metrics(in).margin, 50.0);
        // A live month without sales: the window's factor, average 0.
        in.recs = {record(QDate(2026, 3, 5))};
        const SmartMetrics live = smart_metrics(in);
        QCOMPARE(live.margin, 30.0);
        QCOMPARE(live.live_mf, 0.3);
        QCOMPARE(live.avg, 0.0);
        // Today's month is live even when it has an archive row.
        in.archives = {ArchivedMonth{2026, 3, 999, 0, 0, 0, 0, 0, 0, 0, 0.9}};
        in.recs = {record(QDate(2026, 3, 5), 1000)};
        QVERIFY(smart_metrics(in).has_live);
        QVERIFY(!smart_metrics(in).has_archived);
        // The 1,000 comes from the day's record; 999 would mean that the archive row had been
        // read.
        QCOMPARE(smart_metrics(in).ts, 1000.0);
    }

    void margin_tile_data() {
        // The warning needs sales, no purchases and a margin of at least 90 together; the two
        // stock remarks are only added to it, never shown alone. The colour has its own limits:
        // GREEN from 30, blue from 15 and RED below. Rows sit on both sides of each limit, such as
        // 30 and 29.99.
        QTest::addColumn<double>("ts");
        QTest::addColumn<double>("tp");
        QTest::addColumn<double>("prev_inv");
        QTest::addColumn<double>("iv");
        QTest::addColumn<double>("margin");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("note");
        const QString warn = QStringLiteral("<span style=\"color:#EF4444\">⚠ تقريبي: %1</span>");
        QTest::newRow("no purchases, 90%")
            << 100.0 << 0.0 << 5.0 << 5.0 << 90.0 << GREEN << warn.arg("لا توجد مشتريات");
        QTest::newRow("every warning") << 100.0 << 0.0 << 0.0 << 0.0 << 99.0 << GREEN
                                       << warn.arg("لا توجد مشتريات | مخزون سابق = 0 | مخزون حالي = 0");
        QTest::newRow("purchases present") << 100.0 << 10.0 << 5.0 << 5.0 << 99.0 << GREEN << "";
        QTest::newRow("below 90") << 100.0 << 0.0 << 0.0 << 0.0 << 89.9 << GREEN << "";
        QTest::newRow("no sales") << 0.0 << 0.0 << 0.0 << 0.0 << 95.0 << GREEN << "";
        QTest::newRow("30 is good") << 100.0 << 10.0 << 5.0 << 5.0 << 30.0 << GREEN << "";
        QTest::newRow("just below 30") << 100.0 << 10.0 << 5.0 << 5.0 << 29.99 << "#2563EB"
                                       << "";
        QTest::newRow("15") << 100.0 << 10.0 << 5.0 << 5.0 << 15.0 << "#2563EB"
                            << "";
        QTest::newRow("just below 15") << 100.0 << 10.0 << 5.0 << 5.0 << 14.99 << RED << "";
    }
    void margin_tile() {
        QFETCH(double, ts);
        QFETCH(double, tp);
        QFETCH(double, prev_inv);
        QFETCH(double, iv);
        QFETCH(double, margin);
        QFETCH(QString, colour);
        QFETCH(QString, note);
        DashboardInputs in;
        in.m = metrics_of(ts, tp, iv, margin);
        in.today = TODAY;
        // The previous stock is an input of the view and not one of the metrics, which is why it
        // is set separately from them.
        in.prev_inv = prev_inv;
        const TileView tile = dashboard_view(in).tiles.at("k_marg");
        QCOMPARE(tile.colour, std::optional(colour));
        QCOMPARE(tile.note, note);
    }

    void chart_and_break_even_line() {
        DashboardInputs in;
        in.today = TODAY;
        // The fixed costs cover the whole period: 100 records at 1,000 a day. The margin is in
        // percent here, unlike the factors between 0 and 1.
        in.m.fp = 100 * 1000;
        in.m.margin = 50;
        // 100 records: the chart shows the newest 90; the line is measured against the best day of all.
        QDate day(2025, 12, 1);
        for (int i = 0; i < 100; ++i, day = day.addDays(1)) {
            // Only the oldest record has the high sales, and it falls outside the 90 days charted.
            // A line scaled to the visible days would give 2,000 / 4,000 = 0.5 instead of 0.1.
            in.recs.push_back(record(day, i == 0 ? 20000.0 : 4000.0));
        }
        DashboardView view = dashboard_view(in);
        QCOMPARE(view.chart_values.size(), 90);
        QCOMPARE(view.chart_labels.first(), QStringLiteral("11"));  // 2025-12-11
        QCOMPARE(view.chart_labels.last(), QStringLiteral("10"));   // 2026-03-10
        QCOMPARE(view.break_even, 2000.0);                          // 1,000 a day ÷ 0.5
        QCOMPARE(view.bep_ratio, 0.1);                              // against 20,000, not 4,000
        // No day with sales: the best day counts as 1, so the line stands at its highest.
        for (DayRecord& rec : in.recs) {
            rec.sales = 0;
        }
        // 2,000 / 1 is far above the top of the chart, so the ratio is held at 0.98.
        QCOMPARE(dashboard_view(in).bep_ratio, 0.98);
        // A margin not above 0 divides by 0.688; no record divides the fixed costs by 1.
        in.m.margin = 0;
        in.recs.clear();
        QCOMPARE(dashboard_view(in).break_even, 100000 / 0.688);
    }

    void failed_reads_fall_back() {
        TempProgramDir dir;
        auto db = dir.open_db();
        fill_two_months(*db);
        // The tables are dropped after filling, so that reading them raises a database error
        // rather than finding no rows.
        db->exec(QStringLiteral("DROP TABLE cash_box"));
        db->exec(QStringLiteral("DROP TABLE expenses"));
        const DashboardView view = refresh_over(*db, "2026-03-02", "2026-03-16").view;
        // An unreadable table must cost only its own tiles: the refresh still returns a view, with
        // a plain 0, no colour and no note for the cash box. This differs from a failed rewrite of
        // day profits, which is thrown to the caller.
        QCOMPARE(view.tiles.at("k_cashbox"), (TileView{"0", std::nullopt, ""}));
        QCOMPARE(view.tiles.at("k_var_costs").value, QStringLiteral("0"));
    }
};

// Runs with a core application only, since these tests create no widgets.
QTEST_GUILESS_MAIN(TestDashboardFigures)
#include "test_dashboard_figures.moc"
