/*
 * Checks how a day's figures are relayed, announced and later edited, each test on its own
 * temporary database. relay_day completes the day's record and copies its figures into settings;
 * pending_relay_notice reads those back until mark_relay_notified is called. An edit has two
 * steps: read_relay_edit takes what the dialog shows, and save_relay_edit writes the changed
 * figures and recomputes the day profit. The tests compare the record and the settings separately,
 * because an edit changes the first and leaves the relay's copy alone.
 */
#include <QTest>
#include <optional>

#include "core/settings_keys.h"
#include "fixtures.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/finance_rules.h"
#include "ledger/logic/ledger_store.h"
#include "ledger/logic/relay_store.h"

using namespace nuvra;
using namespace nuvra::testing;

// Lets the optional travel through QVariant, which the test tables use for their columns. The
// macro must stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Makes 2026-03-16 a day that has ended and 2026-03-17 the day still running, a difference the day
// profit depends on.
const QDate TODAY(2026, 3, 17);
// The part of sales that counts toward the day profit, before the day's fixed cost is taken off:
// 50,000 * 0.35 - 10,000 = 7,500.
constexpr double FACTOR = 0.35;

// March's fixed costs: 310,000 over 31 days, 10,000 a day.
std::unique_ptr<DB> march_db(const TempProgramDir& dir) {
    auto db = dir.open_db();
    db->upsert_fc(RENT_LABEL, 310000);
    return db;
}

// Dereferences the query's result, so the day must already have a record; the tests relay or store
// it first.
Row day_row(DB& db, const QString& date) {
    return *db.query_one(
        QStringLiteral(
            "SELECT sales, purchases, invoices, withdrawals, added_capital, day_profit, updated_at "
            "FROM daily_records WHERE date = ?"),
        {date});
}

// The marker tells a key that was never written from one stored as empty or "0".
QString setting(DB& db, SettingKey key) {
    return db.get(key, QStringLiteral("<missing>"));
}

}  // namespace

class TestRelayStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void relay_writes_the_days_own_record_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<double>("sales");
        QTest::addColumn<double>("invoices");
        QTest::addColumn<std::optional<double>>("day_profit");
        QTest::newRow("the ended day as the entry page and the cashier left it")
            << "2026-03-16" << true << 50000.0 << 120.0 << std::optional<double>(7500);
        QTest::newRow("the ended day without a record: zeros and minus the day's fixed cost")
            << "2026-03-16" << false << 0.0 << 0.0 << std::optional<double>(-10000);
        // For today, zero sales leave the day profit null; the ended day in the row above is
        // charged its 10,000 instead.
        QTest::newRow("today at close without sales: no day profit")
            << "2026-03-17" << false << 0.0 << 0.0 << std::optional<double>();
    }
    void relay_writes_the_days_own_record() {
        QFETCH(QString, date);
        QFETCH(bool, stored);
        QFETCH(double, sales);
        TempProgramDir dir;
        auto db = march_db(dir);
        if (stored) {
            // Stored without a day profit, so the 7,500 read back can only come from the relay.
            upsert_day(*db, date, 50000, 12000, 120, 3000, 1000, std::nullopt);
        }
        const RelayedFigures relayed = relay_day(*db, date, FACTOR, TODAY);
        const Row row = day_row(*db, date);
        QCOMPARE(row.real(QStringLiteral("sales")), sales);
        // QTEST compares with the named column of the current row, so these two columns need no
        // QFETCH.
        QTEST(row.real(QStringLiteral("invoices")), "invoices");
        QTEST(row.optional_real(QStringLiteral("day_profit")), "day_profit");
        QCOMPARE(relayed.sales, sales);
        QCOMPARE(relayed.purchases, stored ? 12000.0 : 0.0);
        QCOMPARE(row.real(QStringLiteral("purchases")), relayed.purchases);
        QCOMPARE(row.real(QStringLiteral("withdrawals")), stored ? 3000.0 : 0.0);
        QCOMPARE(row.real(QStringLiteral("added_capital")), stored ? 1000.0 : 0.0);

        QCOMPARE(setting(*db, settings_key::auto_relayed_date), date);
        // Figures are kept as text with one decimal, so the comparison is on the exact string.
        QCOMPARE(setting(*db, settings_key::auto_relayed_sales), stored ? QStringLiteral("50000.0") : "0.0");
        QCOMPARE(setting(*db, settings_key::auto_relayed_purch), stored ? QStringLiteral("12000.0") : "0.0");
        QCOMPARE(setting(*db, settings_key::auto_relayed_wd), stored ? QStringLiteral("3000.0") : "0.0");
        QCOMPARE(setting(*db, settings_key::auto_relayed_add), stored ? QStringLiteral("1000.0") : "0.0");
        QCOMPARE(setting(*db, settings_key::auto_relay_notified), QStringLiteral("0"));
    }

    // The trigger makes one settings insert fail partway through the relay. Everything must roll
    // back with it: the day profit stays null and no relayed date remains.
    void the_relay_is_one_unit() {
        TempProgramDir dir;
        auto db = march_db(dir);
        upsert_day(*db, "2026-03-16", 50000, 12000, 120, 3000, 1000, std::nullopt);
        db->exec(
            QStringLiteral("CREATE TRIGGER refuse_notice BEFORE INSERT ON settings WHEN NEW.key = "
                           "'auto_relay_notified' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        QVERIFY_THROWS_EXCEPTION(DbError, relay_day(*db, "2026-03-16", FACTOR, TODAY));
        QVERIFY(day_row(*db, "2026-03-16").is_null(QStringLiteral("day_profit")));
        QCOMPARE(setting(*db, settings_key::auto_relayed_date), QStringLiteral("<missing>"));
    }

    void the_notice_of_a_relay() {
        TempProgramDir dir;
        auto db = march_db(dir);
        QVERIFY(!pending_relay_notice(*db).has_value());
        upsert_day(*db, "2026-03-16", 50000, 12000, 120, 3000, 1000, std::nullopt);
        relay_day(*db, "2026-03-16", FACTOR, TODAY);
        std::optional<RelayNotice> notice = pending_relay_notice(*db);
        QVERIFY(notice.has_value());
        QCOMPARE(notice->date, QStringLiteral("2026-03-16"));
        // The order is sales, purchases, withdrawals, added capital; the invoice count of 120 is
        // not part of a notice.
        QCOMPARE(notice->figures, (RelayedFigures{50000, 12000, 3000, 1000}));

        // An empty or unreadable figure reads as 0 and does not suppress the notice.
        db->set(settings_key::auto_relayed_wd, QString());
        db->set(settings_key::auto_relayed_add, QStringLiteral("unreadable"));
        notice = pending_relay_notice(*db);
        QCOMPARE(notice->figures, (RelayedFigures{50000, 12000, 0, 0}));

        mark_relay_notified(*db);
        QVERIFY(!pending_relay_notice(*db).has_value());
        // Reopens the notice but blanks its date, which shows that the flag alone is not enough:
        // without a date there is nothing to announce.
        db->set(settings_key::auto_relay_notified, QStringLiteral("0"));
        db->set(settings_key::auto_relayed_date, QString());
        QVERIFY(!pending_relay_notice(*db).has_value());
    }

    void the_edit_keeps_the_stored_sales_and_count() {
        TempProgramDir dir;
        auto db = march_db(dir);
        upsert_day(*db, "2026-03-16", 50000, 12000, 120, 3000, 1000, std::nullopt);
        const RelayedFigures relayed = relay_day(*db, "2026-03-16", FACTOR, TODAY);
        // Taken before the correction below, so the fill still holds sales of 50,000 when the
        // record already has 60,000. The save must use the record's value.
        const RelayEditFill fill = read_relay_edit(*db, "2026-03-16", relayed);
        // The owner corrects the sales on the entry page while the dialog is open.
        upsert_day(*db, "2026-03-16", 60000, 12000, 120, 3000, 1000, 11000.0);
        QCOMPARE(save_relay_edit(*db, "2026-03-16", fill, 20000, 4000, 0, FACTOR, TODAY),
                 RelayEditOutcome::Saved);
        const Row row = day_row(*db, "2026-03-16");
        QCOMPARE(row.real(QStringLiteral("sales")), 60000.0);
        QCOMPARE(row.real(QStringLiteral("invoices")), 120.0);
        QCOMPARE(row.real(QStringLiteral("purchases")), 20000.0);
        QCOMPARE(row.real(QStringLiteral("withdrawals")), 4000.0);
        QCOMPARE(row.real(QStringLiteral("added_capital")), 0.0);
        // 60,000 * 0.35 - 10,000 = 11,000, worked out from the corrected sales.
        QCOMPARE(row.real(QStringLiteral("day_profit")), 60000 * FACTOR - 10000);
        // The remembered relay stays as the relay wrote it.
        QCOMPARE(setting(*db, settings_key::auto_relayed_sales), QStringLiteral("50000.0"));
    }

    void the_edit_of_a_day_without_record_takes_the_relayed_sales() {
        TempProgramDir dir;
        auto db = march_db(dir);
        // With no record to read, the fill shows the relayed figures, and its sales of 50,000 are
        // what the save writes into the new record.
        const RelayEditFill fill = read_relay_edit(*db, "2026-03-16", {50000, 12000, 3000, 0});
        QCOMPARE(fill.shown, (DayRecordFigures{50000, 12000, 3000, 0}));
        QCOMPARE(save_relay_edit(*db, "2026-03-16", fill, 20000, 0, 0, FACTOR, TODAY),
                 RelayEditOutcome::Saved);
        QCOMPARE(day_row(*db, "2026-03-16").real(QStringLiteral("sales")), 50000.0);
    }

    void the_edit_of_an_archived_month_is_refused() {
        TempProgramDir dir;
        auto db = march_db(dir);
        upsert_day(*db, "2026-02-28", 50000, 12000, 120, 3000, 1000, 5.0);
        // Once February is archived the save must change nothing: purchases stay at 12,000 despite
        // the 99,000 passed in, and the day profit of 5 is not recomputed.
        archive_month(*db, 2026, 2, MonthFigures{});
        QCOMPARE(save_relay_edit(*db, "2026-02-28", read_relay_edit(*db, "2026-02-28", {}), 99000, 0, 0,
                                 FACTOR, QDate(2026, 3, 1)),
                 RelayEditOutcome::MonthArchived);
        const Row row = day_row(*db, "2026-02-28");
        QCOMPARE(row.real(QStringLiteral("purchases")), 12000.0);
        QCOMPARE(row.real(QStringLiteral("day_profit")), 5.0);
    }
};

QTEST_GUILESS_MAIN(TestRelayStore)
#include "test_relay_store.moc"
