/*
 * Tests how a sale is posted and how hall tables keep their orders, against a real SQLite file
 * made afresh for each test. Most tests seed items or rows, call the sale or table functions, then
 * read the tables back with plain SQL, so that stored text and NULLs are checked as well as
 * returned values. Two tests look at broken-off sales: one makes a trigger refuse a line, the
 * other kills a selling child process at random moments and inspects what is left in the file. The
 * helpers build items, sales and text snapshots for them.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QTest>
#include <chrono>
#include <random>
#include <thread>

#include "core/database.h"
#include "core/records.h"
#include "fixtures.h"
#include "ledger/logic/day_records.h"
#include "pos/logic/catalogue_store.h"
#include "pos/logic/hall_tables.h"
#include "pos/logic/order_types.h"
#include "pos/logic/sale_service.h"

using namespace nuvra;

namespace {

// The expected texts "2026-03-16" and "12:30:05" in the tests come from this fixed moment; the
// single-digit second also shows that times are stored with leading zeros.
const QDateTime NOON = QDateTime(QDate(2026, 3, 16), QTime(12, 30, 5));

// Every row of the four tables a sale writes, as text, to tell whether anything changed.
QStringList four_tables(Connection& db) {
    QStringList out;
    // Each query is ordered by id, so two snapshots of unchanged tables give equal lists. Only the
    // columns named here take part in the comparison.
    const char* queries[] = {
        "SELECT date, year, month, day, sales, purchases, invoices, day_profit FROM daily_records ORDER BY "
        "id",
        "SELECT id, inv_date, inv_time, items_txt, net, items_json, returned FROM invoices ORDER BY id",
        "SELECT id, name, quantity FROM items ORDER BY id",
        "SELECT id, item_name, qty, invoice_id FROM sale_items ORDER BY id",
    };
    for (const char* sql : queries) {
        for (const Row& row : db.query(QString::fromLatin1(sql))) {
            QStringList cells;
            for (int i = 0; i < row.size(); ++i) {
                cells << row.at(i).toString();
            }
            out << cells.join(QLatin1Char('|'));
        }
        // The mark ends each table's rows, so an empty table still shows and a row cannot be taken
        // for one of the next table.
        out << QStringLiteral("--");
    }
    return out;
}

// Returns the new item's id. Names are not made unique: a second call with the same name adds a
// second item, which the sale tests use.
qint64 add(Connection& db, const char* name, double price, double cost, double quantity) {
    NewItem item;
    item.name = QString::fromUtf8(name);
    item.category = QStringLiteral("عام");
    item.price = price;
    item.cost = cost;
    item.quantity = quantity;
    return add_item(db, item);
}

// The net is taken as given, not worked out from the lines, so a caller has to pass a figure that
// fits its lines and discount. No table is set; a sale from a hall table needs table_id added
// afterwards.
Sale sale_of(std::vector<CartLine> lines, double net, double discount = 0) {
    Sale sale;
    sale.lines = std::move(lines);
    sale.net = net;
    sale.discount = discount;
    sale.username = QStringLiteral("سارة");
    sale.order_type = QStringLiteral("سفري");
    sale.at = NOON;
    return sale;
}

// The child's part of the kill test: sells until it is killed, as the checkout sells, each sale's
// order kept first where the cashier keeps it (a hall table's row, or the walk-in cart in app_state),
// every sale's line named by its own number.
[[noreturn]] void sell_until_killed(const QString& path, int first) {
    // This runs in a forked copy of the test program, so an exception must not unwind into the
    // test runner. The loop has no end of its own; an exception is the one way to the exit below
    // it.
    try {
        Connection db(path, Connection::Mode::ReadWrite);
        // A killed process loses nothing the system already holds: no need to wait for the disk.
        db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        // The parent passes round * 100000, so round 2 names its items from 200000 on. Names stay
        // distinct across rounds as long as one child posts fewer than 100000 sales.
        for (int number = first;; ++number) {
            // The number in the name makes the order's JSON unique to this sale. The parent
            // matches kept orders to invoices by that text, so a repeated name would pair an order
            // with some other sale's invoice.
            const std::vector<CartLine> lines{{QStringLiteral("صنف %1").arg(number), 500, 1}};
            Sale sale = sale_of(lines, 500);
            if (number % 2 == 0) {
                // Even numbers run through tables 1 to 5: 0 gives table 1, 2 gives 3, 4 gives 5, 6
                // gives 2 and 8 gives 4. Odd numbers take the walk-in cart instead.
                sale.table_id = 1 + number % 5;
                save_table_order(db, *sale.table_id, lines, {{lines.front().name, QStringLiteral("خفيف")}});
            } else {
                save_unfinished_cart(db, lines, {}, ORDER_TAKEAWAY);
            }
            // A kill before this call leaves an order without an invoice, which is a valid state.
            // The state the parent looks for is an invoice whose order is still kept.
            post_sale(db, sale);
        }
    } catch (...) {
    }
    // _exit skips the exit handlers and the buffered output copied from the parent. A normal exit
    // status, unlike death by a signal, tells the parent that selling broke off by itself.
    _exit(3);
}

}  // namespace

// Qt Test calls init before and cleanup after each test function, and around each row of a
// data-driven one, so no test sees another's rows and ids start from 1.
class TestSaleService : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempProgramDir> dir;
    // Declared after the folder, so it is also destroyed before it: members go in reverse order of
    // declaration.
    std::unique_ptr<DB> db;

private Q_SLOTS:
    void init() {
        dir = std::make_unique<testing::TempProgramDir>();
        db = dir->open_db();
        prepare_catalogue(*db);
        create_pos_tables(*db);
    }
    void cleanup() {
        // The database is closed before the folder that holds its file is given up.
        db.reset();
        dir.reset();
    }

    // A day's invoices and their number are found through the date's index, without stepping over the
    // other days' invoices.
    void a_days_invoices_are_read_by_their_date() {
        constexpr int invoices = 6000;
        // The counter i runs from 0 to 5999 and i % 30 picks the day, giving 200 invoices to each
        // of 30 days. 2026-01-05 gets those with i % 30 = 4: 4, 34, up to 5974.
        db->exec(QStringLiteral(
                     "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                     "INSERT INTO invoices(inv_date, inv_time, items_txt, net) "
                     "SELECT date('2026-01-01', '+' || (i % 30) || ' days'), '10:00:00', '', 100 FROM n"),
                 {invoices});
        int count = 0;
        size_t entries = 0;
        const qint64 counting = testing::statement_steps(
            *db, [&] { count = invoice_count_on(*db, QStringLiteral("2026-01-05")); });
        const qint64 reading = testing::statement_steps(
            *db, [&] { entries = invoices_of_day(*db, QStringLiteral("2026-01-05")).size(); });
        QCOMPARE(count, invoices / 30);
        QCOMPARE(entries, size_t(invoices / 30));
        // The bound is the table's row count: reading the day's 200 invoices through an index
        // stays below 6000 steps, while a walk over every row would not.
        QVERIFY2(counting < invoices, qPrintable(QString::number(counting)));
        QVERIFY2(reading < invoices, qPrintable(QString::number(reading)));
    }

    void a_sale_writes_its_rows() {
        const qint64 tea = add(*db, "شاي", 500, 200, 10);
        add(*db, "كعك", 1000, 400, 5);
        add(*db, "كعك", 1200, 450, 7);  // the same name twice
        add(*db, "حليب", 750, 300, 1);
        // The lines come to 1000 + 2000 + 2250 + 300 = 5550, and the discount of 200 leaves the
        // net of 5350. Three milks are sold with one in stock, and one name has no item at all.
        const Sale sale = sale_of({{QStringLiteral("شاي"), 500, 2},
                                   {QStringLiteral("كعك"), 1000, 2},
                                   {QStringLiteral("حليب"), 750, 3},
                                   {QStringLiteral("قديم"), 300, 1}},  // no item of that name any more
                                  5350, 200);
        const qint64 invoice = post_sale(*db, sale);

        const Row day = *db->query_one(QStringLiteral(
            "SELECT date, year, month, day, sales, purchases, invoices, withdrawals, added_capital, "
            "day_profit FROM daily_records"));
        QCOMPARE(day.text("date"), QStringLiteral("2026-03-16"));
        QCOMPARE(day.integer("year"), 2026);
        QCOMPARE(day.integer("month"), 3);
        QCOMPARE(day.integer("day"), 16);
        QCOMPARE(day.real("sales"), 5350.0);
        QCOMPARE(day.real("purchases") + day.real("withdrawals") + day.real("added_capital") +
                     day.real("invoices"),
                 0.0);
        // The day's row is created by the sale itself, and its profit stays NULL, which is kept
        // apart from a profit of 0.
        QVERIFY(day.is_null("day_profit"));

        const Row row = *db->query_one(QStringLiteral("SELECT * FROM invoices WHERE id = ?"), {invoice});
        QCOMPARE(row.text("inv_date"), QStringLiteral("2026-03-16"));
        QCOMPARE(row.text("inv_time"), QStringLiteral("12:30:05"));
        QCOMPARE(row.text("items_txt"), QStringLiteral("شاي×2، كعك×2، حليب×3، قديم×1"));
        QCOMPARE(row.real("net"), 5350.0);
        QCOMPARE(row.real("discount"), 200.0);
        QCOMPARE(row.text("username"), QStringLiteral("سارة"));
        QCOMPARE(row.text("order_type"), QStringLiteral("سفري"));
        // Prices are written with a decimal point and whole quantities without. The exact text
        // matters, since the kill test compares kept orders with this column as text.
        QCOMPARE(row.text("items_json"), QStringLiteral("[[\"شاي\", 500.0, 2], [\"كعك\", 1000.0, 2], "
                                                        "[\"حليب\", 750.0, 3], [\"قديم\", 300.0, 1]]"));
        QCOMPARE(row.integer("returned"), 0);

        // Stock: both items of the name lowered, never below 0, the unknown name changes nothing.
        QStringList stock;
        for (const Row& item :
             db->query(QStringLiteral("SELECT name, quantity FROM items WHERE name <> '' ORDER BY id"))) {
            stock << QStringLiteral("%1=%2").arg(item.text("name")).arg(item.real("quantity"));
        }
        // Tea goes from 10 to 8, the two cakes from 5 to 3 and from 7 to 5, and milk from 1 to 0
        // rather than to -2.
        QCOMPARE(stock, (QStringList{"شاي=8", "كعك=3", "كعك=5", "حليب=0"}));

        QStringList lines;
        for (const Row& line : db->query(QStringLiteral(
                 "SELECT item_name, qty, unit_price, unit_cost, sale_date, invoice_id, item_id, item_uid "
                 "FROM sale_items ORDER BY id"))) {
            // The sixth field is a comparison, printed as 1 when the line belongs to this invoice.
            // The uid's value is not known beforehand, so only its presence is shown here.
            lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                         .arg(line.text("item_name"))
                         .arg(line.real("qty"))
                         .arg(line.real("unit_price"))
                         .arg(line.real("unit_cost"))
                         .arg(line.text("sale_date"))
                         .arg(line.integer("invoice_id") == invoice)
                         .arg(line.is_null("item_id") ? QStringLiteral("-") : line.text("item_id"))
                         .arg(line.text("item_uid").isEmpty() ? QStringLiteral("''") : QStringLiteral("uid"));
        }
        // A name held by one item gives the line that item's id and uid. The cake's name is shared
        // by two items, so its line gets neither, yet still takes the first one's cost of 400. The
        // unknown name costs 0. The milk line keeps the 3 sold, although stock could only fall by
        // 1.
        QCOMPARE(lines, (QStringList{
                            QStringLiteral("شاي 2 500 200 2026-03-16 1 %1 uid").arg(tea),
                            QStringLiteral("كعك 2 1000 400 2026-03-16 1 - ''"),
                            QStringLiteral("حليب 3 750 300 2026-03-16 1 4 uid"),
                            QStringLiteral("قديم 1 300 0 2026-03-16 1 - ''"),
                        }));
        // The uid on the line has to be the item's own, which the presence check above cannot
        // tell.
        QCOMPARE(db->scalar(QStringLiteral("SELECT item_uid FROM sale_items WHERE item_name = 'شاي'")),
                 db->scalar(QStringLiteral("SELECT item_uid FROM items WHERE id = ?"), {tea}));
        QCOMPARE(_get_item_cost(*db, QStringLiteral("كعك")), 400.0);
        QCOMPARE(_get_item_cost(*db, QStringLiteral("قديم")), 0.0);
    }

    void a_later_sale_raises_only_the_days_sales() {
        // Every column gets a value of its own, so a sale that touched the wrong one would show.
        // Sales go from 1000 to 1500 with the first sale and stay there with the second.
        upsert_day(*db, QStringLiteral("2026-03-16"), 1000, 300, 4, 50, 20, 125.5);
        add(*db, "شاي", 500, 200, 10);
        post_sale(*db, sale_of({{QStringLiteral("شاي"), 500, 1}}, 500));
        // A 100 % discount posts an invoice of 0 and adds nothing.
        post_sale(*db, sale_of({{QStringLiteral("شاي"), 500, 1}}, 0, 500));
        const DayRecord day = day_record(*db->query_one(QStringLiteral("SELECT * FROM daily_records")));
        QCOMPARE(day.sales, 1500.0);
        QCOMPARE(day.purchases, 300.0);
        // Two invoices were posted, yet this column stays at 4: it is no count that posting keeps
        // up.
        QCOMPARE(day.invoices, 4.0);
        QCOMPARE(day.withdrawals, 50.0);
        QCOMPARE(day.added_capital, 20.0);
        QCOMPARE(day.day_profit, std::optional<double>(125.5));
        QCOMPARE(db->scalar(QStringLiteral("SELECT net FROM invoices ORDER BY id DESC LIMIT 1")).toDouble(),
                 0.0);
    }

    void a_failure_at_the_third_line_changes_nothing() {
        upsert_day(*db, QStringLiteral("2026-03-16"), 1000, 0, 0, 0, 0, std::nullopt);
        add(*db, "أ", 100, 10, 5);
        add(*db, "ب", 200, 20, 5);
        add(*db, "ج", 300, 30, 5);
        post_sale(*db, sale_of({{QStringLiteral("أ"), 100, 1}}, 100));
        // ABORT undoes just the refused insert and leaves an open transaction open. The rows
        // already written for the first two lines are therefore for post_sale to roll back.
        db->exec(
            QStringLiteral("CREATE TRIGGER refuse_third BEFORE INSERT ON sale_items WHEN NEW.item_name = 'ج' "
                           "BEGIN SELECT RAISE(ABORT, 'the third line is refused'); END"));
        // Taken after one successful sale, so the snapshot holds rows in all four tables and a
        // changed row would show as well as an added one.
        const QStringList before = four_tables(*db);
        try {
            post_sale(*db, sale_of({{QStringLiteral("أ"), 100, 1},
                                    {QStringLiteral("ب"), 200, 1},
                                    {QStringLiteral("ج"), 300, 1},
                                    {QStringLiteral("أ"), 100, 1}},
                                   700));
            QFAIL("the sale went through");
        } catch (const DbError& failure) {
            QVERIFY(failure.message().contains(QStringLiteral("the third line is refused")));
        }
        QCOMPARE(four_tables(*db), before);
        // A transaction left open would make the next BEGIN on this connection fail.
        QVERIFY(!db->in_transaction());
    }

    void a_kill_leaves_the_sale_and_what_it_consumed_together() {
        const QString path = dir->db_path();
        // An SQLite connection must not be carried across a fork, so the parent closes its own
        // first and each child opens one for itself.
        db.reset();
        // The fixed seed repeats the same delays on every run; how far a child gets within them
        // still depends on the machine.
        std::mt19937 random(20260316);
        // From 0 to 15 milliseconds, so a kill can come before the child has opened the file as
        // well as in the middle of a sale.
        std::uniform_int_distribution<int> kill_after_us(0, 15000);
        for (int round = 0; round < 300; ++round) {
            const pid_t child = fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // This call does not return, so the child never goes on into the parent's half of
                // the loop.
                sell_until_killed(path, round * 100000);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(kill_after_us(random)));
            kill(child, SIGKILL);
            int status = 0;
            // Waiting for the child's end comes before the file is opened: by then the process is
            // gone and its file locks with it.
            QCOMPARE(waitpid(child, &status, 0), child);
            QVERIFY2(WIFSIGNALED(status), "the child stopped selling by itself");

            // Opened for writing, because SQLite may first have to recover from the journal a
            // killed writer left behind. All rounds share one file, so each check covers the
            // earlier rounds' sales too.
            Connection after(path, Connection::Mode::ReadWrite);
            const QString when = QStringLiteral("after kill %1").arg(round);
            // A posted order left on its table, or as the kept walk-in cart, would be offered again.
            QVERIFY2(after.scalar(QStringLiteral("SELECT COUNT(*) FROM hall_tables t JOIN invoices i ON "
                                                 "i.items_json = t.order_json"))
                             .toInt() == 0,
                     qPrintable(when));
            QVERIFY2(after.scalar(QStringLiteral("SELECT COUNT(*) FROM app_state a JOIN invoices i ON "
                                                 "a.key = 'unsaved_cart' AND a.value = i.items_json"))
                             .toInt() == 0,
                     qPrintable(when));
            // Each sale adds 500 to both sums, so they differ if an invoice was stored without its
            // day's figure or the reverse. COALESCE makes an early kill, before any sale, compare
            // 0 with 0.
            QVERIFY2(after
                         .scalar(QStringLiteral("SELECT (SELECT COALESCE(SUM(net), 0) FROM invoices) = "
                                                "(SELECT COALESCE(SUM(sales), 0) FROM daily_records)"))
                         .toBool(),
                     qPrintable(when));
        }
        Connection after(path, Connection::Mode::ReadOnly);
        // Without a single posted sale the checks in the loop would all hold for nothing.
        QVERIFY(after.scalar(QStringLiteral("SELECT COUNT(*) FROM invoices")).toInt() > 0);
    }

    void the_invoice_number_counts_returned_invoices() {
        add(*db, "شاي", 500, 200, 10);
        for (int i = 0; i < 3; ++i) {
            post_sale(*db, sale_of({{QStringLiteral("شاي"), 500, 1}}, 500));
        }
        db->exec(QStringLiteral("UPDATE invoices SET returned = 1 WHERE id = 2"));
        db->exec(QStringLiteral(
            "INSERT INTO invoices(inv_date, inv_time, net) VALUES('2026-03-15', '09:00:00', 1)"));
        // Three invoices fall on the 16th, the returned one included, and the one on the 15th is
        // left out: 3 + 1 makes the next number 4.
        QCOMPARE(invoice_count_on(*db, QStringLiteral("2026-03-16")) + 1, 4);
    }

    void todays_invoice_entries() {
        add(*db, "شاي", 500, 200, 10);
        const qint64 first = post_sale(*db, sale_of({{QStringLiteral("شاي"), 500, 2}}, 900, 100));
        // These rows get ids 2 to 4: a returned invoice whose cart is not JSON, one with an empty
        // cart text, and one from the day before that must not appear.
        db->exec(QStringLiteral(
            "INSERT INTO invoices(inv_date, inv_time, items_txt, net, discount, items_json, returned) "
            "VALUES('2026-03-16', '13:00:00', 'قديم×1', 250, 0, 'not json', 1), "
            "('2026-03-16', '14:00:00', 'آخر×1', 100, 0, '', 0), "
            "('2026-03-15', '15:00:00', 'أمس×1', 100, 0, '[]', 0)"));
        const std::vector<InvoiceEntry> entries = invoices_of_day(*db, QStringLiteral("2026-03-16"));
        QCOMPARE(entries.size(), size_t(3));
        QCOMPARE(entries[0].id, first);
        QCOMPARE(entries[0].time, QStringLiteral("12:30:05"));
        QCOMPARE(entries[0].items_txt, QStringLiteral("شاي×2"));
        QCOMPARE(entries[0].net, 900.0);
        QCOMPARE(entries[0].discount, 100.0);
        // The extra parentheses keep the commas of the braced list within one macro argument.
        QCOMPARE(entries[0].lines, (std::vector<CartLine>{{QStringLiteral("شاي"), 500, 2}}));
        QCOMPARE(entries[1].id, first + 1);
        // The net is stored as 250 and read back negative because the invoice was returned, so
        // adding up the entries takes it off the day.
        QCOMPARE(entries[1].net, -250.0);
        QVERIFY(entries[1].returned);
        // A cart text that cannot be read gives an entry without lines; the invoice itself is
        // still listed.
        QVERIFY(entries[1].lines.empty());
        QVERIFY(entries[2].lines.empty());
        QVERIFY(!entries[2].returned);
    }

    void the_first_tables() {
        QCOMPARE(hall_table_count(*db), 20);
        const std::vector<HallTable> tables = hall_tables(*db);
        QCOMPARE(tables.front().name, QStringLiteral("طاولة 1"));
        QCOMPARE(tables.back().name, QStringLiteral("طاولة 20"));
        for (const HallTable& table : tables) {
            QCOMPARE(table.status, TABLE_FREE);
        }
        // A file with five tables keeps five; one whose tables were all deleted gets twenty again.
        db->exec(QStringLiteral("DELETE FROM hall_tables WHERE id > 5"));
        create_pos_tables(*db);
        QCOMPARE(hall_table_count(*db), 5);
        db->exec(QStringLiteral("DELETE FROM hall_tables"));
        create_pos_tables(*db);
        QCOMPARE(hall_table_count(*db), 20);
    }

    // Qt Test finds this by its name, the test's name with _data added, and runs the test once for
    // each row.
    void table_status_follows_its_order_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("lines");
        QTest::addColumn<QString>("after");
        QTest::newRow("free, an order") << "free" << true << "busy";
        QTest::newRow("busy, more lines") << "busy" << true << "busy";
        // Adding a line does not turn a printed table back to busy; emptying the order is what
        // frees it.
        QTest::newRow("printed, a line added") << "printed" << true << "printed";
        QTest::newRow("printed, emptied") << "printed" << false << "free";
        QTest::newRow("busy, emptied") << "busy" << false << "free";
    }
    void table_status_follows_its_order() {
        QFETCH(QString, before);
        QFETCH(bool, lines);
        QFETCH(QString, after);
        db->exec(QStringLiteral("UPDATE hall_tables SET status = ? WHERE id = 3"), {before});
        const std::vector<CartLine> order =
            lines ? std::vector<CartLine>{{QStringLiteral("شاي"), 500, 2}} : std::vector<CartLine>{};
        save_table_order(*db, 3, order,
                         lines ? ItemNotes{{QStringLiteral("شاي"), QStringLiteral("خفيف")}} : ItemNotes{});
        // Tables are listed by id from 1, so table 3 stands at index 2.
        QCOMPARE(hall_tables(*db)[2].status, after);
        const TableOrder read = table_order(*db, 3);
        QCOMPARE(read.lines, order);
        QCOMPARE(read.notes.size(), size_t(lines ? 1 : 0));
    }

    void printed_then_posted_then_free() {
        save_table_order(*db, 4, {{QStringLiteral("شاي"), 500, 1}}, {});
        mark_table_printed(*db, 4);
        QCOMPARE(hall_tables(*db)[3].status, TABLE_PRINTED);
        free_hall_table(*db, 4);
        QCOMPARE(hall_tables(*db)[3].status, TABLE_FREE);
        QVERIFY(table_order(*db, 4).lines.empty());
        // Read straight from the column: freeing a table resets its notes to an empty JSON object,
        // not to an empty text.
        QCOMPARE(db->scalar(QStringLiteral("SELECT notes_json FROM hall_tables WHERE id = 4")).toString(),
                 QStringLiteral("{}"));
    }

    void an_unreadable_order_loads_as_empty() {
        // The order is valid JSON, but its line has two parts where a cart line has three; the
        // notes are not JSON at all.
        db->exec(QStringLiteral(
            "UPDATE hall_tables SET order_json = '[[\"a\", 1.0]]', notes_json = 'x' WHERE id = 2"));
        QVERIFY(table_order(*db, 2).lines.empty());
        QVERIFY(table_order(*db, 2).notes.empty());
        db->exec(QStringLiteral("UPDATE hall_tables SET order_json = '', notes_json = '' WHERE id = 2"));
        QVERIFY(table_order(*db, 2).lines.empty());
        // A table that does not exist reads as an empty order, so only the missing name tells it
        // from a free table.
        QVERIFY(table_order(*db, 999).lines.empty());
        QVERIFY(!hall_table_name(*db, 999).has_value());
    }

    void adding_and_deleting_tables() {
        // The right-click deletion of the fifth table, then "+" names the new one after the count.
        delete_hall_table(*db, 5);
        add_hall_table(*db);
        QCOMPARE(hall_tables(*db).back().name, QStringLiteral("طاولة 20"));
        // The older table 20 moved from index 19 to 18 when the fifth was deleted, and the new one
        // follows it.
        QCOMPARE(hall_tables(*db)[18].name, QStringLiteral("طاولة 20"));
        const qint64 newest = hall_tables(*db).back().id;
        QCOMPARE(delete_newest_table(*db), std::optional<qint64>(newest));
        db->exec(QStringLiteral("DELETE FROM hall_tables"));
        // With no table left there is nothing to delete, and the empty result says so.
        QVERIFY(!delete_newest_table(*db).has_value());
    }

    void an_older_file_gets_the_notes_column() {
        db->exec(QStringLiteral("DROP TABLE hall_tables"));
        db->exec(QStringLiteral(
            "CREATE TABLE hall_tables (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL "
            "DEFAULT '', status TEXT DEFAULT 'free', order_json TEXT DEFAULT '[]', opened_at TEXT "
            "DEFAULT '')"));
        db->exec(QStringLiteral("INSERT INTO hall_tables(name) VALUES('طاولة 1')"));
        ensure_table_notes_column(*db);
        // The second call must change nothing: SQLite refuses to add a column that is already
        // there, so the function has to look first.
        ensure_table_notes_column(*db);
        QVERIFY(db->table_columns(QStringLiteral("hall_tables")).contains(QStringLiteral("notes_json")));
        // The row was inserted before the column existed and still reads as an empty set of notes,
        // not as NULL.
        QCOMPARE(db->scalar(QStringLiteral("SELECT notes_json FROM hall_tables")).toString(),
                 QStringLiteral("{}"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSaleService)
#include "test_sale_service.moc"
