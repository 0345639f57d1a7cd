/*
 * Checks what return_invoice does to the day's record, the item stock and the invoice's returned
 * flag, when it refuses, and that a failure leaves the data as it was. The tests post sales with
 * post_sale, read an invoice back as an InvoiceEntry through entry_of, and hand that entry to
 * return_invoice. Small helpers turn tables into text or lists, so a whole state is compared at
 * once. Each test gets its own database from init, and DAY has to stay the date of NOON because
 * entries are looked up by day.
 */
#include <QTest>

#include "core/database.h"
#include "core/records.h"
#include "fixtures.h"
#include "ledger/logic/day_records.h"
#include "pos/logic/catalogue_store.h"
#include "pos/logic/return_service.h"
#include "pos/logic/sale_service.h"

using namespace nuvra;

namespace {

const QString DAY = QStringLiteral("2026-03-16");
// Fixed to the second, so two sales posted in one test carry the same time and differ by id.
const QDateTime NOON = QDateTime(QDate(2026, 3, 16), QTime(12, 30, 5));

// The net is taken as given and not summed from the lines, so a test can post a net that the lines
// don't add up to.
Sale sale_of(std::vector<CartLine> lines, double net, const QString& user = QStringLiteral("سارة")) {
    Sale sale;
    sale.lines = std::move(lines);
    sale.net = net;
    sale.username = user;
    sale.order_type = QStringLiteral("صالة");
    sale.at = NOON;
    return sale;
}

// The day's record as text, "none" without one.
QString day_text(Connection& db) {
    const std::optional<DayRecord> day = find_day(db, DAY);
    if (!day) {
        return QStringLiteral("none");
    }
    // Each arg call fills the lowest marker left, so the calls have to keep the order of the
    // markers. A missing profit prints as NULL, which keeps it apart from a profit of 0.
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

// Sorted by id, so two items of the same name keep their places and can be checked separately.
QStringList stock(Connection& db) {
    QStringList rows;
    for (const Row& row : db.query(QStringLiteral("SELECT name, quantity FROM items ORDER BY id"))) {
        rows << row.text(QStringLiteral("name")) + QLatin1Char('=') + row.text(QStringLiteral("quantity"));
    }
    return rows;
}

QList<int> returned_flags(Connection& db) {
    QList<int> flags;
    for (const Row& row : db.query(QStringLiteral("SELECT returned FROM invoices ORDER BY id"))) {
        flags << static_cast<int>(row.integer(QStringLiteral("returned")));
    }
    return flags;
}

// Looks among the invoices of DAY only; an id that isn't there gives a default-built entry instead
// of an error.
InvoiceEntry entry_of(Connection& db, qint64 id) {
    for (const InvoiceEntry& entry : invoices_of_day(db, DAY)) {
        if (entry.id == id) {
            return entry;
        }
    }
    return {};
}

}  // namespace

class TestReturnService : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempProgramDir> dir;
    // Opened from dir and declared after it. Members are destroyed in reverse order, so the
    // database goes first, as in cleanup.
    std::unique_ptr<DB> db;

    // The price of 1000 differs from the prices on the sold lines; these tests check quantities,
    // not item prices.
    void add(const char* name, double quantity) {
        db->exec(
            QStringLiteral("INSERT INTO items(name, category, price, cost, quantity) VALUES(?, 'عام', 1000, "
                           "250, ?)"),
            {QString::fromUtf8(name), quantity});
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so stock always
    // starts at 10, 5 and 0.
    void init() {
        dir = std::make_unique<testing::TempProgramDir>();
        db = dir->open_db();
        prepare_catalogue(*db);
        add("شاي", 10);
        add("قهوة", 5);
        // A second item of the same name: a return gives the quantity back to both, as a sale takes it from
        // both.
        add("شاي", 0);
    }
    // The database is closed before its directory object goes away.
    void cleanup() {
        db.reset();
        dir.reset();
    }

    void the_return_writes_the_day_stock_and_invoice_data() {
        QTest::addColumn<QString>("day_before");  // SQL of the record at the return, empty for none
        QTest::addColumn<double>("net");
        QTest::addColumn<QString>("day_after");

        // 0 - 3000 would be negative, so sales stay at 0. The new record gets a profit of 0, not
        // NULL.
        QTest::newRow("no day record: a record of zeros")
            << QString() << 3000.0
            << QStringLiteral("2026/3/16 sales=0 purchases=0 invoices=0 wd=0 add=0 dp=0");
        // 13000 - 3000 = 10000. The profit stays at 4321.5 and isn't worked out again from the
        // lower sales.
        QTest::newRow("the other figures kept, a profit kept as it is")
            << QStringLiteral(
                   "INSERT INTO daily_records(date, year, month, day, sales, purchases, invoices, "
                   "withdrawals, added_capital, day_profit) VALUES('2026-03-16', 2026, 3, 16, 13000, "
                   "5000, 7, 2000, 1500, 4321.5)")
            << 3000.0
            << QStringLiteral("2026/3/16 sales=10000 purchases=5000 invoices=7 wd=2000 add=1500 dp=4321.5");
        // 10000 - 12000 = -2000, which is written as 0.
        QTest::newRow("a net above the day's sales leaves 0")
            << QStringLiteral(
                   "INSERT INTO daily_records(date, year, month, day, sales, purchases, invoices, "
                   "withdrawals, added_capital, day_profit) VALUES('2026-03-16', 2026, 3, 16, 10000, 0, "
                   "0, 0, 0, 800)")
            << 12000.0 << QStringLiteral("2026/3/16 sales=0 purchases=0 invoices=0 wd=0 add=0 dp=800");
        QTest::newRow("a profit of no value written as 0")
            << QStringLiteral(
                   "INSERT INTO daily_records(date, year, month, day, sales, purchases, invoices, "
                   "withdrawals, added_capital, day_profit) VALUES('2026-03-16', 2026, 3, 16, 2500, 400, "
                   "3, 0, 0, NULL)")
            << 2500.0 << QStringLiteral("2026/3/16 sales=0 purchases=400 invoices=3 wd=0 add=0 dp=0");
    }
    void the_return_writes_the_day_stock_and_invoice() {
        QFETCH(QString, day_before);
        QFETCH(double, net);
        QFETCH(QString, day_after);

        // The lines come to 2 * 500 + 1500 = 2500 whatever the row's net is, so the expected sales
        // show that the net is what gets subtracted.
        const qint64 id = post_sale(
            *db, sale_of({{QStringLiteral("شاي"), 500, 2}, {QStringLiteral("قهوة"), 1500, 1}}, net));
        // post_sale has already written a record for the day. It is removed so that the row's SQL
        // alone decides what the return finds.
        db->exec(QStringLiteral("DELETE FROM daily_records"));
        if (!day_before.isEmpty()) {
            db->exec(day_before);
        }
        const QStringList sold = stock(*db);
        QCOMPARE(sold,
                 QStringList({QStringLiteral("شاي=8"), QStringLiteral("قهوة=4"), QStringLiteral("شاي=0")}));
        // Counted before the return to show afterwards that the sold lines are kept, not deleted.
        const int sold_lines = db->scalar(QStringLiteral("SELECT COUNT(*) AS n FROM sale_items")).toInt();

        return_invoice(*db, DAY, entry_of(*db, id));

        QCOMPARE(day_text(*db), day_after);
        // Every item of each line's name gets the line's quantity back; a clamped stock can end above
        // what it held before the sale.
        QCOMPARE(stock(*db),
                 QStringList({QStringLiteral("شاي=10"), QStringLiteral("قهوة=5"), QStringLiteral("شاي=2")}));
        QCOMPARE(returned_flags(*db), QList<int>({1}));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) AS n FROM sale_items")).toInt(), sold_lines);
    }

    void a_second_return_of_the_same_invoice_is_refused() {
        const qint64 id = post_sale(*db, sale_of({{QStringLiteral("شاي"), 500, 2}}, 1000));
        // Leaves the day at 4000 - 1000 = 3000 after the first return. A second subtraction would
        // give 2000 and be seen; with no other sale the floor of 0 would hide it.
        post_sale(*db, sale_of({{QStringLiteral("قهوة"), 1500, 2}}, 3000));
        // Read before the first return, so this copy can't show that the invoice has been
        // returned. The refusal has to come from what the database holds.
        const InvoiceEntry entry = entry_of(*db, id);
        return_invoice(*db, DAY, entry);
        const QString day = day_text(*db);
        const QStringList items = stock(*db);

        // The same entry again, as a second dialog or a restart offered it.
        QVERIFY_THROWS_EXCEPTION(InvoiceNotReturnable, return_invoice(*db, DAY, entry));
        QCOMPARE(day_text(*db), day);
        QCOMPARE(stock(*db), items);
        QCOMPARE(returned_flags(*db), QList<int>({1, 0}));

        // An invoice that is gone is refused the same way.
        InvoiceEntry gone = entry;
        gone.id = 999;
        QVERIFY_THROWS_EXCEPTION(InvoiceNotReturnable, return_invoice(*db, DAY, gone));
        QCOMPARE(day_text(*db), day);
    }

    void the_second_of_two_invoices_in_one_second_is_the_one_returned() {
        const qint64 first =
            post_sale(*db, sale_of({{QStringLiteral("شاي"), 500, 1}}, 500, QStringLiteral("سارة")));
        const qint64 second =
            post_sale(*db, sale_of({{QStringLiteral("قهوة"), 1500, 1}}, 1500, QStringLiteral("علي")));
        // Makes sure the two times really are equal; otherwise the test would not show that the id
        // picks the invoice.
        QCOMPARE(entry_of(*db, first).time, entry_of(*db, second).time);

        return_invoice(*db, DAY, entry_of(*db, second));

        QCOMPARE(returned_flags(*db), QList<int>({0, 1}));
        // 500 + 1500 - 1500 = 500. The sales leave the profit NULL and the return writes it as 0.
        QCOMPARE(day_text(*db), QStringLiteral("2026/3/16 sales=500 purchases=0 invoices=0 wd=0 add=0 dp=0"));
        QCOMPARE(stock(*db),
                 QStringList({QStringLiteral("شاي=9"), QStringLiteral("قهوة=5"), QStringLiteral("شاي=0")}));
        // Each card and each user block names its own invoice's seller.
        QCOMPARE(seller_of(*db, first), QStringLiteral("سارة"));
        QCOMPARE(seller_of(*db, second), QStringLiteral("علي"));
        // An id without an invoice gives an empty name.
        QCOMPARE(seller_of(*db, 999), QString());
    }

    void a_failed_return_changes_nothing() {
        const qint64 id = post_sale(*db, sale_of({{QStringLiteral("شاي"), 500, 2}}, 1000));
        // The trigger stops the update of the returned flag. ABORT undoes just that statement, so
        // day and stock writes made before it are undone only if the whole return is one
        // transaction that rolls back.
        db->exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF returned ON invoices "
                           "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
        const QString day = day_text(*db);
        const QStringList items = stock(*db);

        QVERIFY_THROWS_EXCEPTION(DbError, return_invoice(*db, DAY, entry_of(*db, id)));
        QCOMPARE(day_text(*db), day);
        QCOMPARE(stock(*db), items);
        // An open transaction left behind would take in whatever is written next on this
        // connection.
        QVERIFY(!db->in_transaction());
    }

    // The quantities given back come from the entry's lines, not from sale_items: with the lines
    // cleared, stock stays at 8 although the invoice is still marked as returned.
    void an_entry_without_lines_changes_no_stock() {
        const qint64 id = post_sale(*db, sale_of({{QStringLiteral("شاي"), 500, 2}}, 1000));
        InvoiceEntry entry = entry_of(*db, id);
        entry.lines.clear();
        return_invoice(*db, DAY, entry);
        QCOMPARE(stock(*db),
                 QStringList({QStringLiteral("شاي=8"), QStringLiteral("قهوة=5"), QStringLiteral("شاي=0")}));
        QCOMPARE(returned_flags(*db), QList<int>({1}));
    }
};

QTEST_GUILESS_MAIN(TestReturnService)
#include "test_return_service.moc"
