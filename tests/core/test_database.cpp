/*
 * Exercises the database layer against real SQLite files, with a temporary directory for each
 * test. Opening goes through DB, which builds or migrates the schema; many tests then age, fill or
 * spoil the file with raw SQL, close it and open it again to see what the opening did. The helpers
 * at the top turn a schema or a whole file into string lists that compare in one step. Others hook
 * into SQLite itself, to slip in a rival opening or count scanned rows; they share state through
 * globals and must be registered just before the opening they watch and withdrawn right after it.
 */
#include <sqlite3.h>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <cmath>
#include <limits>

#include "core/database.h"
#include "fixtures.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/ledger_store.h"

using namespace nuvra;
using nuvra::testing::TempProgramDir;

namespace {

// "name TYPE notnull default pk" for every column of a table, in file order.
QStringList column_shapes(Connection& connection, const QString& table) {
    QStringList shapes;
    for (const Row& row : connection.query(
             QStringLiteral("SELECT name, type, \"notnull\" AS nn, dflt_value, pk FROM pragma_table_info(?)"),
             {table})) {
        QString shape = row.text("name") + QLatin1Char(' ') + row.text("type");
        if (row.integer("nn") != 0) {
            shape += QStringLiteral(" NOT NULL");
        }
        // The default arrives as its SQL text: a string keeps its quotes, as in DEFAULT 'admin',
        // and an expression loses its outer parentheses, so (date('now','localtime')) reads back
        // as date('now','localtime'). A column without a default gives NULL here.
        if (!row.is_null("dflt_value")) {
            shape += QStringLiteral(" DEFAULT ") + row.text("dflt_value");
        }
        // pk holds the column's position within the primary key, counted from 1, and is 0 for
        // columns outside it, hence the test against zero instead of one.
        if (row.integer("pk") != 0) {
            shape += QStringLiteral(" PK");
        }
        shapes << shape;
    }
    return shapes;
}

// The name pattern leaves out the sqlite_autoindex entries that SQLite creates for UNIQUE
// constraints, and the sorting lets tests compare against a fixed list.
QStringList index_names(Connection& connection) {
    QStringList names;
    for (const Row& row : connection.query(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%' ORDER BY name"))) {
        names << row.text("name");
    }
    return names;
}

// Everything a file holds, for telling whether an opening changed anything.
QStringList dump(Connection& connection) {
    QStringList lines;
    // SQLite's own objects are skipped, so neither sqlite_sequence nor the automatic indexes,
    // which have no SQL text, take part in the comparison.
    const Rows objects = connection.query(QStringLiteral(
        "SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name"));
    for (const Row& object : objects) {
        lines << object.text("sql");
        if (object.text("type") != QStringLiteral("table")) {
            continue;
        }
        // An identifier cannot be bound as a parameter, so the table name is spliced in between
        // double quotes. Ordering by rowid makes two dumps of the same content come out in the
        // same order.
        for (const Row& row : connection.query(
                 QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(object.text("name")))) {
            QStringList values;
            for (int i = 0; i < row.size(); ++i) {
                // Each value carries its column's name, giving lines such as id=1|name=a, so a
                // renamed or moved column shows up as a difference even where the values agree.
                values << row.columns().at(i) + QLatin1Char('=') + row.at(i).toString();
            }
            lines << values.join(QLatin1Char('|'));
        }
    }
    return lines;
}

const QString NOW = QStringLiteral("datetime('now','localtime')");

// An invoices and sale_items table as an early version of the program wrote them, and an items table
// from before pictures and identities.
const QStringList OLD_VERSION = {
    QStringLiteral("CREATE TABLE invoices (id INTEGER PRIMARY KEY AUTOINCREMENT, inv_date TEXT NOT NULL, "
                   "inv_time TEXT NOT NULL, items_txt TEXT, net REAL DEFAULT 0, discount REAL DEFAULT 0, "
                   "username TEXT DEFAULT '', created_at TEXT DEFAULT (datetime('now','localtime')))"),
    QStringLiteral("CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, username TEXT UNIQUE NOT NULL, "
                   "display_name TEXT, pin_hash TEXT, password_hash TEXT, role TEXT DEFAULT 'admin', "
                   "created_at TEXT DEFAULT (datetime('now','localtime')))"),
    QStringLiteral("CREATE TABLE sale_items (id INTEGER PRIMARY KEY AUTOINCREMENT, item_name TEXT NOT NULL, "
                   "qty REAL DEFAULT 1, sale_date TEXT DEFAULT (date('now','localtime')))"),
    QStringLiteral(
        "CREATE TABLE items (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, category TEXT, "
        "price REAL DEFAULT 0)"),
    QStringLiteral("INSERT INTO invoices(inv_date, inv_time, items_txt, net) VALUES('2025-01-02', "
                   "'10:00:00', 'شاي', 500)"),
    QStringLiteral("INSERT INTO users(username, password_hash) VALUES('admin', 'x')"),
    QStringLiteral("INSERT INTO sale_items(item_name, qty) VALUES('شاي', 2)"),
    QStringLiteral("INSERT INTO items(name, price) VALUES('شاي', 500)"),
    QStringLiteral("INSERT INTO items(name, price) VALUES('قهوة', 1500)"),
    QStringLiteral("INSERT INTO items(name, price) VALUES('كيك', 2500)"),
};

// A second program opening the same file: it runs its whole opening sequence at the moment this
// program prepares its first ALTER TABLE, that is after this one has read the table's columns.
struct RivalOpening {
    QString path;
    // Set once the rival has started, so that it opens the file a single time however many ALTER
    // statements follow.
    bool done = false;
};
// Points at the running test's RivalOpening and is null the rest of the time, in which case the
// authorizer below lets everything pass without acting.
RivalOpening* rival = nullptr;

// SQLite calls an authorizer while it compiles a statement, before the statement runs. Opening the
// rival from here therefore places its complete migration between this program's look at the
// columns and its own ALTER. Returning SQLITE_OK allows every action, so the hook affects timing
// and nothing else.
int open_rival_at_first_alter(void*, int action, const char*, const char*, const char*, const char*) {
    if (action == SQLITE_ALTER_TABLE && rival != nullptr && !rival->done) {
        // The flag has to be set before the rival opens: its connection gets the same authorizer,
        // and its own first ALTER TABLE would otherwise open another rival, without end.
        rival->done = true;
        DB(rival->path).close();
    }
    return SQLITE_OK;
}

// Has the signature of an extension entry point, because SQLite runs it for each new connection
// once it is registered as an automatic extension. That reaches the handle inside DB without DB
// offering access to it.
int watch_alters(sqlite3* handle, const char**, const sqlite3_api_routines*) {
    sqlite3_set_authorizer(handle, open_rival_at_first_alter, nullptr);
    return SQLITE_OK;
}

// The rows that statements stepped over one by one in full scans of a table, on every connection
// opened while counting.
qint64 full_scan_steps = 0;

// Called by SQLite when a statement finishes, with the statement as the third argument. The last
// argument of sqlite3_stmt_status resets the counter after reading, so a kept statement that runs
// again adds its new steps and not the earlier ones a second time.
int add_full_scan_steps(unsigned, void*, void* statement, void*) {
    full_scan_steps +=
        sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
    return 0;
}

// Installed through the automatic extension list like watch_alters, so the counting starts before
// the connection has run any statement of the opening.
int count_full_scans(sqlite3* handle, const char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(handle, SQLITE_TRACE_PROFILE, add_full_scan_steps, nullptr);
    return SQLITE_OK;
}

}  // namespace

// Qt Test runs the private slots as tests, except that a slot whose name ends in _data supplies
// the rows for the test it is named after. No test relies on another having run, since each makes
// its own directory and file.
class TestDatabase : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_cursor_reads_rows_one_at_a_time() {
        testing::TempProgramDir dir;
        auto db = dir.open_db();
        db->exec(QStringLiteral("CREATE TABLE lines(name TEXT, qty REAL)"));
        db->exec(QStringLiteral("INSERT INTO lines VALUES('شاي', 2), ('قهوة', NULL), (NULL, 1.5)"));
        // With 1 bound, the quantities 2 and 1.5 pass the comparison. The NULL row needs its own
        // IS NULL test, because NULL > 1 is not true in SQL.
        Cursor cursor(
            *db, QStringLiteral("SELECT name, qty FROM lines WHERE qty IS NULL OR qty > ? ORDER BY rowid"),
            {1});
        // Columns are looked up by name once, before the first row is fetched, and the loop then
        // reads by index. A name the query does not return throws instead of giving an index that
        // would fail later.
        const int name = cursor.column(QStringLiteral("name"));
        const int qty = cursor.column(QStringLiteral("qty"));
        QVERIFY_THROWS_EXCEPTION(DbError, cursor.column(QStringLiteral("price")));
        QStringList names;
        QList<double> quantities;
        int nulls = 0;
        while (cursor.next()) {
            // NULL reads as empty text and, for a number, as 0. The caller has to ask is_null to
            // tell a missing quantity from a real zero, which is why the nulls are counted
            // separately.
            names << QString::fromUtf8(cursor.utf8(name));
            quantities << cursor.real(qty);
            nulls += cursor.is_null(qty) ? 1 : 0;
        }
        QCOMPARE(names, (QStringList{"شاي", "قهوة", ""}));
        QCOMPARE(quantities, (QList<double>{2, 0, 1.5}));
        QCOMPARE(nulls, 1);
        // The statement is prepared in the constructor, so an unknown table fails there and not at
        // the first next().
        QVERIFY_THROWS_EXCEPTION(DbError, Cursor(*db, QStringLiteral("SELECT nothing FROM nowhere")));
    }

    // Statements are kept by their text; a kept one is never reset under a cursor still reading it,
    // follows a change of its table, and holds no lock once its call has returned.
    void kept_statements_behave_as_fresh_ones() {
        TempProgramDir dir;
        auto db = dir.open_db();
        db->exec(QStringLiteral("CREATE TABLE t(a INTEGER)"));
        db->exec(QStringLiteral("INSERT INTO t VALUES(1), (2), (3)"));
        const QString all = QStringLiteral("SELECT a FROM t ORDER BY a");
        QList<qint64> seen;
        {
            // The same text is being read at three levels at once: outer, inner and the query
            // call. On the first row outer gives 1, inner counts 3 and the query returns 3 rows,
            // so 1 * 10 + 3 + 3 * 100 = 313. If they shared one statement, outer would lose its
            // place and the list would differ.
            Cursor outer(*db, all);
            while (outer.next()) {
                Cursor inner(*db, all);
                int count = 0;
                while (inner.next()) {
                    ++count;
                }
                seen << outer.integer(0) * 10 + count + static_cast<qint64>(db->query(all).size()) * 100;
            }
        }
        QCOMPARE(seen, (QList<qint64>{313, 323, 333}));

        const QString above = QStringLiteral("SELECT COUNT(*) FROM t WHERE a > ?");
        QCOMPARE(db->scalar(above, {1}).toInt(), 2);
        QCOMPARE(db->scalar(above, {2}).toInt(), 1);
        // The text was just run with 2 bound, and that value must not linger: a call without its
        // parameter throws instead of quietly answering for 2. The next call with 0 shows that the
        // refusal left the kept statement usable.
        QVERIFY_THROWS_EXCEPTION(DbError, db->scalar(above, {}));
        QCOMPARE(db->scalar(above, {0}).toInt(), 3);

        // A star is expanded when the statement is compiled, so this text shows whether a kept
        // statement notices a changed table. After the ALTER below it has to report column b and
        // its default 7, not the single column it first had.
        const QString every = QStringLiteral("SELECT * FROM t ORDER BY a LIMIT 1");
        QCOMPARE(db->query_one(every)->columns(), QStringList{"a"});
        db->exec(QStringLiteral("ALTER TABLE t ADD COLUMN b INTEGER DEFAULT 7"));
        QCOMPARE(db->query_one(every)->columns(), (QStringList{"a", "b"}));
        QCOMPARE(db->query_one(every)->integer("b"), 7);

        // A query stopped after its first row leaves the file free for another program's write.
        QVERIFY(db->query_one(all));
        // The short wait makes a read lock left behind by db show up as an error after about 20 ms
        // instead of holding the test for the default 5 seconds.
        Connection other(dir.db_path(), Connection::Mode::ReadWrite, std::chrono::milliseconds(20));
        try {
            other.exec(QStringLiteral("INSERT INTO t(a) VALUES(4)"));
        } catch (const DbError& error) {
            QFAIL(qPrintable(error.message()));
        }
        QCOMPARE(db->query(all).size(), size_t(4));

        // Closing waits for no kept statement, but refuses while a cursor reads; a cursor may also end
        // after its connection.
        auto cursor = std::make_unique<Cursor>(other, all);
        QVERIFY(cursor->next());
        // The refused close must leave the connection open, since the same object is closed
        // successfully as soon as the cursor is gone.
        QVERIFY_THROWS_EXCEPTION(DbError, other.close());
        cursor.reset();
        other.close();
        db->close();
        QVERIFY(!db->is_open());
        // A destructor cannot refuse as close() does, so here the connection goes away in the
        // middle of a read and the cursor is destroyed after it.
        auto doomed = std::make_unique<Connection>(dir.db_path());
        cursor = std::make_unique<Cursor>(*doomed, all);
        QVERIFY(cursor->next());
        doomed.reset();
        cursor.reset();
    }

    void new_file_has_the_core_schema() {
        TempProgramDir dir;
        auto db = dir.open_db();
        QStringList tables;
        // SQLite adds sqlite_sequence by itself for AUTOINCREMENT tables, so it is left out of the
        // schema's own list. There is no items table among the core ones; tests that need it
        // create it themselves.
        for (const Row& row : db->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                       "AND name <> 'sqlite_sequence' ORDER BY name"))) {
            tables << row.text("name");
        }
        QCOMPARE(tables, (QStringList{"cash_box", "daily_records", "employee_adjustments", "employee_sales",
                                      "expenses", "fixed_costs", "inventory", "invoices", "month_archive",
                                      "notes", "sale_items", "settings", "users", "withdrawal_notes"}));

        const QString now = QStringLiteral("datetime('now','localtime')");
        // The column order counts, because column_shapes lists columns as the file holds them. A
        // column moved within its CREATE TABLE fails here although queries by name would still
        // work.
        const QHash<QString, QStringList> expected = {
            {"settings", {"key TEXT PK", "value TEXT"}},
            {"users",
             {"id INTEGER PK", "username TEXT NOT NULL", "display_name TEXT", "pin_hash TEXT",
              "password_hash TEXT", "role TEXT DEFAULT 'admin'", "created_at TEXT DEFAULT " + now,
              "allowed_pages TEXT DEFAULT ''"}},
            {"daily_records",
             {"id INTEGER PK", "date TEXT", "year INT", "month INT", "day INT", "sales REAL DEFAULT 0",
              "purchases REAL DEFAULT 0", "invoices REAL DEFAULT 0", "withdrawals REAL DEFAULT 0",
              "added_capital REAL DEFAULT 0", "day_profit REAL", "updated_at TEXT DEFAULT " + now}},
            {"month_archive",
             {"id INTEGER PK",
              "year INT",
              "month INT",
              "month_name TEXT",
              "total_sales REAL DEFAULT 0",
              "total_purchases REAL DEFAULT 0",
              "total_invoices REAL DEFAULT 0",
              "total_fixed_costs REAL DEFAULT 0",
              "total_withdrawals REAL DEFAULT 0",
              "total_added_capital REAL DEFAULT 0",
              "net_profit REAL DEFAULT 0",
              "avg_daily_sales REAL DEFAULT 0",
              "days_recorded INT DEFAULT 0",
              "days_in_month INT DEFAULT 0",
              "inventory_open REAL DEFAULT 0",
              "inventory_close REAL DEFAULT 0",
              "inventory_diff REAL DEFAULT 0",
              "margin_factor REAL DEFAULT 0",
              "archived_at TEXT DEFAULT " + now,
              "notes TEXT DEFAULT ''"}},
            {"inventory",
             {"id INTEGER PK", "name TEXT", "unit_price REAL DEFAULT 0", "quantity REAL DEFAULT 0",
              "total_value REAL DEFAULT 0", "updated_at TEXT DEFAULT " + now}},
            {"fixed_costs", {"id INTEGER PK", "label TEXT", "value REAL DEFAULT 0"}},
            {"notes", {"id INTEGER PK", "content TEXT DEFAULT ''", "updated_at TEXT DEFAULT " + now}},
            {"expenses",
             {"id INTEGER PK", "date TEXT NOT NULL", "type TEXT NOT NULL", "amount REAL DEFAULT 0",
              "note TEXT DEFAULT ''", "created_at TEXT DEFAULT " + now}},
            {"employee_sales",
             {"id INTEGER PK", "employee TEXT NOT NULL", "year INT", "month INT", "sales REAL DEFAULT 0"}},
            {"employee_adjustments",
             {"id INTEGER PK", "employee TEXT NOT NULL", "year INT", "month INT", "type TEXT NOT NULL",
              "amount REAL DEFAULT 0", "reason TEXT DEFAULT ''", "created_at TEXT DEFAULT " + now}},
            {"withdrawal_notes",
             {"id INTEGER PK", "date TEXT NOT NULL", "amount REAL DEFAULT 0", "note TEXT DEFAULT ''",
              "created_at TEXT DEFAULT " + now}},
            {"sale_items",
             {"id INTEGER PK", "item_name TEXT NOT NULL", "qty REAL DEFAULT 1", "unit_price REAL DEFAULT 0",
              "unit_cost REAL DEFAULT 0", "sale_date TEXT DEFAULT date('now','localtime')",
              "invoice_id INTEGER", "item_id INTEGER", "item_uid TEXT DEFAULT ''"}},
            {"invoices",
             {"id INTEGER PK", "inv_date TEXT NOT NULL", "inv_time TEXT NOT NULL", "items_txt TEXT",
              "net REAL DEFAULT 0", "discount REAL DEFAULT 0", "username TEXT DEFAULT ''",
              "items_json TEXT DEFAULT '[]'", "returned INTEGER DEFAULT 0", "created_at TEXT DEFAULT " + now,
              "order_type TEXT DEFAULT 'غير محدد'"}},
            {"cash_box",
             {"id INTEGER PK", "date TEXT NOT NULL", "type TEXT NOT NULL", "amount REAL DEFAULT 0",
              "note TEXT DEFAULT ''", "created_at TEXT DEFAULT " + now}},
        };
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QCOMPARE(column_shapes(*db, it.key()), it.value());
        }
        // The dates' indexes come with the tables; the invoice-line index waits until the items table exists.
        QCOMPARE(index_names(*db), (QStringList{"idx_invoices_inv_date", "idx_sale_items_sale_date"}));
    }

    void new_rows_take_their_defaults_and_constraints() {
        TempProgramDir dir;
        auto db = dir.open_db();
        db->exec(QStringLiteral("INSERT INTO daily_records(date) VALUES('2026-03-01')"));
        // The optional is dereferenced without a check because the insert just above guarantees
        // one row.
        const Row day = *db->query_one(
            QStringLiteral("SELECT sales, purchases, day_profit, updated_at FROM daily_records"));
        QCOMPARE(day.real("sales"), 0.0);
        // Unlike the other figures, day_profit has no default, so a day whose profit was never
        // given stays NULL and can be told from a day that earned exactly 0.
        QVERIFY(day.is_null("day_profit"));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(day.text("updated_at"))
                    .hasMatch());

        // Each statement breaks one rule: the first three use a type their table does not accept,
        // the fourth leaves a required username NULL, and the last stores the same year and month
        // twice. The rules are kept by the file itself, so raw SQL cannot get round them.
        const QStringList refused = {
            QStringLiteral("INSERT INTO expenses(date, type) VALUES('2026-03-01', 'gift')"),
            QStringLiteral("INSERT INTO cash_box(date, type) VALUES('2026-03-01', 'loan')"),
            QStringLiteral("INSERT INTO employee_adjustments(employee, type) VALUES('سارة', 'tip')"),
            QStringLiteral("INSERT INTO users(username) VALUES(NULL)"),
            QStringLiteral("INSERT INTO month_archive(year, month) VALUES(2026, 1), (2026, 1)"),
        };
        for (const QString& sql : refused) {
            QVERIFY_THROWS_EXCEPTION(DbError, db->exec(sql));
        }
    }

    void opening_twice_changes_nothing() {
        TempProgramDir dir;
        {
            auto db = dir.open_db();
            db->upsert_user(QStringLiteral("admin"), QStringLiteral("المدير"), std::nullopt,
                            sha256(QStringLiteral("1")));
            // The items table is made by hand with a blank item_uid, which gives the next opening
            // something to fill in.
            db->exec(
                QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
                               "item_uid TEXT DEFAULT '', image_path TEXT DEFAULT '')"));
            db->exec(QStringLiteral("INSERT INTO items(name) VALUES('شاي')"));
            db->close();
        }
        auto second = dir.open_db();  // the first opening with items: identities and indexes
        // Identities are created at the second opening, so the comparison starts from there. If a
        // later opening handed out new ones, the item_uid values in the two dumps would differ.
        const QStringList after_second = dump(*second);
        second->close();
        auto third = dir.open_db();
        QCOMPARE(dump(*third), after_second);
    }

    void old_version_file_is_migrated() {
        TempProgramDir dir;
        nuvra::testing::make_database(dir.db_path(), OLD_VERSION);
        auto db = dir.open_db();

        // The old table has eight columns, at positions 0 to 7, so mid(8) is what the migration
        // added. ALTER TABLE can only append, which puts created_at before these three here,
        // whereas a new file has it between returned and order_type; code must therefore read
        // invoices by column name, not position.
        QCOMPARE(column_shapes(*db, "invoices").mid(8),
                 (QStringList{"items_json TEXT DEFAULT '[]'", "returned INTEGER DEFAULT 0",
                              "order_type TEXT DEFAULT 'غير محدد'"}));
        QCOMPARE(db->table_columns("sale_items"),
                 (QStringList{"id", "item_name", "qty", "sale_date", "unit_price", "unit_cost", "invoice_id",
                              "item_id", "item_uid"}));
        QCOMPARE(db->table_columns("users").last(), QStringLiteral("allowed_pages"));
        QCOMPARE(db->table_columns("items"),
                 (QStringList{"id", "name", "category", "price", "item_uid", "image_path"}));

        // The invoice was written before these columns existed, so the values it shows come from
        // the defaults given to the added columns.
        const Row invoice =
            *db->query_one(QStringLiteral("SELECT returned, order_type, items_json FROM invoices"));
        QCOMPARE(invoice["returned"], QVariant(qint64(0)));
        QCOMPARE(invoice.text("order_type"), QStringLiteral("غير محدد"));
        QCOMPARE(invoice.text("items_json"), QStringLiteral("[]"));

        // The pattern is that of a version 4 UUID in lower case: the third group starts with 4 and
        // the fourth with 8, 9, a or b.
        const QRegularExpression v4(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QSet<QString> identities;
        for (const Row& item : db->query(QStringLiteral("SELECT item_uid FROM items"))) {
            QVERIFY2(v4.match(item.text("item_uid")).hasMatch(), qPrintable(item.text("item_uid")));
            identities << item.text("item_uid");
        }
        // Three items went in without an identity. Collecting them in a set proves that each got
        // its own, since a repeated one would make the set smaller.
        QCOMPARE(identities.size(), 3);
        // Because this file has an items table, the opening also creates the two indexes that a
        // new core file goes without.
        QCOMPARE(index_names(*db), (QStringList{"idx_invoices_inv_date", "idx_items_item_uid",
                                                "idx_sale_items_invoice_id", "idx_sale_items_sale_date"}));
    }

    void a_column_added_meanwhile_by_another_program_is_kept() {
        TempProgramDir dir;
        nuvra::testing::make_database(dir.db_path(), OLD_VERSION);
        RivalOpening opening{dir.db_path()};
        rival = &opening;
        // SQLite takes the entry point as a function without parameters and casts it back before
        // the call. The same pointer is kept for cancelling, which finds the registration by its
        // address.
        const auto entry = reinterpret_cast<void (*)()>(watch_alters);
        sqlite3_auto_extension(entry);
        // Declared outside the try block so that the outcome can be checked after the hooks are
        // gone. An opening that fails leaves it null.
        std::unique_ptr<DB> db;
        try {
            db = dir.open_db();
        } catch (const DbError& error) {
            QWARN(qPrintable(error.message()));
        }
        // The hooks come off before any check, because a failed QVERIFY returns at once. A
        // registration left behind would affect every connection of the later tests, and rival
        // would point at a local that no longer exists.
        sqlite3_cancel_auto_extension(entry);
        rival = nullptr;
        // Without this the test could pass with no race at all, for instance if no ALTER TABLE had
        // been prepared.
        QVERIFY(opening.done);
        QVERIFY(db);
        QCOMPARE(db->table_columns("invoices").mid(8), (QStringList{"items_json", "returned", "order_type"}));
        QCOMPARE(db->table_columns("items"),
                 (QStringList{"id", "name", "category", "price", "item_uid", "image_path"}));
    }

    // A file that needs no repair is not written: it stays byte for byte as it was, and opens while
    // another program holds a read lock on it.
    void opening_a_current_file_writes_nothing() {
        TempProgramDir dir;
        nuvra::testing::make_database(dir.db_path(), OLD_VERSION);
        {
            // This first opening does the migration and the one-time work. The two invoices added
            // afterwards already hold proper values, so the next opening finds nothing to change.
            auto db = dir.open_db();
            db->exec(QStringLiteral(
                "INSERT INTO invoices(inv_date, inv_time, returned, order_type) VALUES "
                "('2025-01-03', '11:00:00', 0, 'صالة'), ('2025-01-03', '11:05:00', 1, 'سفري')"));
            db->close();
        }
        const auto bytes = [&] {
            QFile file(dir.db_path());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = bytes();
        dir.open_db()->close();
        QVERIFY(bytes() == before);

        Connection reader(dir.db_path(), Connection::Mode::ReadOnly);
        // BEGIN alone takes no lock. The SELECT that follows takes the read lock, and the open
        // transaction holds it until COMMIT. The count of 3 is the old file's one invoice plus the
        // two added above.
        reader.exec(QStringLiteral("BEGIN"));
        QCOMPARE(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM invoices")).toInt(), 3);
        try {
            // With a 20 ms wait, an opening that tried to write despite the reader would fail
            // quickly with a DbError.
            DB(dir.db_path(), std::chrono::milliseconds(20)).close();
        } catch (const DbError& error) {
            QFAIL(qPrintable(error.message()));
        }
        reader.exec(QStringLiteral("COMMIT"));
    }

    // The one-time work of the opening (the date indexes, the invoices' repair) waits when the file
    // cannot be written: the file opens meanwhile, and the next opening that can write does it.
    void an_older_file_opens_while_another_program_reads_it() {
        TempProgramDir dir;
        {
            // Current columns, as the previous version left its files: no date index, invoices unchecked.
            auto older = dir.open_db();
            // Dropping both indexes and storing a NULL in returned gives the opening two separate
            // jobs, so the checks at the end can tell whether each was made up for.
            older->exec(QStringLiteral("DROP INDEX idx_invoices_inv_date"));
            older->exec(QStringLiteral("DROP INDEX idx_sale_items_sale_date"));
            older->exec(QStringLiteral(
                "INSERT INTO invoices(inv_date, inv_time, returned) VALUES('2025-01-02', '10:00:00', NULL)"));
            older->close();
        }
        {
            Connection reader(dir.db_path(), Connection::Mode::ReadOnly);
            reader.exec(QStringLiteral("BEGIN"));
            QCOMPARE(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM invoices")).toInt(), 1);
            try {
                // The opening has to succeed although its pending work cannot be done now. That
                // differs from missing columns, where a locked file makes the opening fail, as
                // locked_file_surfaces_its_error shows.
                DB(dir.db_path(), std::chrono::milliseconds(20)).close();
            } catch (const DbError& error) {
                QFAIL(qPrintable(error.message()));
            }
            reader.exec(QStringLiteral("COMMIT"));
        }
        // The reader is gone by now, so this opening can write. It has to notice the unfinished
        // work from the file alone, because the earlier DB object no longer exists.
        auto db = dir.open_db();
        QCOMPARE(index_names(*db), (QStringList{"idx_invoices_inv_date", "idx_sale_items_sale_date"}));
        QCOMPARE(db->scalar(QStringLiteral("SELECT typeof(returned) FROM invoices")).toString(),
                 QStringLiteral("integer"));
    }

    void older_invoice_values_are_repaired() {
        TempProgramDir dir;
        auto db = dir.open_db();
        // The rows cover a NULL, an empty text and a real in returned, and a NULL and mere blanks
        // in order_type. The last row is already in order and must come through unchanged. SQLite
        // turns 0.0 into the integer 0 on storing it in an INTEGER column, while the empty text
        // stays text until the repair.
        db->exec(
            QStringLiteral("INSERT INTO invoices(inv_date, inv_time, returned, order_type) VALUES "
                           "('2025-01-01', '09:00:00', NULL, NULL), ('2025-01-01', '09:01:00', '', '  '), "
                           "('2025-01-01', '09:02:00', 0.0, 'سفري'), ('2025-01-01', '09:03:00', 1, 'صالة')"));
        // The repair belongs to opening, so the file has to be closed and opened again. The first
        // opening saw no invoices and must not have marked the file as finished.
        db->close();
        db = dir.open_db();
        QStringList seen;
        for (const Row& row : db->query(QStringLiteral(
                 "SELECT typeof(returned) AS t, returned, order_type FROM invoices ORDER BY id"))) {
            seen << QStringLiteral("%1 %2 %3")
                        .arg(row.text("t"), row.text("returned"), row.text("order_type"));
        }
        QCOMPARE(seen, (QStringList{"integer 0 غير محدد", "integer 0 غير محدد", "integer 0 سفري",
                                    "integer 1 صالة"}));
    }

    // The repair's scans run at the first opening that finds invoices; later openings read no invoice.
    void invoice_values_are_repaired_once_per_file() {
        TempProgramDir dir;
        constexpr int invoices = 3000;
        {
            auto db = dir.open_db();
            // The recursive query counts from 1 to 3000 and inserts one invoice for each number.
            // Only two need repair: the first has a NULL in returned and the second an empty
            // order_type. The table is large so that a scan of it stands out from the few rows an
            // opening reads elsewhere.
            db->exec(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO invoices(inv_date, inv_time, returned, order_type) "
                               "SELECT '2025-01-01', '09:00:00', CASE WHEN i = 1 THEN NULL ELSE 0 END, "
                               "CASE WHEN i = 2 THEN '' ELSE 'صالة' END FROM n"),
                {invoices});
            db->close();
        }
        // Counts the steps of one complete opening. The hook is registered for that opening alone
        // and the total is cleared first, so each call returns its own figure.
        const auto opening_scan_steps = [&] {
            const auto entry = reinterpret_cast<void (*)()>(count_full_scans);
            sqlite3_auto_extension(entry);
            full_scan_steps = 0;
            dir.open_db()->close();
            sqlite3_cancel_auto_extension(entry);
            return full_scan_steps;
        };
        QVERIFY(opening_scan_steps() >= invoices);
        // Fewer steps than there are invoices means that the table was not scanned from end to
        // end. Zero is not demanded, since the opening may still scan small tables.
        const qint64 later = opening_scan_steps();
        QVERIFY2(later < invoices, qPrintable(QString::number(later)));

        auto db = dir.open_db();
        // IS NOT also counts a NULL, which <> would pass over, so an unrepaired first row could
        // not hide. The one row expected is the second, whose empty type became the default and
        // therefore differs from the type of the others.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM invoices WHERE returned IS NOT 0 OR "
                                           "order_type <> 'صالة'"))
                     .toInt(),
                 1);
        QCOMPARE(db->scalar(QStringLiteral("SELECT order_type FROM invoices WHERE id = 2")).toString(),
                 QStringLiteral("غير محدد"));
    }

    void shared_item_identity_leaves_both_indexes_out() {
        TempProgramDir dir;
        auto db = dir.open_db();
        db->exec(QStringLiteral(
            "CREATE TABLE items (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, item_uid TEXT, "
            "image_path TEXT DEFAULT '')"));
        // Two items already share an identity, and the opening neither fails nor changes either of
        // them to make room for an index. The index on the invoice lines stays out together with
        // the identity index, while the two date indexes are created as usual.
        db->exec(QStringLiteral(
            "INSERT INTO items(name, item_uid) VALUES('a', 'same'), ('b', 'same'), ('c', NULL)"));
        db->close();
        db = dir.open_db();
        QCOMPARE(index_names(*db), (QStringList{"idx_invoices_inv_date", "idx_sale_items_sale_date"}));
        // The blank identity was still given and kept.
        QCOMPARE(db->scalar(QStringLiteral("SELECT length(item_uid) FROM items WHERE name = 'c'")).toInt(),
                 36);
    }

    void opening_failures_reach_the_caller() {
        TempProgramDir dir;
        QFile junk(dir.db_path());
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // The content lacks the header of an SQLite file. SQLite notices this on the first read
        // and not when it opens the handle, so the error has to come out of the work done in DB's
        // constructor.
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        try {
            DB db(dir.db_path());
            QFAIL("a file that is not a database opened");
        } catch (const DbError& error) {
            // The text is SQLite's own message, passed on with nothing added, so callers may show
            // or compare it as it is.
            QCOMPARE(error.message(), QStringLiteral("file is not a database"));
        }
    }

    void locked_file_surfaces_its_error() {
        TempProgramDir dir;
        nuvra::testing::make_database(dir.db_path(), OLD_VERSION);
        Connection holder(dir.db_path());
        // An exclusive lock keeps other connections from reading as well as writing. Since this
        // file still lacks columns, the opening must report the lock instead of returning a
        // database without them.
        holder.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        try {
            DB db(dir.db_path(), std::chrono::milliseconds(20));
            QFAIL("a locked file opened without its migrations");
        } catch (const DbError& error) {
            QCOMPARE(error.message(), QStringLiteral("database is locked"));
        }
        holder.exec(QStringLiteral("ROLLBACK"));
        holder.close();
        // The failed attempt must not stand in the way of a later one: with the lock gone, a plain
        // opening brings the columns in.
        DB db(dir.db_path());
        QVERIFY(db.table_columns("invoices").contains("order_type"));
    }

    void lock_wait_is_a_connection_option() {
        TempProgramDir dir;
        auto db = dir.open_db();
        QCOMPARE(db->scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 5000);
        QCOMPARE(Connection(dir.db_path()).scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 5000);
        Connection quick(dir.db_path(), Connection::Mode::ReadOnly, std::chrono::milliseconds(20));
        QCOMPARE(quick.scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 20);
        QCOMPARE(DB(dir.db_path(), std::chrono::milliseconds(0))
                     .scalar(QStringLiteral("PRAGMA busy_timeout"))
                     .toInt(),
                 0);
    }

    void settings_text_forms_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("stored");
        // A real keeps a decimal point or an exponent, so 2.0 is stored as 2.0 while the integer 7
        // is stored as 7. The digits are the fewest that read back as the same double, which for
        // 0.1 + 0.2 takes 17 of them.
        QTest::newRow("whole real") << QVariant(2.0) << "2.0";
        QTest::newRow("half") << QVariant(0.5) << "0.5";
        QTest::newRow("shortest") << QVariant(0.1 + 0.2) << "0.30000000000000004";
        QTest::newRow("millions") << QVariant(5000000.0) << "5000000.0";
        QTest::newRow("exponent") << QVariant(1e16) << "1e+16";
        QTest::newRow("integer") << QVariant(qint64(7)) << "7";
        QTest::newRow("text") << QVariant(QStringLiteral("true")) << "true";
        QTest::newRow("empty text") << QVariant(QString()) << "";
    }
    void settings_text_forms() {
        QFETCH(QVariant, value);
        QFETCH(QString, stored);
        TempProgramDir dir;
        auto db = dir.open_db();
        // Real, integer and text values have separate stored forms, so the value is unpacked to
        // its own type before the call. Passing it on as text would leave the formatting to
        // QVariant and test nothing.
        if (value.typeId() == QMetaType::Double) {
            db->set(SettingKey("k"), value.toDouble());
        } else if (value.typeId() == QMetaType::LongLong) {
            db->set(SettingKey("k"), value.toLongLong());
        } else {
            db->set(SettingKey("k"), value.toString());
        }
        QCOMPARE(db->get(SettingKey("k")), std::optional<QString>(stored));
        // Setting a key again replaces its row. The count of 1 also shows that opening a new file
        // puts no settings of its own into the table.
        db->set(SettingKey("k"), QStringLiteral("again"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM settings")).toInt(), 1);
    }

    void settings_missing_and_empty() {
        TempProgramDir dir;
        auto db = dir.open_db();
        QCOMPARE(db->get(SettingKey("missing")), std::optional<QString>());
        QCOMPARE(db->get(SettingKey("missing"), QStringLiteral("0.688")), QStringLiteral("0.688"));
        db->set(SettingKey("empty"), QString());
        // An empty value that was stored is an answer, not an absence, so the fallback is not
        // used.
        QCOMPARE(db->get(SettingKey("empty"), QStringLiteral("fallback")), QString());
        // NaN is refused before anything is written: the key is still missing afterwards.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, db->set(SettingKey("bad"), std::nan("")));
        QCOMPARE(db->get(SettingKey("bad")), std::optional<QString>());
    }

    void users() {
        TempProgramDir dir;
        auto db = dir.open_db();
        db->upsert_user("sara", "سارة", std::nullopt, sha256("1234"), "cashier");
        // The page list is set with raw SQL because the upsert_user calls here do not pass one. It
        // serves as a marker for whether a later edit overwrites columns it was not given.
        db->exec(QStringLiteral("UPDATE users SET allowed_pages = 'pos' WHERE username = 'sara'"));
        QCOMPARE(db->user_count(), 1);
        QVERIFY(db->verify_pwd("sara", "1234"));
        QVERIFY(!db->verify_pwd("sara", "123"));
        // An unknown user gives false like a wrong password, not an exception.
        QVERIFY(!db->verify_pwd("nobody", "1234"));

        // An edit without a new password keeps the old one and the page list.
        db->upsert_user("sara", "سارة أحمد", std::nullopt, std::nullopt, "admin");
        QVERIFY(db->verify_pwd("sara", "1234"));
        const Row edited = db->get_users().front();
        QCOMPARE(edited.text("display_name"), QStringLiteral("سارة أحمد"));
        QCOMPARE(edited.text("role"), QStringLiteral("admin"));
        QCOMPARE(edited.text("allowed_pages"), QStringLiteral("pos"));

        db->upsert_user("sara", "سارة", std::nullopt, sha256("99"), "admin");
        QVERIFY(db->verify_pwd("sara", "99"));

        // A row without a password digest never matches, not even an empty password.
        db->upsert_user("pin", "pin");
        QVERIFY(!db->verify_pwd("pin", ""));
        // The call above left the role out, and it becomes admin.
        QCOMPARE(db->get_users().back().text("role"), QStringLiteral("admin"));

        // The id was read before the second password change and still fits, because upsert_user
        // updates the row of a known username and keeps its id. The user pin remains.
        db->delete_user(edited.integer("id"));
        QCOMPARE(db->user_count(), 1);
    }

    void fixed_costs_keep_their_rows() {
        TempProgramDir dir;
        auto db = dir.open_db();
        db->upsert_fc("الإيجار", 500000);
        db->upsert_fc("سارة", 300000);
        // A known label has its value replaced in place: the row keeps id 1 and its position at
        // the front, ahead of the one added in between.
        db->upsert_fc("الإيجار", 650000);
        const Rows rows = db->get_fc();
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].text("label"), QStringLiteral("الإيجار"));
        QCOMPARE(rows[0].integer("id"), qint64(1));
        QCOMPARE(rows[0].real("value"), 650000.0);
        db->delete_fc("سارة");
        // Deleting a label that does not exist is no error and leaves the other rows alone.
        db->delete_fc("absent");
        QCOMPARE(db->get_fc().size(), size_t(1));
    }

    void day_records() {
        TempProgramDir dir;
        auto db = dir.open_db();
        upsert_day(*db, "2026-03-05", 100, 20, 3, 5, 1, 42.5);
        // The year is falsified by hand to learn what a second upsert touches. It still reads 1999
        // afterwards, so an existing row gets new figures but keeps the date parts worked out when
        // it was inserted.
        db->exec(QStringLiteral("UPDATE daily_records SET year = 1999 WHERE date = '2026-03-05'"));
        // Zeros replace the earlier figures and are not taken for missing values. The absent
        // profit is stored as NULL, overwriting 42.5.
        upsert_day(*db, "2026-03-05", 0, 0, 0, 0, 0, std::nullopt);
        const Row day = get_all_days(*db).front();
        QCOMPARE(day.integer("year"), qint64(1999));
        QCOMPARE(day.integer("month"), qint64(3));
        QCOMPARE(day.integer("day"), qint64(5));
        QCOMPARE(day.real("sales"), 0.0);
        QVERIFY(day.is_null("day_profit"));

        upsert_day(*db, "2026-03-01", 10, 0, 1, 0, 0, 1.0);
        // Inserted with a date alone, this row has no year or month. The monthly list selects by
        // those columns, so it leaves this row out, and also the one moved to 1999, while
        // get_all_days still returns all three.
        db->exec(QStringLiteral("INSERT INTO daily_records(date) VALUES('2026-03-02')"));
        QStringList dates;
        for (const Row& row : get_month_days(*db, 2026, 3)) {
            dates << row.text("date");
        }
        QCOMPARE(dates, QStringList{"2026-03-01"});
        QCOMPARE(get_all_days(*db).size(), size_t(3));
    }

    void day_record_dates_must_be_exact_data() {
        QTest::addColumn<QString>("date");
        // Each row comes close to a valid date: wrong separators, missing zeros, a day February
        // never has, extra characters, or digits outside ASCII. Only a real day written as four,
        // two and two digits with hyphens is accepted, so that dates stored as text sort and
        // compare correctly.
        QTest::newRow("slashes") << "2026/01/05";
        QTest::newRow("unpadded") << "2026-1-5";
        QTest::newRow("no such day") << "2026-02-30";
        QTest::newRow("trailing blank") << "2026-01-05 ";
        QTest::newRow("with time") << "2026-01-05T10:00";
        QTest::newRow("compact") << "20260105";
        QTest::newRow("arabic digits") << "٢٠٢٦-٠١-٠٥";
        QTest::newRow("empty") << "";
    }
    void day_record_dates_must_be_exact() {
        QFETCH(QString, date);
        TempProgramDir dir;
        auto db = dir.open_db();
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, upsert_day(*db, date, 1, 0, 0, 0, 0, std::nullopt));
        // The date is checked before anything is written, so a refused call leaves no row behind.
        QVERIFY(get_all_days(*db).empty());
    }

    void non_finite_figures_are_refused_data() {
        QTest::addColumn<double>("value");
        // SQLite stores a bound NaN as NULL, so without a check the figure would vanish silently
        // instead of causing an error.
        QTest::newRow("nan") << std::nan("");
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    }
    void a_figure_that_is_not_finite_is_refused_where_it_is_bound_data() {
        // Both tests need the same three values, and Qt Test looks for a data slot under each
        // test's own name.
        non_finite_figures_are_refused_data();
    }
    void non_finite_figures_are_refused() {
        QFETCH(double, value);
        TempProgramDir dir;
        auto db = dir.open_db();
        upsert_day(*db, "2026-03-05", 100, 20, 3, 5, 1, 42.5);
        db->upsert_fc("الإيجار", 500000);
        upsert_inv(*db, "سكر", 1500, 4);
        // Taken after one day, one cost and one stock item are in place, so each refused call
        // below is an attempt to update an existing row and any partial change would show in the
        // second dump.
        const QStringList before = dump(*db);

        // The bad value visits each of the six figures in turn, with ordinary numbers in the
        // others. Those numbers differ from the stored ones, so a call that wrote some columns
        // before failing would be noticed.
        for (int position = 0; position < 6; ++position) {
            double figures[6] = {1, 2, 3, 4, 5, 6};
            figures[position] = value;
            QVERIFY_THROWS_EXCEPTION(DbError, upsert_day(*db, "2026-03-05", figures[0], figures[1],
                                                         figures[2], figures[3], figures[4], figures[5]));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, db->upsert_fc("الإيجار", value));
        QVERIFY_THROWS_EXCEPTION(DbError, upsert_inv(*db, "سكر", value, 4));
        QVERIFY_THROWS_EXCEPTION(DbError, upsert_inv(*db, "سكر", 1500, value));
        QCOMPARE(dump(*db), before);
    }

    void stock_value_that_overflows_is_refused() {
        TempProgramDir dir;
        auto db = dir.open_db();
        // Both inputs are finite, but their product would be 1e400, beyond the largest double of
        // about 1.8e308, and becomes infinity. The derived total is therefore refused like a
        // figure passed in.
        QVERIFY_THROWS_EXCEPTION(DbError, upsert_inv(*db, "سكر", 1e200, 1e200));
        QVERIFY(get_inv(*db).empty());
    }

    // Wherever a value is bound: a real that is not finite never reaches a statement.
    void a_figure_that_is_not_finite_is_refused_where_it_is_bound() {
        QFETCH(double, value);
        TempProgramDir dir;
        auto db = dir.open_db();
        QVERIFY_THROWS_EXCEPTION(DbError, db->exec(QStringLiteral("INSERT INTO expenses(date, type, amount) "
                                                                  "VALUES('2026-03-05', 'purchase', ?)"),
                                                   {value}));
        // A QVariant may also hold a float, which is a type of its own. The cast keeps NaN and the
        // infinities, so this takes the same values in by another way.
        QVERIFY_THROWS_EXCEPTION(DbError, db->exec(QStringLiteral("INSERT INTO expenses(date, type, amount) "
                                                                  "VALUES('2026-03-05', 'purchase', ?)"),
                                                   {QVariant(static_cast<float>(value))}));
        QVERIFY_THROWS_EXCEPTION(DbError, db->query(QStringLiteral("SELECT ? AS v"), {value}));
        QVERIFY_THROWS_EXCEPTION(DbError, Cursor(*db, QStringLiteral("SELECT ? AS v"), {value}));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM expenses")).toInt(), 0);
        // A very large but finite number still goes through and comes back unchanged.
        QCOMPARE(db->scalar(QStringLiteral("SELECT ? AS v"), {1e308}).toDouble(), 1e308);
    }

    // A leading U+FEFF is a character of the text like any other, also in names of columns.
    void text_keeps_a_leading_byte_order_mark() {
        TempProgramDir dir;
        auto db = dir.open_db();
        const QString name = QStringLiteral("\uFEFFsara");
        // The display name starts with two marks, so that dropping just the first would also be
        // noticed. The marks have to survive both the binding and the reading back, or the login
        // check below would look for another name.
        db->upsert_user(name, QStringLiteral("\uFEFF\uFEFFسارة"), std::nullopt, sha256("1"), "cashier");
        const Row user = db->get_users().front();
        QCOMPARE(user.text("username"), name);
        QCOMPARE(user.text("display_name"), QStringLiteral("\uFEFF\uFEFFسارة"));
        QVERIFY(db->verify_pwd(user.text("username"), "1"));

        db->set(SettingKey("store_name"), QStringLiteral("\uFEFF"));
        QCOMPARE(db->get(SettingKey("store_name")), std::optional<QString>(QStringLiteral("\uFEFF")));
        const Row row = *db->query_one(QStringLiteral("SELECT 1 AS \"\uFEFFone\""));
        QVERIFY(row.has(QStringLiteral("\uFEFFone")));
    }

    void stock() {
        TempProgramDir dir;
        auto db = dir.open_db();
        // An empty stock totals 0.0, although SUM over no rows is NULL in SQL.
        QCOMPARE(inv_total(*db), 0.0);
        upsert_inv(*db, "سكر", 1500, 4);
        upsert_inv(*db, "Zeit", 1000, 1);
        upsert_inv(*db, "Apfel", 10, 2.5);
        // The same name updates its first row instead of adding one: id 1 stays, and the total
        // becomes 2000 * 3 = 6000.
        upsert_inv(*db, "سكر", 2000, 3);
        const Rows rows = get_inv(*db);
        QStringList names;
        for (const Row& row : rows) {
            names << row.text("name");
        }
        // The list is sorted by name and not by insertion, with the Arabic name after the Latin
        // ones.
        QCOMPARE(names, (QStringList{"Apfel", "Zeit", "سكر"}));
        QCOMPARE(rows[2].integer("id"), qint64(1));
        QCOMPARE(rows[2].real("total_value"), 6000.0);
        // The total is 2.5 * 10 + 1 * 1000 + 3 * 2000 = 7025, and removing the item worth 1000
        // leaves 6025.
        QCOMPARE(inv_total(*db), 7025.0);
        del_inv(*db, "Zeit");
        QCOMPARE(inv_total(*db), 6025.0);
    }

    void month_archive() {
        TempProgramDir dir;
        auto db = dir.open_db();
        MonthFigures figures;
        figures.total_sales = 1000;
        figures.days_recorded = 3;
        archive_month(*db, 2026, 2, figures);
        // Both columns are overwritten by hand so that archiving the same month again shows what
        // it renews: archived_at gets a new time, while month_name keeps the x.
        db->exec(
            QStringLiteral("UPDATE month_archive SET archived_at = '2000-01-01 00:00:00', month_name = 'x'"));
        figures.total_sales = 2500;
        figures.notes = QStringLiteral("ملاحظة");
        archive_month(*db, 2026, 2, figures);
        // A month number without a name is not refused; its archive is labelled with the number
        // itself.
        archive_month(*db, 2026, 13, {});
        archive_month(*db, 2025, 12, {});

        const Rows rows = get_archives(*db);
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[0].text("month_name"), QStringLiteral("13"));
        // The archives come newest first: month 13 of 2026, then February 2026, then December 2025
        // as the last of the three.
        QCOMPARE(rows[2].text("month_name"), QStringLiteral("ديسمبر"));
        const Row february = *get_archive(*db, 2026, 2);
        QCOMPARE(february.integer("id"), qint64(1));
        QCOMPARE(february.text("month_name"), QStringLiteral("x"));
        QCOMPARE(february.real("total_sales"), 2500.0);
        QCOMPARE(february.text("notes"), QStringLiteral("ملاحظة"));
        QVERIFY(february.text("archived_at") != QStringLiteral("2000-01-01 00:00:00"));
        QVERIFY(!get_archive(*db, 2024, 1).has_value());
    }

    void notes() {
        TempProgramDir dir;
        auto db = dir.open_db();
        QCOMPARE(get_notes(*db), QString());
        save_notes(*db, "أول");
        // A second row is added by hand to show that save_notes rewrites the first one alone, and
        // that get_notes reads that same row.
        db->exec(QStringLiteral("INSERT INTO notes(content) VALUES('second')"));
        save_notes(*db, "ثاني");
        QCOMPARE(get_notes(*db), QStringLiteral("ثاني"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT content FROM notes WHERE id = 2")).toString(),
                 QStringLiteral("second"));
    }

    void operations_join_an_open_transaction() {
        TempProgramDir dir;
        auto db = dir.open_db();
        {
            Transaction outer(*db);
            db->set(SettingKey("kept"), QStringLiteral("1"));
            {
                // The inner transaction ends without a commit, which undoes the note but neither
                // the setting written before it nor the outer transaction. The operations called
                // inside open no separate transaction that would commit on its own.
                Transaction inner(*db);
                save_notes(*db, "dropped");
                // inner goes out of scope without commit
            }
            QVERIFY(db->in_transaction());
            outer.commit();
        }
        QCOMPARE(db->get(SettingKey("kept")), std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(get_notes(*db), QString());
        {
            // The outermost transaction rolls back when it goes out of scope uncommitted, so the
            // cost is gone and the connection is free for the next transaction.
            Transaction abandoned(*db);
            db->upsert_fc("الإيجار", 1);
        }
        QVERIFY(db->get_fc().empty());
        QVERIFY(!db->in_transaction());
    }

    void closed_connection_and_unknown_columns_fail() {
        TempProgramDir dir;
        auto db = dir.open_db();
        const Row row = *db->query_one(QStringLiteral("SELECT 1 AS one"));
        // A misspelt column name throws instead of reading as NULL, which could pass for real
        // data.
        QVERIFY_THROWS_EXCEPTION(DbError, row["two"]);
        // One call takes one statement. A text holding two is refused as a whole, so the second
        // cannot be dropped unnoticed.
        QVERIFY_THROWS_EXCEPTION(DbError, db->exec(QStringLiteral("SELECT 1; SELECT 2")));
        db->close();
        QVERIFY(!db->is_open());
        // A closed connection throws, because an empty result would look like a setting that was
        // never stored.
        QVERIFY_THROWS_EXCEPTION(DbError, db->get(SettingKey("store_name")));
    }
};

// Provides a main that runs the tests with a QCoreApplication, so no display is needed. The class
// with Q_OBJECT is defined in a source file, so its generated moc code has to be included after
// it.
QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
