/*
 * Tests the item catalogue, the administrator password check, the copying of item pictures and the
 * sales statistics of an item, using a real database file in a temporary folder. Each test starts
 * on a new folder and database from init, and tests that need content call fill_catalogue first.
 * Many expectations turn on the numbering: a new category is stored with 0 and gets a number at
 * the next prepare_catalogue, so how often that was called before a check decides the expected
 * order. The helpers at the top turn query results into lists or one text that can be compared
 * whole.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include "core/config.h"
#include "core/database.h"
#include "fixtures.h"
#include "pos/logic/admin_gate.h"
#include "pos/logic/catalogue_pictures.h"
#include "pos/logic/catalogue_store.h"

using namespace nuvra;
using nuvra::testing::make_database;
using nuvra::testing::TempProgramDir;

namespace {

// The order of the vector is kept, so comparing the result with a list checks the display order as
// well as the names.
QStringList names_of(const std::vector<CategoryEntry>& categories) {
    QStringList names;
    for (const CategoryEntry& category : categories) {
        names << category.name;
    }
    return names;
}

QStringList item_names(const std::vector<ItemRecord>& items) {
    QStringList names;
    for (const ItemRecord& item : items) {
        names << item.name;
    }
    return names;
}

// Ordered by id and not by the number itself, so a position in the list stays with one category
// whatever number it gets.
QList<qint64> sort_orders(Connection& db) {
    QList<qint64> orders;
    for (const Row& row : db.query(QStringLiteral("SELECT sort_order FROM item_categories ORDER BY id"))) {
        orders << row.integer(QStringLiteral("sort_order"));
    }
    return orders;
}

// Every category and item as one text, to see that a failed change left nothing changed.
QString catalogue_text(Connection& db) {
    // Both queries are sorted by id, so equal data gives equal text. Of an item only the name and
    // category are included, the two columns that tell which category it belongs to.
    QStringList lines;
    for (const Row& row :
         db.query(QStringLiteral("SELECT id, name, color, sort_order FROM item_categories ORDER BY id"))) {
        lines << QStringLiteral("c %1 %2 %3 %4")
                     .arg(row.text("id"), row.text("name"), row.text("color"), row.text("sort_order"));
    }
    for (const Row& row : db.query(QStringLiteral("SELECT id, name, category FROM items ORDER BY id"))) {
        lines << QStringLiteral("i %1 %2 %3").arg(row.text("id"), row.text("name"), row.text("category"));
    }
    return lines.join('\n');
}

// QVERIFY in a helper returns from the helper alone: the test is marked as failed but its next
// line still runs. The file is flushed and closed when the QFile goes out of scope, so callers can
// copy it straight away.
void write_file(const QString& path, const QByteArray& bytes = "picture") {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

// Qt Test runs the private slots as tests, apart from init and cleanup, and takes the rows of a
// test from the slot of the same name ending in _data. The names in QFETCH must match the columns
// added there.
class TestCatalogueStore : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramDir> dir;
    // Declared after dir so that it is destroyed first: the database file lies in the folder that
    // dir owns.
    std::unique_ptr<DB> db;

    // A prepared catalogue with the categories A, B and C (numbered 2, 3, 4 after 'عام') and items.
    void fill_catalogue() {
        // The first load creates the default category, which therefore gets id 1 and stays ahead
        // of A, B and C when numbers are given out by id.
        prepare_catalogue(*db);
        for (const char* name : {"A", "B", "C"}) {
            add_category(*db, name);
        }
        // The four categories all hold 0 at this point. The second load numbers them 1 to 4, and
        // without it they would count as not yet numbered in the tests that follow.
        prepare_catalogue(*db);
        // The first three values are name, category and price. A has two items and B one, while C
        // stays empty, so renaming or deleting A has to touch exactly two items.
        add_item(*db, {"a1", "A", 1000, 400, 0, "", ""});
        add_item(*db, {"a2", "A", 2000, 0, 0, "", ""});
        add_item(*db, {"b1", "B", 500, 0, 0, "", ""});
    }

private Q_SLOTS:
    // Runs before each test and again before each data row, so rows cannot see what an earlier row
    // wrote.
    void init() {
        dir = std::make_unique<TempProgramDir>();
        db = dir->open_db();
    }
    void cleanup() {
        // The connection is closed before its folder goes, because an open database file cannot be
        // removed on Windows.
        db.reset();
        dir.reset();
    }

    // ---- schema, numbering and the default category

    void schema_and_default_category_on_a_new_file() {
        // One load numbers the existing categories first and adds the missing default afterwards.
        // On a new file there is nothing to number yet, so the default is left with 0.
        prepare_catalogue(*db);
        QCOMPARE(db->table_columns("item_categories"), QStringList({"id", "name", "color", "sort_order"}));
        QCOMPARE(db->table_columns("items"),
                 QStringList({"id", "name", "category", "price", "cost", "quantity", "description",
                              "image_path", "item_uid"}));
        QCOMPARE(category_names(*db), QStringList({DEFAULT_CATEGORY}));
        QCOMPARE(sort_orders(*db), QList<qint64>({0}));
        // The second load finds the default category present, adds no second one and turns its 0
        // into 1.
        prepare_catalogue(*db);
        QCOMPARE(category_names(*db), QStringList({DEFAULT_CATEGORY}));
        QCOMPARE(sort_orders(*db), QList<qint64>({1}));
    }

    void a_file_of_an_older_version_is_completed() {
        // The connection has to be closed before the file is replaced. Otherwise the removal could
        // fail, or the old connection would go on using the deleted file.
        db.reset();
        QFile::remove(dir->db_path());
        // The old tables lack the color, sort_order, image_path and item_uid columns. The ids 5, 2
        // and 9 are deliberately out of order, so numbering by row order and by id would give
        // different lists.
        make_database(
            dir->db_path(),
            {"CREATE TABLE item_categories (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT UNIQUE NOT NULL)",
             "INSERT INTO item_categories (id, name) VALUES (5, 'حلويات'), (2, 'مشروبات'), (9, 'معجنات')",
             "CREATE TABLE items (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
             "category TEXT DEFAULT '', price REAL DEFAULT 0, cost REAL DEFAULT 0, "
             "quantity REAL DEFAULT 0, description TEXT DEFAULT '')",
             "INSERT INTO items (name, category, price) VALUES ('شاي', 'مشروبات', 500), "
             "('كيك', 'حلويات', 2000)"});
        db = dir->open_db();
        // The new sort_order column starts without numbers, so ids 2, 5 and 9 become 1, 2 and 3.
        // The default category is added after that with 0 and is therefore listed first in the
        // check below.
        prepare_catalogue(*db);
        QCOMPARE(db->table_columns("item_categories"), QStringList({"id", "name", "color", "sort_order"}));
        QVERIFY(db->table_columns("items").contains("image_path"));
        // Numbered by id, whatever order the rows were written in; the default category comes next load.
        QCOMPARE(names_of(categories_in_order(*db)),
                 QStringList({DEFAULT_CATEGORY, "مشروبات", "حلويات", "معجنات"}));
        // Items are sorted by category before name: the cake comes first because its category,
        // حلويات, sorts before مشروبات.
        QCOMPARE(item_names(catalogue_items(*db)), QStringList({"كيك", "شاي"}));
        // This load numbers the default category, the one row still at 0, and counting starts at 1
        // again. It ties with id 2, and the lower id is listed first.
        prepare_catalogue(*db);
        // The default category shares its new number with the first one.
        QCOMPARE(names_of(categories_in_order(*db)),
                 QStringList({"مشروبات", DEFAULT_CATEGORY, "حلويات", "معجنات"}));
        // These rows came without a colour, and the colour shown follows the position in the list:
        // first place takes the first palette entry, second place the next.
        const std::vector<CategoryEntry> categories = categories_in_order(*db);
        QCOMPARE(categories[0].items, 1);
        QCOMPARE(categories[0].shown_color, CAT_COLORS[0]);
        QCOMPARE(categories[1].shown_color, CAT_COLORS[1]);
    }

    void numbering_ignores_earlier_numbers() {
        fill_catalogue();  // عام 1, A 2, B 3, C 4
        // D is stored with 0, which sorts before the 1 of the default category.
        add_category(*db, "D");
        // Not numbered yet, so listed first.
        QCOMPARE(category_names(*db), QStringList({"D", DEFAULT_CATEGORY, "A", "B", "C"}));
        // Only D is unnumbered, so it receives 1 although that number is taken. The list by id
        // reads 1, 2, 3, 4, 1, and the tie puts the default category, id 1, before D, id 5.
        prepare_catalogue(*db);
        QCOMPARE(sort_orders(*db), QList<qint64>({1, 2, 3, 4, 1}));
        QCOMPARE(category_names(*db), QStringList({DEFAULT_CATEGORY, "D", "A", "B", "C"}));
    }

    void adding_an_existing_category_adds_nothing() {
        fill_catalogue();
        QVERIFY(!add_category(*db, "A"));
        // Names are compared with letter case, so 'a' is a new category beside 'A'. The count
        // below shows that the refused second 'A' left one row.
        QVERIFY(add_category(*db, "a"));
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM item_categories WHERE name = 'A'").toInt(), 1);
    }

    void renaming_the_default_category_leaves_the_next_load_to_add_it() {
        fill_catalogue();
        // The default category is recognised by its name alone. Once renamed it is an ordinary
        // category, and the next load adds a new default with 0, which puts that one first in the
        // list.
        rename_category(*db, DEFAULT_CATEGORY, "متفرقات", CAT_COLORS[1]);
        QVERIFY(!category_names(*db).contains(DEFAULT_CATEGORY));
        prepare_catalogue(*db);
        QCOMPARE(category_names(*db).first(), DEFAULT_CATEGORY);
        QVERIFY(category_names(*db).contains("متفرقات"));
    }

    // ---- items

    void two_items_of_one_name_keep_their_own_identities() {
        prepare_catalogue(*db);
        const qint64 first = add_item(*db, {"لاتيه", DEFAULT_CATEGORY, 3500, 1000, 0, "", ""});
        // Neither a repeated name nor a negative price or cost is refused. The price of -250 is
        // stored as given, which the last check reads back.
        const qint64 second = add_item(*db, {"لاتيه", DEFAULT_CATEGORY, -250, -5, 0, "حليب", ""});
        QVERIFY(first != second);
        const Rows rows = db->query("SELECT item_uid, price FROM items ORDER BY id");
        QCOMPARE(rows.size(), size_t(2));
        // The form of a random UUID in lower case: the third group starts with 4 for the version,
        // and the fourth with 8, 9, a or b for the variant.
        static const QRegularExpression v4(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QVERIFY(v4.match(rows[0].text("item_uid")).hasMatch());
        QVERIFY(v4.match(rows[1].text("item_uid")).hasMatch());
        QVERIFY(rows[0].text("item_uid") != rows[1].text("item_uid"));
        QCOMPARE(rows[1].real("price"), -250.0);
    }

    void search_by_name_or_category_data() {
        QTest::addColumn<QString>("q");
        QTest::addColumn<QStringList>("names");
        // Without a search text the order is by category and then name: the empty category, Cold,
        // then Hot drinks with Latte before mocha. Insertion order is different, so the sorting is
        // really tested.
        QTest::newRow("everything, empty category first")
            << "" << QStringList({"zeta", "Tea", "Latte", "mocha"});
        QTest::newRow("name, other letter case") << "LAT" << QStringList({"Latte"});
        QTest::newRow("category") << "hot" << QStringList({"Latte", "mocha"});
        QTest::newRow("category, other letter case") << "COLD" << QStringList({"Tea"});
        QTest::newRow("Arabic text") << "شا" << QStringList({"zeta"});
        QTest::newRow("nothing") << "xyz" << QStringList();
    }
    void search_by_name_or_category() {
        QFETCH(QString, q);
        QFETCH(QStringList, names);
        prepare_catalogue(*db);
        add_item(*db, {"mocha", "Hot drinks", 1, 0, 0, "", ""});
        add_item(*db, {"Tea", "Cold", 1, 0, 0, "", ""});
        add_item(*db, {"Latte", "Hot drinks", 1, 0, 0, "", ""});
        add_item(*db, {"zeta", "", 1, 0, 0, "شاي", ""});
        // Puts the Arabic text into the name itself, so that the search for شا has a name to
        // match.
        db->exec("UPDATE items SET name = 'zeta شاي' WHERE name = 'zeta'");
        QStringList found = item_names(catalogue_items(*db, q));
        // Turns the longer name back into zeta so that the data rows can use the short form. It
        // changes whole matches inside the strings and leaves the order alone.
        found.replaceInStrings(QStringLiteral("zeta شاي"), QStringLiteral("zeta"));
        QCOMPARE(found, names);
    }

    // ---- categories

    void moves_renumber_every_category_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QStringList>("order");
        const QString g = DEFAULT_CATEGORY;
        // Before a move the list is D with 0, then the default category, A, B and C with 1 to 4.
        // Direction -1 is up and 1 is down. A move past either end returns false and leaves this
        // order.
        QTest::newRow("first up") << "D" << -1 << false << QStringList({"D", g, "A", "B", "C"});
        QTest::newRow("last down") << "C" << 1 << false << QStringList({"D", g, "A", "B", "C"});
        QTest::newRow("second up") << g << -1 << true << QStringList({g, "D", "A", "B", "C"});
        // A name that is not in the list is answered with false and no exception.
        QTest::newRow("unknown") << "X" << 1 << false << QStringList({"D", g, "A", "B", "C"});
        QTest::newRow("first down") << "D" << 1 << true << QStringList({g, "D", "A", "B", "C"});
        QTest::newRow("third up") << "A" << -1 << true << QStringList({"D", "A", g, "B", "C"});
        QTest::newRow("last up") << "C" << -1 << true << QStringList({"D", g, "A", "C", "B"});
    }
    void moves_renumber_every_category() {
        QFETCH(QString, name);
        QFETCH(int, direction);
        QFETCH(bool, moved);
        QFETCH(QStringList, order);
        fill_catalogue();
        add_category(*db, "D");  // unnumbered: shown first
        QCOMPARE(move_category(*db, name, direction), moved);
        QCOMPARE(category_names(*db), order);
        if (moved) {
            QList<qint64> numbers;
            for (const CategoryEntry& category : categories_in_order(*db)) {
                // Read in display order, the numbers must run from 1 to 5 without gaps or ties. A
                // plain swap of two stored numbers would not do: D and the default category hold 0
                // and 1, so the 0 would remain.
                numbers << db->scalar("SELECT sort_order FROM item_categories WHERE id = ?", {category.id})
                               .toLongLong();
            }
            QCOMPARE(numbers, QList<qint64>({1, 2, 3, 4, 5}));
        }
    }

    void renaming_carries_the_items() {
        fill_catalogue();
        // Items refer to their category by name and not by id, so a rename has to rewrite a1 and
        // a2 as well, or they would be left in a category that no longer exists.
        rename_category(*db, "A", "Aa", "#123456");
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM items WHERE category = 'Aa'").toInt(), 2);
        QCOMPARE(db->scalar("SELECT color FROM item_categories WHERE name = 'Aa'").toString(),
                 QStringLiteral("#123456"));
        // The same name stores the colour alone.
        rename_category(*db, "B", "B", CAT_COLORS[4]);
        QCOMPARE(db->scalar("SELECT color FROM item_categories WHERE name = 'B'").toString(), CAT_COLORS[4]);
        // B is still third, after the default category and Aa, since a rename leaves the position
        // alone. A stored colour is shown in place of the one the position would give.
        QCOMPARE(categories_in_order(*db)[2].shown_color, CAT_COLORS[4]);
    }

    void a_rename_onto_a_taken_name_changes_nothing() {
        fill_catalogue();
        const QString before = catalogue_text(*db);
        // Category names are unique, so renaming A to B is an error and does not merge the two.
        // Their items must stay apart as well.
        QVERIFY_THROWS_EXCEPTION(DbError, rename_category(*db, "A", "B", CAT_COLORS[0]));
        QCOMPARE(catalogue_text(*db), before);
    }

    void deleting_a_category_takes_its_items_and_leaves_the_sales() {
        fill_catalogue();
        // A sale line carries the item's name as text, so it can outlive the item. It must,
        // because past sales still count after the catalogue changes.
        db->exec("INSERT INTO sale_items (item_name, qty, sale_date) VALUES ('a1', 2, '2026-03-01')");
        delete_category(*db, "A");
        QCOMPARE(category_names(*db), QStringList({DEFAULT_CATEGORY, "B", "C"}));
        QCOMPARE(item_names(catalogue_items(*db)), QStringList({"b1"}));
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM sale_items WHERE item_name = 'a1'").toInt(), 1);
    }

    void the_default_category_is_refused_before_any_password() {
        QCOMPARE(category_deletion_refusal(DEFAULT_CATEGORY),
                 QStringLiteral(" لا يمكن حذف القسم الافتراضي «عام»"));
        // An empty answer means that the deletion is not refused. The comparison is exact, so the
        // default name with a blank before it counts as another category.
        QCOMPARE(category_deletion_refusal("A"), QString());
        QCOMPARE(category_deletion_refusal(" عام"), QString());
    }

    // A failure in the last statement of a change rolls back the statements before it.
    void a_failing_change_leaves_everything_as_it_was_data() {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<int>("change");
        // The category row is renamed before its items, so a refusal by the items comes when the
        // first change has already been written.
        QTest::newRow("rename: the items refuse")
            << "CREATE TRIGGER refuse BEFORE UPDATE ON items BEGIN SELECT RAISE(ABORT, 'refused'); END" << 0;
        QTest::newRow("delete: the category refuses")
            << "CREATE TRIGGER refuse BEFORE DELETE ON item_categories BEGIN SELECT RAISE(ABORT, 'refused'); "
               "END"
            << 1;
        // Moving the default category down renumbers the list as A, default, B, C. The trigger
        // lets the first three updates through and refuses the one for C.
        QTest::newRow("move: the last number is refused")
            << "CREATE TRIGGER refuse BEFORE UPDATE ON item_categories WHEN NEW.name = 'C' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END"
            << 2;
    }
    void a_failing_change_leaves_everything_as_it_was() {
        QFETCH(QString, trigger);
        QFETCH(int, change);
        fill_catalogue();
        // The trigger is created after fill_catalogue, whose own numbering updates it would
        // otherwise refuse. ABORT undoes just the failing statement in SQLite and leaves the
        // transaction open, so the code under test has to roll back the earlier statements itself.
        db->exec(trigger);
        const QString before = catalogue_text(*db);
        switch (change) {
            case 0:
                QVERIFY_THROWS_EXCEPTION(DbError, rename_category(*db, "A", "Z", CAT_COLORS[2]));
                break;
            case 1:
                QVERIFY_THROWS_EXCEPTION(DbError, delete_category(*db, "A"));
                break;
            default:
                QVERIFY_THROWS_EXCEPTION(DbError, move_category(*db, DEFAULT_CATEGORY, 1));
        }
        QCOMPARE(catalogue_text(*db), before);
        // A transaction left open would keep the database locked for other connections and make
        // the next change on this one fail to begin its own.
        QVERIFY(!db->in_transaction());
    }

    // ---- the administrator gate

    void the_administrator_gate_data() {
        QTest::addColumn<QStringList>("users");  // role:password, in table order
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("trimmed");
        QTest::addColumn<bool>("passes");
        QTest::newRow("right") << QStringList({"admin:1234"}) << "1234" << false << true;
        QTest::newRow("wrong") << QStringList({"admin:1234"}) << "1235" << false << false;
        // An empty entry fails even though an administrator exists.
        QTest::newRow("empty") << QStringList({"admin:1234"}) << "" << true << false;
        // The same typed text gives two results: compared as typed, the trailing blank makes a
        // different hash, while trimming removes it first and the hash matches.
        QTest::newRow("trailing blank, as typed") << QStringList({"admin:1234"}) << "1234 " << false << false;
        QTest::newRow("trailing blank, trimmed") << QStringList({"admin:1234"}) << "1234 " << true << true;
        // Here the blank is part of the stored password, so the entry must be compared as typed.
        // Trimmed, it would become 1234 and no longer match.
        QTest::newRow("a blank that belongs to it")
            << QStringList({"admin: 1234"}) << " 1234" << false << true;
        QTest::newRow("no administrator") << QStringList({"cashier:1234"}) << "1234" << false << false;
        // The password of the second administrator does not open the gate: just the first admin
        // row in table order is compared.
        QTest::newRow("the first administrator only")
            << QStringList({"cashier:0000", "admin:1111", "admin:1234"}) << "1234" << false << false;
        QTest::newRow("the first administrator after a cashier")
            << QStringList({"cashier:0000", "admin:1111", "admin:1234"}) << "1111" << false << true;
    }
    void the_administrator_gate() {
        QFETCH(QStringList, users);
        QFETCH(QString, typed);
        QFETCH(bool, trimmed);
        QFETCH(bool, passes);
        int n = 0;
        for (const QString& user : users) {
            const QString role = user.section(':', 0, 0);
            // The role is the part before the first colon and the password is the rest, blanks
            // included. The numbered names keep the users apart, since an upsert under one name
            // would overwrite the earlier user.
            db->upsert_user(QStringLiteral("u%1").arg(n++), "x", std::nullopt, sha256(user.section(':', 1)),
                            role);
        }
        QCOMPARE(admin_password_ok(*db, typed, trimmed ? TypedPassword::Trimmed : TypedPassword::AsTyped),
                 passes);
    }

    void administrators_by_user_name() {
        db->upsert_user("owner", "x", std::nullopt, sha256("1"), "admin");
        db->upsert_user("sara", "x", std::nullopt, sha256("1"), "cashier");
        QVERIFY(is_admin_user(*db, "owner"));
        QVERIFY(!is_admin_user(*db, "sara"));
        // A name without a users row is answered with false, like a cashier, and does not throw.
        QVERIFY(!is_admin_user(*db, "nobody"));
    }

    // ---- pictures

    void picture_copies_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("copy");
        QTest::newRow("extension case kept") << "Photo.JPG"
                                             << "item_1773655200.JPG";
        // The new name keeps only what follows the last dot, in its original letter case. The rest
        // of the chosen name is dropped.
        QTest::newRow("last extension only") << "cake.tar.png"
                                             << "item_1773655200.png";
        QTest::newRow("no extension") << "picture"
                                      << "item_1773655200";
        // A leading dot marks a hidden file and starts no extension, so nothing is appended.
        QTest::newRow("a name that begins with a dot") << ".hidden"
                                                       << "item_1773655200";
    }
    void picture_copies() {
        QFETCH(QString, source);
        QFETCH(QString, copy);
        const QString chosen = dir->file(source);
        write_file(chosen);
        // A date far from the present, in whole seconds, so the check can tell a kept modification
        // time from the time of copying and loses nothing to rounding by the file system.
        const QDateTime stamp(QDate(2024, 5, 6), QTime(7, 8, 9));
        {
            // setFileTime needs an open file. The inner block closes it again before the copy is
            // made, so closing cannot disturb the time afterwards.
            QFile file(chosen);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1773655200);
        const QString made = copy_item_picture(chosen, dir->db_path(), now);
        // The pictures go into item_images beside the database file, and the returned path is
        // absolute, so it does not depend on the working directory.
        QCOMPARE(made, QDir(dir->path()).absoluteFilePath("item_images/" + copy));
        QVERIFY(QFileInfo(made).isAbsolute());
        QCOMPARE(QFileInfo(made).lastModified(), stamp);
        QFile file(made);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("picture"));
    }

    void two_copies_in_one_second_get_their_own_names() {
        write_file(dir->file("a.png"), "first");
        write_file(dir->file("b.png"), "second");
        write_file(dir->file("c.jpg"), "third");
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1773655200);
        const QString first = copy_item_picture(dir->file("a.png"), dir->db_path(), now);
        const QString second = copy_item_picture(dir->file("b.png"), dir->db_path(), now);
        // The same source is copied a second time on purpose: it gets a name of its own, and the
        // earlier copy is not reused.
        const QString third = copy_item_picture(dir->file("b.png"), dir->db_path(), now);
        const QString other = copy_item_picture(dir->file("c.jpg"), dir->db_path(), now);
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("item_1773655200.png"));
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("item_1773655200_1.png"));
        QCOMPARE(QFileInfo(third).fileName(), QStringLiteral("item_1773655200_2.png"));
        // The counter is added only when the full name is taken. With .jpg the plain name is still
        // free, so no _1 appears.
        QCOMPARE(QFileInfo(other).fileName(), QStringLiteral("item_1773655200.jpg"));
        // The first copy must still hold its own bytes after the later copies with the same time.
        QFile kept(first);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("first"));
    }

    void a_copy_that_fails_data() {
        QTest::addColumn<bool>("source_missing");
        QTest::newRow("the chosen file is gone") << true;
        QTest::newRow("the folder cannot be made") << false;
    }
    void a_copy_that_fails() {
        QFETCH(bool, source_missing);
        if (!source_missing) {
            write_file(dir->file("a.png"));
            // A plain file with the name of the folder makes creating the folder fail on each
            // platform, without changing permissions.
            write_file(dir->file("item_images"), "a file where the folder should be");
        }
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, copy_item_picture(dir->file("a.png"), dir->db_path(),
                                                                       QDateTime::currentDateTime()));
    }

    // ---- statistics

    void statistics_by_name_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<double>("sold_today");
        QTest::addColumn<double>("sold_month");
        // For the 16th, the day counts 2 and the month 2 + 3.5 + 4 = 9.5. The 7 of 28 February is
        // left out.
        QTest::newRow("mid-month") << QDate(2026, 3, 16) << 2.0 << 9.5;
        // Shortly after midnight: last month's lines are left out.
        QTest::newRow("the first of the month") << QDate(2026, 3, 1) << 4.0 << 9.5;
        // In April the March lines count neither for the day nor for the month, but they stay in
        // the overall total checked below.
        QTest::newRow("a day without sales") << QDate(2026, 4, 2) << 0.0 << 0.0;
    }
    void statistics_by_name() {
        QFETCH(QDate, today);
        QFETCH(double, sold_today);
        QFETCH(double, sold_month);
        const char* lines[][3] = {
            {"لاتيه", "2", "2026-03-16"},    // today
            {"لاتيه", "3.5", "2026-03-15"},  // yesterday, on a returned invoice
            {"لاتيه", "4", "2026-03-01"},    // the first of the month
            {"لاتيه", "7", "2026-02-28"},    // last month
            {"موكا", "100", "2026-03-16"},   // another item
        };
        for (const auto& line : lines) {
            // The stored unit price of 3000 differs from the 4000 passed to item_statistics, so
            // the revenue check shows which one is used.
            db->exec("INSERT INTO sale_items (item_name, qty, unit_price, sale_date) VALUES (?, ?, 3000, ?)",
                     {QString::fromUtf8(line[0]), QString::fromUtf8(line[1]).toDouble(),
                      QString::fromUtf8(line[2])});
        }
        db->exec(
            "INSERT INTO invoices (inv_date, inv_time, net, returned) VALUES ('2026-03-15', '10:00:00', -1, "
            "1)");
        const ItemStatistics statistics = item_statistics(*db, "لاتيه", 4000, today);
        QCOMPARE(statistics.today, sold_today);
        QCOMPARE(statistics.month, sold_month);
        // 2 + 3.5 + 4 + 7 = 16.5, whatever day is passed. The 3.5 stays in although an invoice of
        // that day is marked as returned.
        QCOMPARE(statistics.all, 16.5);
        // The revenue is the quantity times the price passed in: 16.5 * 4000 = 66,000. The price
        // at the time of sale would give 49,500.
        QCOMPARE(statistics.revenue, 66000.0);
        // An item without sale lines gives zeros and no error.
        const ItemStatistics never = item_statistics(*db, "شاي", 500, today);
        QCOMPARE(never.all, 0.0);
        QCOMPARE(never.revenue, 0.0);
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCatalogueStore)
#include "test_catalogue_store.moc"
