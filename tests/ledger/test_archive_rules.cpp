/*
 * Checks how a month is closed into an archive row, from the plain rules up to the database write.
 * The first tests feed month_archive_row, archive_start and the text helpers with values alone, so
 * the expected figures can be worked out by hand. The later ones open a temporary database and run
 * archive_month_now, which has to store the row, carry the closing stock forward and clear the
 * pending mark together, or change nothing. The pending mark links the two halves: its text form
 * is tested by itself first and then as a stored setting.
 */
#include <QTest>
#include <optional>
#include <vector>

#include "core/settings_keys.h"
#include "fixtures.h"
#include "ledger/logic/archive_rules.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/ledger_store.h"

using namespace nuvra;
using namespace nuvra::testing;

// Table columns hold these types as cells. The macro belongs at global scope, hence the qualified
// names.
Q_DECLARE_METATYPE(std::vector<nuvra::DayRecord>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<nuvra::YearMonth>)

namespace {

// Leaves the remaining fields of the record at their defaults; the rules tested with it are given
// sales, purchases, withdrawals and added capital.
DayRecord day(const QString& date, double sales, double purchases, double wd, double add) {
    DayRecord record;
    record.date = date;
    record.sales = sales;
    record.purchases = purchases;
    record.withdrawals = wd;
    record.added_capital = add;
    return record;
}

// Returns an optional because a cell must have exactly its column's type; a bare YearMonth would
// not fit a column of std::optional<YearMonth>.
std::optional<YearMonth> month(int year, int m) {
    return YearMonth{year, m};
}

// The fallback is a text that no test stores, so a key without a value cannot pass for one that
// holds empty text.
QString settings_value(DB& db, SettingKey key) {
    return db.get(key, QStringLiteral("<missing>"));
}

}  // namespace

class TestArchiveRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Figures are written as 350000.0 and fixed costs wrapped in std::optional<double>, since Qt
    // Test checks each cell's type against its column and does not convert an int to a double.
    void archive_row_data() {
        QTest::addColumn<std::vector<DayRecord>>("records");
        QTest::addColumn<std::optional<double>>("actual_fc");
        QTest::addColumn<double>("total_sales");
        QTest::addColumn<double>("total_fixed_costs");
        QTest::addColumn<double>("net_profit");
        QTest::addColumn<int>("days_recorded");
        QTest::addColumn<double>("avg_daily_sales");

        // The three records differ on purpose: withdrawals in the first, added capital in the
        // second, purchases without sales in the third. None of these enters the net profit, which
        // is sales × factor − fixed costs: 122,500 − 1,500,000 = −1,377,500.
        const std::vector<DayRecord> february = {day("2026-02-01", 100000, 40000, 5000, 0),
                                                 day("2026-02-10", 250000, 90000, 0, 20000),
                                                 day("2026-02-20", 0, 10000, 0, 0)};
        // 350,000 × 0.35 = 122,500; the day without sales has a record but does not count.
        QTest::newRow("worked by hand") << february << std::optional<double>(1500000) << 350000.0 << 1500000.0
                                        << -1377500.0 << 2 << 175000.0;
        // With no selling day the mean has nothing to divide by and must come out as 0, while the
        // fixed costs still make a loss of 900,000.
        QTest::newRow("only days without sales")
            << std::vector<DayRecord>{day("2026-02-03", 0, 5000, 0, 0), day("2026-02-04", 0, 7000, 0, 0)}
            << std::optional<double>(900000) << 0.0 << 900000.0 << -900000.0 << 0 << 0.0;
        // A given 0 is a value and must not fall back to the month's 1,120,000, so the profit
        // stays at the full 122,500. The next row leaves the optional empty and gets the fallback:
        // 122,500 − 1,120,000 = −997,500.
        QTest::newRow("an explicit 0 archives 0")
            << february << std::optional<double>(0) << 350000.0 << 0.0 << 122500.0 << 2 << 175000.0;
        QTest::newRow("no fixed costs given: the month's")
            << february << std::optional<double>() << 350000.0 << 1120000.0 << -997500.0 << 2 << 175000.0;
    }
    void archive_row() {
        QFETCH(std::vector<DayRecord>, records);
        QFETCH(std::optional<double>, actual_fc);
        ArchiveInputs inputs;
        inputs.year = 2026;
        inputs.month = 2;
        inputs.records = records;
        inputs.actual_fc = actual_fc;
        inputs.month_fixed_costs = 1120000;
        inputs.margin_factor = 0.35;
        inputs.inventory_open = 2000000;
        inputs.inventory_close = 2300000;
        inputs.note = QStringLiteral("جرد آخر الشهر");
        const MonthFigures row = month_archive_row(inputs);
        // QTEST compares with the row's cell of that name. Doubles are compared approximately,
        // which absorbs the rounding in a product such as 350,000 × 0.35.
        QTEST(row.total_sales, "total_sales");
        QTEST(row.total_fixed_costs, "total_fixed_costs");
        QTEST(row.net_profit, "net_profit");
        QTEST(row.days_recorded, "days_recorded");
        QTEST(row.avg_daily_sales, "avg_daily_sales");
        // Purchases are summed over every record, with or without sales: 40,000 + 90,000 + 10,000
        // = 140,000 for the February rows, although days_recorded is 2 there.
        double purchases = 0;
        for (const DayRecord& record : records) {
            purchases += record.purchases;
        }
        QCOMPARE(row.total_purchases, purchases);
        QCOMPARE(row.total_invoices, 0.0);
        QCOMPARE(row.days_in_month, 28);
        QCOMPARE(row.inventory_open, 2000000.0);
        QCOMPARE(row.inventory_close, 2300000.0);
        // Closing minus opening, so a stock that grew gives a positive difference.
        QCOMPARE(row.inventory_diff, 300000.0);
        QCOMPARE(row.margin_factor, 0.35);
        QCOMPARE(row.notes, QStringLiteral("جرد آخر الشهر"));
    }

    void withdrawals_and_capital_are_summed() {
        ArchiveInputs inputs;
        inputs.year = 2024;
        inputs.month = 2;
        inputs.records = {day("2024-02-01", 1000, 0, 5000, 250), day("2024-02-29", 2000, 0, 1500, 750)};
        const MonthFigures row = month_archive_row(inputs);
        QCOMPARE(row.total_withdrawals, 6500.0);
        QCOMPARE(row.total_added_capital, 1000.0);
        // 2024 is a leap year, so the length has to come from the year and the month together; the
        // table test above gets 28 for 2026.
        QCOMPARE(row.days_in_month, 29);
    }

    // In these rows the offer needs three things: a day from the 1st to the 3rd, records, and no
    // archive row. Where there is no offer, the filter is on if there are records or an archive
    // row, and off if there is neither. The 3rd and 4th mark the edge of the offer.
    void start_decision_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("records");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<std::optional<YearMonth>>("offer");
        QTest::addColumn<bool>("filter");
        const auto none = std::optional<YearMonth>();
        QTest::newRow("1st, records, no archive")
            << QDate(2026, 3, 1) << true << false << month(2026, 2) << false;
        QTest::newRow("2nd, records, no archive")
            << QDate(2026, 3, 2) << true << false << month(2026, 2) << false;
        QTest::newRow("3rd, records, no archive")
            << QDate(2026, 3, 3) << true << false << month(2026, 2) << false;
        QTest::newRow("4th, records, no archive") << QDate(2026, 3, 4) << true << false << none << true;
        QTest::newRow("2nd, already archived") << QDate(2026, 3, 2) << true << true << none << true;
        QTest::newRow("2nd, archive row without records")
            << QDate(2026, 3, 2) << false << true << none << true;
        QTest::newRow("2nd, neither") << QDate(2026, 3, 2) << false << false << none << false;
        QTest::newRow("1 January offers December")
            << QDate(2026, 1, 1) << true << false << month(2025, 12) << false;
        QTest::newRow("the 31st") << QDate(2026, 1, 31) << true << false << none << true;
    }
    void start_decision() {
        QFETCH(QDate, today);
        QFETCH(bool, records);
        QFETCH(bool, archived);
        const ArchiveStart start = archive_start(today, records, archived);
        QTEST(start.offer, "offer");
        QTEST(start.filter_this_month, "filter");
    }

    void month_before_today() {
        QCOMPARE(month_before(QDate(2026, 1, 2)), (YearMonth{2025, 12}));
        // February has no 31st, so the day must not be carried back into the month before.
        QCOMPARE(month_before(QDate(2026, 3, 31)), (YearMonth{2026, 2}));
    }

    void pending_text_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<std::optional<YearMonth>>("month");
        const auto none = std::optional<YearMonth>();
        QTest::newRow("as stored") << "2026-2" << month(2026, 2);
        QTest::newRow("December") << "2025-12" << month(2025, 12);
        QTest::newRow("a leading zero") << "2026-02" << month(2026, 2);
        // Empty text is what the setting holds once a month has been archived, so it has to read
        // as nothing pending.
        QTest::newRow("empty") << "" << none;
        QTest::newRow("month 13") << "2026-13" << none;
        QTest::newRow("month 0") << "2026-0" << none;
        QTest::newRow("two-digit year") << "26-2" << none;
        QTest::newRow("a third part") << "2026-2-1" << none;
        // Taken as a number, the part after the first dash would be −2; it must be refused, not
        // turned into February.
        QTest::newRow("negative month") << "2026--2" << none;
        QTest::newRow("blanks") << " 2026-2" << none;
        QTest::newRow("words") << "فبراير" << none;
    }
    void pending_text() {
        QFETCH(QString, stored);
        QTEST(read_archive_pending(stored), "month");
    }

    // The month is written without a leading zero. The reader takes both forms, and what is
    // written reads back as the same month.
    void pending_text_written() {
        QCOMPARE(archive_pending_text({2026, 2}), QStringLiteral("2026-2"));
        QCOMPARE(read_archive_pending(archive_pending_text({2025, 11})), month(2025, 11));
    }

    void note_cut_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("kept");
        const QString a300(300, QLatin1Char('a'));
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
        QTest::newRow("short") << "ملاحظة"
                               << "ملاحظة";
        QTest::newRow("1,000 characters") << QString(1000, QChar(0x0645)) << QString(300, QChar(0x0645));
        QTest::newRow("exactly 300") << a300 << a300;
        // The limit counts characters, not UTF-16 units: 299 letters and one pair are 300
        // characters in 301 units. Cutting at 300 units would leave half a pair at the end.
        QTest::newRow("a pair at the end is kept whole")
            << QString(299, QLatin1Char('a')) + smile + QStringLiteral("bbb")
            << QString(299, QLatin1Char('a')) + smile;
        QTest::newRow("a pair just past the end is left out") << a300 + smile << a300;
        QTest::newRow("pairs count as one") << smile.repeated(400) << smile.repeated(300);
    }
    void note_cut() {
        QFETCH(QString, note);
        QTEST(archive_note(note), "kept");
    }

    void dialog_reading_data() {
        QTest::addColumn<QString>("rent");
        QTest::addColumn<QStringList>("salaries");
        QTest::addColumn<double>("total");
        QTest::newRow("as preset") << "1500000" << QStringList{"500000", "400000"} << 2400000.0;
        QTest::newRow("a cleared rent archives 0 rent") << "" << QStringList{"500000", "400000"} << 900000.0;
        QTest::newRow("commas removed") << "1,500,000" << QStringList{"500,000"} << 2000000.0;
        // Unreadable rent falls back to the stored 1,600,000, giving 2,100,000 with the salary. A
        // cleared field is different: it counts as 0, as in the row above for an empty rent.
        QTest::newRow("unreadable rent keeps the stored") << "abc" << QStringList{"500000"} << 2100000.0;
        // Salaries have no stored amount to fall back on here, as the function is handed just
        // their texts, so both "x" and the empty text add 0.
        QTest::newRow("unreadable salary counts 0") << "0" << QStringList{"x", "400000", ""} << 400000.0;
        QTest::newRow("Arabic-Indic digits") << "١٠٠٠" << QStringList{} << 1000.0;
    }
    void dialog_reading() {
        QFETCH(QString, rent);
        QFETCH(QStringList, salaries);
        QTEST(dialog_fixed_costs(rent, 1600000, salaries), "total");
    }

    void whole_part() {
        QCOMPARE(whole_part_text(1500000), QStringLiteral("1500000"));
        QCOMPARE(whole_part_text(1500.9), QStringLiteral("1500"));
        // The fraction is dropped towards zero, and the sign has to go with it: the text is "0",
        // not "-0". The next value is beyond a 32-bit integer.
        QCOMPARE(whole_part_text(-0.4), QStringLiteral("0"));
        QCOMPARE(whole_part_text(12345678901.0), QStringLiteral("12345678901"));
    }

    // Follows one successful archive through all it writes: the archive row, the opening stock for
    // the next month and the pending mark.
    void the_archive_as_one_unit() {
        TempProgramDir dir;
        auto db = dir.open_db();
        db->upsert_fc(RENT_LABEL, 600000);
        db->upsert_fc(QStringLiteral("أحمد"), 520000);
        upsert_day(*db, "2026-02-01", 100000, 40000, 0, 5000, 0, 1.0);
        upsert_day(*db, "2026-02-10", 250000, 90000, 130, 0, 20000, 1.0);
        upsert_inv(*db, QStringLiteral("بن"), 25000, 40);  // 1,000,000
        save_notes(*db, QString(1000, QChar(0x0645)));
        db->set(settings_key::archive_pending, QStringLiteral("2026-2"));

        // std::nullopt asks for the month's own fixed costs, and 400,000 is the opening stock. The
        // closing stock is not passed in; it comes from the inventory, 40 × 25,000.
        const std::optional<MonthFigures> row =
            archive_month_now(*db, {2026, 2}, std::nullopt, 0.35, 400000, QDate(2026, 3, 2));
        QVERIFY(row.has_value());
        const Row stored = *get_archive(*db, 2026, 2);
        QCOMPARE(stored.real(QStringLiteral("total_sales")), 350000.0);
        // Without the fixed costs given, the month's: (600,000 + 520,000) for February.
        QCOMPARE(stored.real(QStringLiteral("total_fixed_costs")), 1120000.0);
        // The second record was stored with 130 in the place after purchases, yet the archived
        // total stays 0.
        QCOMPARE(stored.real(QStringLiteral("total_invoices")), 0.0);
        QCOMPARE(stored.real(QStringLiteral("inventory_open")), 400000.0);
        QCOMPARE(stored.real(QStringLiteral("inventory_close")), 1000000.0);
        QCOMPARE(stored.text(QStringLiteral("month_name")), QStringLiteral("فبراير"));
        QCOMPARE(stored.text(QStringLiteral("notes")).size(), 300);
        // The closing stock becomes the opening stock of the next month, stored as text with its
        // decimal part.
        QCOMPARE(settings_value(*db, settings_key::prev_inventory), QStringLiteral("1000000.0"));
        // The mark is emptied, not removed; a missing key would have read as "<missing>".
        QCOMPARE(settings_value(*db, settings_key::archive_pending), QString());
    }

    void a_failed_archive_writes_nothing() {
        TempProgramDir dir;
        auto db = dir.open_db();
        upsert_day(*db, "2026-02-01", 100000, 0, 0, 0, 0, 1.0);
        db->set(settings_key::prev_inventory, QStringLiteral("400000"));
        // Also gives the key a row before the trigger exists. The trigger fires on UPDATE, so it
        // needs a row to be changed.
        db->set(settings_key::archive_pending, QStringLiteral("2026-2"));
        // The last write of the unit fails.
        db->exec(QStringLiteral(
            "CREATE TRIGGER refuse_pending BEFORE UPDATE ON settings WHEN NEW.key = 'archive_pending' "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 archive_month_now(*db, {2026, 2}, 0.0, 0.35, 400000, QDate(2026, 3, 2)));
        // RAISE(ABORT) undoes just the statement that failed. The writes before it disappear only
        // if the surrounding transaction is rolled back, which is what these two checks prove.
        QVERIFY(!get_archive(*db, 2026, 2).has_value());
        QCOMPARE(settings_value(*db, settings_key::prev_inventory), QStringLiteral("400000"));
    }

    void a_month_without_records_writes_nothing() {
        TempProgramDir dir;
        auto db = dir.open_db();
        // A record in March must not count for February: the archive is refused by month, not
        // because the table is empty.
        upsert_day(*db, "2026-03-01", 100000, 0, 0, 0, 0, 1.0);
        db->set(settings_key::archive_pending, QStringLiteral("2026-2"));
        QVERIFY(!archive_month_now(*db, {2026, 2}, 0.0, 0.35, 0, QDate(2026, 3, 2)).has_value());
        QVERIFY(!get_archive(*db, 2026, 2).has_value());
        // The mark survives, so the month still reads as pending after the refusal.
        QCOMPARE(settings_value(*db, settings_key::archive_pending), QStringLiteral("2026-2"));
    }

    // Rent is stored between the two salaries and has to be picked out by its label, not by its
    // position.
    void presets_of_the_dialog() {
        TempProgramDir dir;
        auto db = dir.open_db();
        db->upsert_fc(QStringLiteral("مريم"), 450000.75);
        db->upsert_fc(RENT_LABEL, 600000);
        db->upsert_fc(QStringLiteral("أحمد"), 520000);
        upsert_inv(*db, QStringLiteral("بن"), 1250.5, 2);
        const ArchivePresets presets = read_archive_presets(*db);
        QCOMPARE(presets.rent, 600000.0);
        // A failed QCOMPARE leaves the test function, so the at() calls below are reached only
        // with two entries present.
        QCOMPARE(presets.salaries.size(), size_t(2));
        // The salaries keep the order in which they were stored; sorted by name, the two would be
        // the other way round.
        QCOMPARE(presets.salaries.at(0).label, QStringLiteral("مريم"));
        QCOMPARE(presets.salaries.at(1).label, QStringLiteral("أحمد"));
        QCOMPARE(presets.stock_value, 2501.0);
    }
};

// Runs the tests under a QCoreApplication, without a GUI. The .moc include below is needed because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestArchiveRules)
#include "test_archive_rules.moc"
