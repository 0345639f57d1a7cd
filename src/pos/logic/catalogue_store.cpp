/*
 * Creates and upgrades the catalogue tables in SQLite, then reads and changes categories and
 * items. Items point to their category by name and not by id, so renaming or deleting a category
 * has to change both tables in one transaction. prepare_catalogue must run before the rest, since
 * it adds the colour and order columns that other queries use. Categories are listed by
 * sort_order, with the id settling ties.
 */
#include "pos/logic/catalogue_store.h"

#include <QUuid>
#include <utility>

#include "core/database.h"
#include "core/textforms.h"

namespace nuvra {

namespace {

// The id makes the order definite when several categories share a number, for example 0 for those
// just added.
const QString CATEGORIES_IN_ORDER = QStringLiteral("ORDER BY sort_order, id");

// SQLite rejects adding a column that already exists, so the table is asked first. Names cannot be
// bound as parameters and are put into the statement as text; the callers here pass literals.
void add_column_when_missing(Connection& db, const QString& table, const QString& column,
                             const QString& declaration) {
    if (!db.table_columns(table).contains(column)) {
        db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, declaration));
    }
}

QString text_or_empty(const Row& row, const QString& column) {
    return row.is_null(column) ? QString() : row.text(column);
}

}  // namespace

// Can be run on every start: existing tables and columns are left alone, and only categories still
// at 0 get a number. The columns must be in place before the numbering query reads sort_order.
void prepare_catalogue(Connection& db) {
    Transaction transaction(db);
    db.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS item_categories ("
                       "id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT UNIQUE NOT NULL)"));
    add_column_when_missing(db, QStringLiteral("item_categories"), QStringLiteral("color"),
                            QStringLiteral("TEXT DEFAULT ''"));
    add_column_when_missing(db, QStringLiteral("item_categories"), QStringLiteral("sort_order"),
                            QStringLiteral("INTEGER DEFAULT 0"));
    // Numbers already given to other categories are not looked at.
    const Rows unnumbered =
        db.query(QStringLiteral("SELECT id FROM item_categories WHERE sort_order = 0 ORDER BY id"));
    // Categories with ids 4, 7 and 9 still at 0 receive 1, 2 and 3.
    int next = 1;
    for (const Row& row : unnumbered) {
        db.exec(QStringLiteral("UPDATE item_categories SET sort_order = ? WHERE id = ?"),
                {next++, row[QStringLiteral("id")]});
    }
    db.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS items ("
                       "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "name TEXT NOT NULL, "
                       "category TEXT DEFAULT '', "
                       "price REAL DEFAULT 0, "
                       "cost REAL DEFAULT 0, "
                       "quantity REAL DEFAULT 0, "
                       "description TEXT DEFAULT '', "
                       "image_path TEXT DEFAULT '', "
                       "item_uid TEXT DEFAULT '')"));
    // Comes after the numbering, so a newly inserted default category keeps 0 until the next run
    // or a successful move numbers it.
    add_category(db, DEFAULT_CATEGORY);
    transaction.commit();
}

QString new_item_uid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

qint64 add_item(Connection& db, const NewItem& item) {
    db.exec(
        QStringLiteral("INSERT INTO items (name, category, price, cost, quantity, description, image_path, "
                       "item_uid) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {item.name, item.category, item.price, item.cost, item.quantity, item.description, item.image_path,
         new_item_uid()});
    // Must directly follow the insert on the same connection, as another insert would replace the
    // id.
    return db.last_insert_id();
}

// Matches a part of the name or of the category. QString lowercases letters beyond ASCII too,
// whereas SQLite's built-in LIKE folds only ASCII by default.
bool item_matches(const ItemRecord& item, const QString& q) {
    if (q.isEmpty()) {
        return true;
    }
    const QString wanted = q.toLower();
    return item.name.toLower().contains(wanted) || item.cat.toLower().contains(wanted);
}

std::vector<ItemRecord> catalogue_items(Connection& db, const QString& q) {
    const Rows rows =
        db.query(QStringLiteral("SELECT id, name, category, price, cost, quantity, image_path FROM items "
                                "ORDER BY category, name"));
    std::vector<ItemRecord> items;
    for (const Row& row : rows) {
        // Filled by position, so these values must stay in the order of ItemRecord's fields.
        ItemRecord item{row.integer(QStringLiteral("id")),
                        text_or_empty(row, QStringLiteral("name")),
                        text_or_empty(row, QStringLiteral("category")),
                        row.real(QStringLiteral("price")),
                        row.real(QStringLiteral("cost")),
                        row.real(QStringLiteral("quantity")),
                        text_or_empty(row, QStringLiteral("image_path"))};
        if (item_matches(item, q)) {
            items.push_back(std::move(item));
        }
    }
    return items;
}

// The fallback colour depends on the place in the list and starts again after the last palette
// entry, so moving a category without a stored colour can change how it looks.
QString shown_color(const QString& stored, int position) {
    if (!stored.isEmpty()) {
        return stored;
    }
    return CAT_COLORS.at(static_cast<size_t>(position) % CAT_COLORS.size());
}

QStringList category_names(Connection& db) {
    QStringList names;
    for (const Row& row :
         db.query(QStringLiteral("SELECT name FROM item_categories ") + CATEGORIES_IN_ORDER)) {
        names << row.text(QStringLiteral("name"));
    }
    return names;
}

// Counts items by category name; a category without items still appears, with 0.
std::vector<CategoryEntry> categories_in_order(Connection& db) {
    const Rows rows =
        db.query(QStringLiteral("SELECT c.id AS id, c.name AS name, c.color AS color, "
                                "(SELECT COUNT(*) FROM items i WHERE i.category = c.name) AS item_count "
                                "FROM item_categories c ORDER BY c.sort_order, c.id"));
    std::vector<CategoryEntry> categories;
    int position = 0;
    for (const Row& row : rows) {
        const QString color = text_or_empty(row, QStringLiteral("color"));
        categories.push_back({row.integer(QStringLiteral("id")), row.text(QStringLiteral("name")), color,
                              shown_color(color, position++),
                              static_cast<int>(row.integer(QStringLiteral("item_count")))});
    }
    return categories;
}

// The existence test sits inside the insert, so a duplicate adds no row and returns false instead
// of breaking the UNIQUE constraint. The new row takes sort_order 0 and is therefore listed ahead
// of those numbered from 1.
bool add_category(Connection& db, const QString& name) {
    return db.exec(QStringLiteral("INSERT INTO item_categories (name) SELECT ? "
                                  "WHERE NOT EXISTS (SELECT 1 FROM item_categories WHERE name = ?)"),
                   {name, name}) > 0;
}

// Swaps the category with the one `direction` places away. For A, B, C, moving B by -1 gives
// position 1 and target 0, and the order B, A, C is stored as 1, 2, 3.
bool move_category(Connection& db, const QString& name, int direction) {
    Transaction transaction(db);
    const Rows rows = db.query(QStringLiteral("SELECT id, name FROM item_categories ") + CATEGORIES_IN_ORDER);
    std::vector<qint64> order;
    int position = -1;
    for (const Row& row : rows) {
        if (position < 0 && row.text(QStringLiteral("name")) == name) {
            position = static_cast<int>(order.size());
        }
        order.push_back(row.integer(QStringLiteral("id")));
    }
    const int target = position + direction;
    // The position needs its own test: an unknown name leaves it at -1, and a direction of 1 would
    // then give the valid-looking target 0.
    if (position < 0 || target < 0 || target >= static_cast<int>(order.size())) {
        return false;
    }
    std::swap(order[static_cast<size_t>(position)], order[static_cast<size_t>(target)]);
    // Every category is renumbered, because exchanging two stored numbers would do nothing when
    // both are equal, such as two zeros.
    for (size_t i = 0; i < order.size(); ++i) {
        db.exec(QStringLiteral("UPDATE item_categories SET sort_order = ? WHERE id = ?"),
                {static_cast<qint64>(i + 1), order[i]});
    }
    transaction.commit();
    return true;
}

void rename_category(Connection& db, const QString& old_name, const QString& new_name, const QString& color) {
    Transaction transaction(db);
    // A new name that another category holds breaks the UNIQUE constraint at the first update,
    // before any item is touched. Without the second update the items would keep the old name and
    // drop out of the renamed category's count.
    if (new_name != old_name) {
        db.exec(QStringLiteral("UPDATE item_categories SET name = ?, color = ? WHERE name = ?"),
                {new_name, color, old_name});
        db.exec(QStringLiteral("UPDATE items SET category = ? WHERE category = ?"), {new_name, old_name});
    } else {
        db.exec(QStringLiteral("UPDATE item_categories SET color = ? WHERE name = ?"), {color, old_name});
    }
    transaction.commit();
}

// Deletes the category's items with it. There is no test for the default category here;
// category_deletion_refusal gives that answer separately.
void delete_category(Connection& db, const QString& name) {
    Transaction transaction(db);
    db.exec(QStringLiteral("DELETE FROM items WHERE category = ?"), {name});
    db.exec(QStringLiteral("DELETE FROM item_categories WHERE name = ?"), {name});
    transaction.commit();
}

// An empty result means there is no objection.
QString category_deletion_refusal(const QString& name) {
    return name == DEFAULT_CATEGORY ? QStringLiteral(" لا يمكن حذف القسم الافتراضي «عام»") : QString();
}

// Dates are compared as text, which follows calendar order only while sale_date is stored as
// yyyy-MM-dd. The month sum starts at day 01 and has no upper limit. COALESCE turns the NULL sum
// of an item without sales into 0.
ItemStatistics item_statistics(Connection& db, const QString& name, double price, const QDate& today) {
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    const QString month_start = QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd"));
    const std::optional<Row> sums = db.query_one(
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN sale_date = ? THEN qty ELSE 0 END), 0) AS sold_today, "
                       "COALESCE(SUM(CASE WHEN sale_date >= ? THEN qty ELSE 0 END), 0) AS sold_month, "
                       "COALESCE(SUM(qty), 0) AS sold_all "
                       "FROM sale_items WHERE item_name = ?"),
        {day, month_start, name});
    ItemStatistics statistics;
    if (sums) {
        statistics.today = sums->real(QStringLiteral("sold_today"));
        statistics.month = sums->real(QStringLiteral("sold_month"));
        statistics.all = sums->real(QStringLiteral("sold_all"));
    }
    // Uses the price passed in, not the prices at the time of sale: 12 units at 500 give 6000.
    statistics.revenue = statistics.all * price;
    return statistics;
}

// Replaces all three values, so the caller must pass the current ones for those that should stay;
// an empty path clears the stored path.
void update_item(Connection& db, qint64 id, double price, double cost, const QString& image_path) {
    db.exec(QStringLiteral("UPDATE items SET price = ?, cost = ?, image_path = ? WHERE id = ?"),
            {price, cost, image_path, id});
}

// Rows in sale_items are matched by item name and are not touched here.
void delete_item(Connection& db, qint64 id) {
    db.exec(QStringLiteral("DELETE FROM items WHERE id = ?"), {id});
}

}  // namespace nuvra
