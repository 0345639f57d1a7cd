/*
 * Checks the daily report end to end: the figures it opens with, the relay that stores the day's
 * record, the printed text, and the saving of typed entries. Most tests write rows through SQL or
 * the store functions into a fresh temporary database, call one read or save function, and compare
 * the result with figures worked out by hand. A few call the pure rule functions directly and
 * touch no table. Two helpers turn results into plain strings, so one comparison covers a whole
 * day record or a whole report. The amounts depend on each other, so changing one fixture number
 * shifts several expected texts.
 */
#include <QTest>

#include "core/config.h"
#include "core/database.h"
#include "core/records.h"
#include "core/textforms.h"
#include "fixtures.h"
#include "ledger/logic/day_records.h"
#include "pos/logic/daily_report_rules.h"
#include "pos/logic/daily_report_store.h"

using namespace nuvra;

// QFETCH and addColumn carry values through QVariant, so optional types must be declared as
// metatypes at global scope, before the test class uses them as columns.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// The month matters as well as the day: March has 31 days, which is what makes the monthly fixed
// cost of 310,000 divide into exactly 10,000 a day.
const QString DAY = QStringLiteral("2026-03-16");

// Reads the stored record back through find_day(), so the tests see what was really written and
// not what a save function returned. A day without a record gives "none", and a profit without a
// value gives "NULL", which keeps it distinct from a profit of 0. QString::number() keeps six
// significant digits by default, so a profit of 1,000,000 would read 1e+06; smaller whole amounts
// stay readable.
QString day_text(Connection& db, const QString& date = DAY) {
    const std::optional<DayRecord> day = find_day(db, date);
    if (!day) {
        return QStringLiteral("none");
    }
    return QStringLiteral("%1/%2/%3 sales=%4 purchases=%5 invoices=%6 wd=%7 add=%8 dp=%9")
        .arg(day->year)
        .arg(day->month)
        .arg(day->day)
        .arg(day->sales)
        .arg(day->purchases)
        .arg(day->invoices)
        .arg(day->withdrawals)
        .arg(day->added_capital)
        .arg(day->day_profit ? QString::number(*day->day_profit) : QStringLiteral("NULL"));
}

// Puts line breaks between rows but none after the last. A list that ends with an empty string
// therefore gives a text that ends in a line break, which the expected reports rely on.
QString lines(const QStringList& rows) {
    return rows.join(QLatin1Char('\n'));
}

}  // namespace

// Qt Test runs the private slots as tests, calling init() before and cleanup() after each one and
// after each data row. A slot ending in _data supplies the rows for the slot of the same name
// without that ending.
class TestDailyReport : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempProgramDir> dir;
    // Declared after dir because members are destroyed in reverse order: the database must close
    // before the directory it was opened from goes away.
    std::unique_ptr<DB> db;

    // The fixture day: two users and two without a users row, five invoices (one returned), the day's
    // record as the sales and the day entry page left it, withdrawal notes and both kinds of expense,
    // and rows of the day before that must not count.
    void write_day(bool with_variable) {
        db->set(SettingKey("store_name"), "مقهى الواحة");
        // With 0.5 the profit is easy to trace: half of the 12,000 sales is 6,000, less the daily
        // fixed cost of 10,000 gives -4,000.
        db->set(SettingKey("margin_factor"), "0.5");
        // 310,000 over March's 31 days: a daily fixed cost of 10,000.
        db->exec(QStringLiteral("DELETE FROM fixed_costs"));
        db->upsert_fc(QStringLiteral("الإيجار"), 310000);
        // The report heads a seller's block with the username and a role label, so the Arabic
        // names given here do not appear in the expected text.
        db->upsert_user(QStringLiteral("admin"), QStringLiteral("المدير"), std::nullopt, QStringLiteral("x"),
                        QStringLiteral("admin"));
        db->upsert_user(QStringLiteral("sara"), QStringLiteral("سارة"), std::nullopt, QStringLiteral("x"),
                        QStringLiteral("cashier"));
        const QString invoice = QStringLiteral(
            "INSERT INTO invoices(inv_date, inv_time, items_txt, net, username, returned) VALUES(?, ?, '', "
            "?, ?, ?)");
        // The four invoices that are not returned add up to the day's sales: 2,500 + 8,000 + 1,000
        // + 500 = 12,000.
        db->exec(invoice, {DAY, QStringLiteral("09:05:10"), 2500, QStringLiteral("admin"), 0});
        // Returned, so its 15,000 stays out of sara's sales and is listed on a line of its own,
        // yet it still counts among the day's five invoices.
        db->exec(invoice, {DAY, QStringLiteral("09:40:00"), 15000, QStringLiteral("sara"), 1});
        db->exec(invoice, {DAY, QStringLiteral("10:20:30"), 8000, QStringLiteral("sara"), 0});
        // In the same second as sara's: each invoice's seller is its own.
        db->exec(invoice, {DAY, QStringLiteral("10:20:30"), 1000, QString(), 0});
        // A username without a users row keeps its own block and gets the cashier label.
        db->exec(invoice, {DAY, QStringLiteral("11:30:00"), 500, QStringLiteral("ghost"), 0});
        // Shares its time with admin's invoice above, so a lookup that ignored the date would mix
        // the two days.
        db->exec(invoice,
                 {QStringLiteral("2026-03-15"), QStringLiteral("09:05:10"), 9999, QStringLiteral("sara"), 0});
        // The values after the date are sales, purchases, invoices, withdrawals, added capital and
        // profit. Purchases of 5,000 and withdrawals of 3,000 differ on purpose from the expenses
        // (12,600) and the notes (4,000), so a test can tell which source a figure came from.
        upsert_day(*db, DAY, 12000, 5000, 0, 3000, 2000, std::nullopt);

        const QString expense = QStringLiteral(
            "INSERT INTO expenses(date, type, amount, note, created_at) VALUES(?, ?, ?, ?, ?)");
        db->exec(expense, {DAY, QStringLiteral("purchase"), 12000, QStringLiteral("حليب"),
                           QStringLiteral("2026-03-16 09:30:12")});
        // Has no creation time, so its log line ends after the note. It was inserted later than
        // the 12,000 and is expected above it.
        db->exec(expense, {DAY, QStringLiteral("purchase"), 600, QStringLiteral("خبز"), QString()});
        if (with_variable) {
            db->exec(expense, {DAY, QStringLiteral("variable"), 4000, QStringLiteral("صيانة"),
                               QStringLiteral("2026-03-16 10:45:00")});
        }
        db->exec(expense, {QStringLiteral("2026-03-15"), QStringLiteral("variable"), 777,
                           QStringLiteral("أمس"), QStringLiteral("2026-03-15 10:45:00")});
        const QString note =
            QStringLiteral("INSERT INTO withdrawal_notes(date, amount, note, created_at) VALUES(?, ?, ?, ?)");
        // The seconds are cut, not rounded: 11:00:59 prints as 11:00. The empty note leaves two
        // spaces in the printed line.
        db->exec(note, {DAY, 1000, QString(), QStringLiteral("2026-03-16 11:00:59")});
        db->exec(note, {DAY, 3000, QStringLiteral("أجرة نقل"), QStringLiteral("2026-03-16 10:15:00")});
        db->exec(note, {QStringLiteral("2026-03-15"), 888, QStringLiteral("أمس"),
                        QStringLiteral("2026-03-15 10:15:00")});
        // Must leave the figures alone: if this 20,000 were counted, both expected cash amounts
        // would be off.
        db->exec(
            QStringLiteral("INSERT INTO cash_box(date, type, amount, note) VALUES(?, 'withdraw', 20000, '')"),
            {DAY});
    }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<testing::TempProgramDir>();
        db = dir->open_db();
    }
    // The reset order matters: an open database file can keep its directory from being removed on
    // some platforms.
    void cleanup() {
        db.reset();
        dir.reset();
    }

    // The opening mixes two sources: sales, additions and withdrawals come from the day's record,
    // while purchases come from the expenses when there are any.
    void the_figures_the_dialog_opens_with() {
        write_day(true);
        const DayOpening opening = read_day_opening(*db, DAY);
        QCOMPARE(opening.sales, 12000.0);
        QCOMPARE(opening.added_capital, 2000.0);
        QCOMPARE(opening.expenses.purchases, 12600.0);
        QCOMPARE(opening.expenses.variable, 4000.0);
        QCOMPARE(opening.expenses.withdrawal_notes, 4000.0);
        QCOMPARE(opening.purchases, 12600.0);   // the expenses, not the record's 5,000
        QCOMPARE(opening.withdrawals, 3000.0);  // the record's, not the notes
        QCOMPARE(opening.margin, 0.5);
        QCOMPARE(opening.fcd, 10000.0);
        // Gives -5,600, using the record's withdrawals of 3,000. The summary below takes the
        // notes' 4,000 instead and so ends 1,000 lower.
        QCOMPARE(opening.cash(), 12000.0 + 2000 - 12600 - 3000 - 4000);
        QCOMPARE(opening.profit(), -4000.0);
        // After a recorded entry the cash counts the expenses and the notes; cash-box moves never count.
        QCOMPARE(summary_cash(opening.sales, opening.added_capital, opening.expenses), -6600.0);
    }

    // With purchase expenses totalling 0, the record's own 5,000 is used. Withdrawals have no such
    // choice here: they stay at 3,000 although there are no notes.
    void without_purchase_expenses_the_record_s_purchases_open() {
        upsert_day(*db, DAY, 0, 5000, 4, 3000, 0, std::nullopt);
        const DayOpening opening = read_day_opening(*db, DAY);
        QCOMPARE(opening.purchases, 5000.0);
        QCOMPARE(opening.withdrawals, 3000.0);
        QCOMPARE(opening.expenses.withdrawal_notes, 0.0);

        // No record at all: zeros, and a profit of minus the day's fixed cost.
        const DayOpening empty = read_day_opening(*db, QStringLiteral("2026-03-17"));
        QCOMPARE(empty.sales, 0.0);
        QCOMPARE(empty.purchases, 0.0);
        QCOMPARE(empty.cash(), 0.0);
        // Compared with the opening's own fixed cost, not a number, because this test sets no
        // fixed costs itself.
        QCOMPARE(empty.profit(), -empty.fcd);
    }

    // Both rows share the head, the logs and the staff section. They differ in the variable
    // expenses line, the cash, and one extra log line.
    void the_text_report_data() {
        QTest::addColumn<bool>("with_variable");
        QTest::addColumn<QString>("expected");
        const QStringList head = {
            QStringLiteral("========================================"),
            QStringLiteral("  مقهى الواحة"),
            QStringLiteral("  التقرير اليومي  —  ") + ltr_isolated(QStringLiteral("2026-03-16")),
            QStringLiteral("========================================"),
            QStringLiteral("  المبيعات:        12,000 د.ع"),
            QStringLiteral("  المشتريات:       12,600 د.ع"),
            QStringLiteral("  السحوبات:        4,000 د.ع"),
        };
        // Within a kind, the entry inserted last comes first: the 3,000 note was written after the
        // 1,000 one, although its time is earlier. Purchases come before variable expenses.
        const QStringList notes = {
            QStringLiteral("────────────────────────────────────────"),
            QStringLiteral("  سجل السحوبات:"),
            QStringLiteral("  3,000 د.ع — أجرة نقل 10:15"),
            QStringLiteral("  1,000 د.ع —  11:00"),
            QStringLiteral("────────────────────────────────────────"),
            QStringLiteral("  سجل المصاريف:"),
            QStringLiteral("  [مشتريات] 600 د.ع — خبز "),
            QStringLiteral("  [مشتريات] 12,000 د.ع — حليب 09:30"),
        };
        // The blocks follow the order in which the sellers first appear among the day's invoices.
        // The number in brackets leaves out returned invoices, so sara has 1 and not 2. The
        // closing empty string gives the report its final line break.
        const QStringList staff = {
            QStringLiteral("────────────────────────────────────────"),
            QStringLiteral("  تفاصيل الموظفين:"),
            QStringLiteral("  admin (مدير)"),
            QStringLiteral("    المبيعات: 2,500 د.ع (1 فاتورة)"),
            QString(),
            QStringLiteral("  sara (كاشير)"),
            QStringLiteral("    المبيعات: 8,000 د.ع (1 فاتورة)"),
            QStringLiteral("    مُرجَعة 1: [09:40:00] 15,000 د.ع"),
            QString(),
            QStringLiteral("  غير محدد (كاشير)"),
            QStringLiteral("    المبيعات: 1,000 د.ع (1 فاتورة)"),
            QString(),
            QStringLiteral("  ghost (كاشير)"),
            QStringLiteral("    المبيعات: 500 د.ع (1 فاتورة)"),
            QString(),
            QStringLiteral("========================================"),
            QString(),
        };
        // Cash is 12,000 + 2,000 - 12,600 - 4,000 - 4,000 = -6,600.
        QTest::newRow("variable expenses above 0")
            << true
            << lines(head +
                     QStringList{QStringLiteral("  م. متغيرة:      4,000 د.ع"),
                                 QStringLiteral("────────────────────────────────────────"),
                                 QStringLiteral("  الكاش:           -6,600 د.ع"),
                                 QStringLiteral("  الربح التقديري:  -4,000 د.ع")} +
                     notes + QStringList{QStringLiteral("  [متغيرة] 4,000 د.ع — صيانة 10:45")} + staff);
        // Without the 4,000 the cash rises to -2,600 and the variable line disappears, but the
        // profit stays at -4,000: variable expenses do not enter it.
        QTest::newRow("no variable expenses")
            << false
            << lines(head +
                     QStringList{QStringLiteral("────────────────────────────────────────"),
                                 QStringLiteral("  الكاش:           -2,600 د.ع"),
                                 QStringLiteral("  الربح التقديري:  -4,000 د.ع")} +
                     notes + staff);
    }
    // The relay runs before the text is built because the report takes the relayed day as input.
    // It also overwrites the record from write_day(): withdrawals go from 3,000 to 4,000, invoices
    // from 0 to 5, and the profit from no value to -4,000. The purchases handed over are 5,000,
    // but the 12,600 of expenses wins.
    void the_text_report() {
        QFETCH(bool, with_variable);
        QFETCH(QString, expected);
        write_day(with_variable);
        // Five includes the returned invoice and leaves out the one from the day before.
        const std::vector<InvoiceEntry> entries = invoices_of_day(*db, DAY);
        QCOMPARE(entries.size(), size_t(5));

        // The dialog carries its hidden purchases, the withdrawals field and the additions.
        const RelayedDay day = relay_day_report(*db, DAY, 12000, {5000, 4000, 2000}, int(entries.size()));
        QCOMPARE(read_daily_report_text(*db, DAY, day, entries), expected);
        // A day profit even with sales; the invoice count includes the returned invoice.
        QCOMPARE(
            day_text(*db),
            QStringLiteral("2026/3/16 sales=12000 purchases=12600 invoices=5 wd=4000 add=2000 dp=-4000"));
    }

    // Builds the text from plain data without the database. An empty shop name falls back to
    // APP_NAME, and empty logs and sellers drop their sections along with the headings, while the
    // totals are still printed as 0.
    void the_report_without_a_shop_name_or_entries() {
        DailyReportData data;
        data.date = DAY;
        data.day_profit = -10000;
        QCOMPARE(
            daily_report_text(data),
            lines(
                {QStringLiteral("========================================"), QStringLiteral("  ") + APP_NAME,
                 QStringLiteral("  التقرير اليومي  —  ") + ltr_isolated(QStringLiteral("2026-03-16")),
                 QStringLiteral("========================================"),
                 QStringLiteral("  المبيعات:        0 د.ع"), QStringLiteral("  المشتريات:       0 د.ع"),
                 QStringLiteral("  السحوبات:        0 د.ع"),
                 QStringLiteral("────────────────────────────────────────"),
                 QStringLiteral("  الكاش:           0 د.ع"), QStringLiteral("  الربح التقديري:  -10,000 د.ع"),
                 QStringLiteral("========================================"), QString()}));
    }

    // A failing lookup must not lose the report: both exceptions are absorbed, and the two
    // invoices fall into one block under UNKNOWN_USER with the cashier label.
    void users_that_cannot_be_looked_up() {
        InvoiceEntry sold;
        sold.id = 1;
        sold.net = 2000;
        InvoiceEntry returned;
        returned.id = 2;
        returned.time = QStringLiteral("10:00:00");
        returned.net = -0.0;
        returned.returned = true;
        // The lambdas need their return types spelled out, since a body that only throws would be
        // deduced as returning void.
        const std::vector<UserBlock> blocks = user_blocks(
            {sold, returned}, [](qint64) -> QString { throw std::runtime_error("no such table: invoices"); },
            [](const QString&) -> bool { throw std::runtime_error("no such table: users"); });
        // QCOMPARE leaves the test when it fails, so checking the size first keeps blocks[0] from
        // being read out of range.
        QCOMPARE(blocks.size(), size_t(1));
        QCOMPARE(blocks[0].user, UNKNOWN_USER);
        QCOMPARE(blocks[0].role_label, QStringLiteral("كاشير"));
        QCOMPARE(blocks[0].sales, 2000.0);
        QCOMPARE(blocks[0].invoices, 1);
        QCOMPARE(blocks[0].returned.size(), size_t(1));
        QCOMPARE(blocks[0].returned[0].first, QStringLiteral("10:00:00"));
    }

    // A day with all zeros still gets a record, and its profit is the fixed cost alone: 0 -
    // 10,000.
    void the_relay_with_nothing_recorded() {
        db->upsert_fc(QStringLiteral("الإيجار"), 310000);
        db->set(SettingKey("margin_factor"), "0.5");
        const RelayedDay day = relay_day_report(*db, DAY, 0, {0, 0, 0}, 0);
        QCOMPARE(day.day_profit, -10000.0);
        QCOMPARE(day_text(*db),
                 QStringLiteral("2026/3/16 sales=0 purchases=0 invoices=0 wd=0 add=0 dp=-10000"));
    }

    // Saving entries may change purchases, withdrawals and added capital. Sales, the invoice count
    // and the profit must come through as they were stored.
    void saving_the_entries_keeps_the_stored_figures_data() {
        QTest::addColumn<std::optional<double>>("profit");  // the stored day profit
        QTest::addColumn<bool>("recorded");                 // whether the day has a record
        QTest::addColumn<QString>("after");

        QTest::newRow("a relayed day keeps its invoice count, sales and profit")
            << std::optional<double>(1200) << true
            << QStringLiteral("2026/3/16 sales=9000 purchases=700 invoices=6 wd=400 add=50 dp=1200");
        // Guards against an absent profit being written back as 0.
        QTest::newRow("a profit of no value stays so")
            << std::optional<double>() << true
            << QStringLiteral("2026/3/16 sales=9000 purchases=700 invoices=6 wd=400 add=50 dp=NULL");
        // The day starts without a record, so the save creates one, with zero sales and invoices
        // and no profit.
        QTest::newRow("a new record has no invoices")
            << std::optional<double>() << false
            << QStringLiteral("2026/3/16 sales=0 purchases=700 invoices=0 wd=400 add=50 dp=NULL");
    }
    void saving_the_entries_keeps_the_stored_figures() {
        QFETCH(std::optional<double>, profit);
        QFETCH(bool, recorded);
        QFETCH(QString, after);
        if (recorded) {
            upsert_day(*db, DAY, 9000, 100, 6, 100, 100, profit);
        }
        // The opening is read right before the save, so nothing changes in between. The typed 700,
        // 400 and 50 replace the stored values of 100.
        save_day_entries(*db, DAY, read_entries_opening(*db, DAY, {}), {700, 400, 50});
        QCOMPARE(day_text(*db), after);

        // Purchase expenses stand in for the carried purchases.
        db->exec(QStringLiteral("INSERT INTO expenses(date, type, amount) VALUES(?, 'purchase', 2500)"),
                 {DAY});
        // The same entries are saved again, but now the 2,500 expense takes the place of the typed
        // 700.
        save_day_entries(*db, DAY, read_entries_opening(*db, DAY, {}), {700, 400, 50});
        QVERIFY(day_text(*db).contains(QStringLiteral("purchases=2500")));
    }

    void saving_the_entries_keeps_what_others_stored_since() {
        upsert_day(*db, DAY, 9000, 100, 6, 100, 100, 1200.0);
        // Must be read before the other write below: the save uses it to tell which fields the
        // user really changed.
        const EntriesOpening opening = read_entries_opening(*db, DAY, {100, 100, 100});
        // While the dialog is open another writer changes the sales and the withdrawals.
        upsert_day(*db, DAY, 12000, 100, 6, 600, 100, 2000.0);
        // Withdrawals are still 100 as at the opening, so the other writer's 600 stays. Added
        // capital went from 100 to 50, so 50 is written. Sales and profit keep the newer 12,000
        // and 2,000.
        save_day_entries(*db, DAY, opening, {100, 100, 50});
        QCOMPARE(day_text(*db),
                 QStringLiteral("2026/3/16 sales=12000 purchases=100 invoices=6 wd=600 add=50 dp=2000"));
    }

    // Covers the add functions together with the logs that read them back: texts are trimmed, and
    // an amount of 0 stores no row even when it has a note.
    void recorded_entries_and_the_logs() {
        const QDateTime at(QDate(2026, 3, 16), QTime(21, 5, 30));
        add_withdrawal_note(*db, DAY, 3000, QStringLiteral("  أجرة نقل "), at);
        add_expenses(*db, DAY, 12000, QStringLiteral(" حليب "), 4000, QStringLiteral("صيانة"), at);
        // One call with both cases: the purchase of 0 is skipped despite its note, while the 500
        // is stored without one. The extra minute makes it the newer variable expense.
        add_expenses(*db, DAY, 0, QStringLiteral("لا شيء"), 500, QString(), at.addSecs(60));
        add_cash_box_moves(*db, DAY, 20000, QStringLiteral(" سحب "), 0, QStringLiteral("لا شيء"), at);

        const DayLogs logs = read_day_logs(*db, DAY);
        QCOMPARE(logs.purchases.size(), size_t(1));
        QCOMPARE(logs.purchases[0].note, QStringLiteral("حليب"));
        QCOMPARE(entry_time(logs.purchases[0].created_at), QStringLiteral("21:05"));
        QCOMPARE(logs.withdrawal_notes.size(), size_t(1));
        QCOMPARE(logs.withdrawal_notes[0].note, QStringLiteral("أجرة نقل"));
        // Newest first.
        QCOMPARE(logs.variable.size(), size_t(2));
        QCOMPARE(logs.variable[0].amount, 500.0);
        QCOMPARE(logs.variable[1].note, QStringLiteral("صيانة"));
        // Matches on the trimmed note, so surrounding spaces left in the table would give 0.
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT COUNT(*) AS n FROM cash_box WHERE type = 'withdraw' AND note = "
                                      "'سحب'"))
                .toInt(),
            1);
        // One row in total shows that the second move, with amount 0, was not stored.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) AS n FROM cash_box")).toInt(), 1);
        // Cash-box moves stay out of the day's figures.
        const DayExpenses expenses = read_day_expenses(*db, DAY);
        QCOMPARE(expenses.purchases, 12000.0);
        // Both variable expenses count: 4,000 + 500.
        QCOMPARE(expenses.variable, 4500.0);
        QCOMPARE(expenses.withdrawal_notes, 3000.0);
    }

    // The fallback of 0.688 applies when there is no setting, an empty one, or one that does not
    // parse, such as a decimal comma. A stored 0 is a real value and must not trigger it, and
    // spaces around the number are accepted.
    void the_margin_data() {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<double>("margin");
        QTest::newRow("no row") << std::optional<QString>() << 0.688;
        QTest::newRow("empty") << std::optional<QString>(QString()) << 0.688;
        QTest::newRow("unreadable") << std::optional<QString>(QStringLiteral("0,6")) << 0.688;
        QTest::newRow("zero stays zero") << std::optional<QString>(QStringLiteral("0")) << 0.0;
        QTest::newRow("a stored factor") << std::optional<QString>(QStringLiteral(" 0.35 ")) << 0.35;
    }
    void the_margin() {
        QFETCH(std::optional<QString>, stored);
        QFETCH(double, margin);
        // QCOMPARE allows a tiny relative difference between doubles, but against 0.0 that leaves
        // no room, so the zero row needs an exact 0.
        QCOMPARE(report_margin(stored), margin);
    }

    // Amounts lose their fraction towards zero, so 12500.9 becomes 12500 and -20.5 becomes -20. A
    // field is left empty for no record or an amount of exactly 0; 0.4 is not 0, so it shows as
    // "0".
    void the_day_fields_and_entry_times() {
        QCOMPARE(day_field_texts(std::nullopt).sales, QString());
        DayRecord day;
        day.sales = 12500.9;
        day.purchases = 0;
        day.withdrawals = 0.4;
        day.added_capital = -20.5;
        const DayFieldTexts texts = day_field_texts(day);
        QCOMPARE(texts.sales, QStringLiteral("12500"));
        QCOMPARE(texts.purchases, QString());
        QCOMPARE(texts.withdrawals, QStringLiteral("0"));
        QCOMPARE(texts.added_capital, QStringLiteral("-20"));
        // No minus sign may remain when the integer part is zero.
        QCOMPARE(integer_part_text(-0.5), QStringLiteral("0"));
        // Larger than a 32-bit integer can hold, so the conversion must not pass through one.
        QCOMPARE(integer_part_text(9999999999.0), QStringLiteral("9999999999"));

        QCOMPARE(entry_time(QStringLiteral("2026-03-16 09:30:12")), QStringLiteral("09:30"));
        // A date without a time part gives an empty text and not a piece of the date.
        QCOMPARE(entry_time(QStringLiteral("2026-03-16")), QString());
        QCOMPARE(entry_time(QString()), QString());
        // The part after the last space is taken as it stands, without padding or a check that it
        // is a valid time.
        QCOMPARE(entry_time(QStringLiteral("a b 7:5")), QStringLiteral("7:5"));
    }
};

// Runs the tests on a core application without a GUI, so no display is needed. The .moc include
// after it is required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestDailyReport)
#include "test_daily_report.moc"
