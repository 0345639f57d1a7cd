/*
 * Keeps the hall's tables and their open orders in the database: one row per table, with the cart
 * lines and the notes as JSON text beside a status. create_pos_tables has to come before the
 * functions that read or write hall_tables, and ensure_table_notes_column before an order is read
 * or saved where the table still lacks notes_json. Saving an order derives the new status from the
 * stored one, so a printed mark survives later saves until the order has no lines or the table is
 * freed.
 */
#include "pos/logic/hall_tables.h"

#include "core/database.h"

namespace nuvra {

QString table_name_for(int number) {
    return QStringLiteral("طاولة ") + QString::number(number);
}

void create_pos_tables(Connection& db) {
    Transaction transaction(db);
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS hall_tables (id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "name TEXT NOT NULL DEFAULT '', status TEXT DEFAULT 'free', order_json TEXT DEFAULT '[]', "
        "notes_json TEXT DEFAULT '{}', opened_at TEXT DEFAULT '')"));
    db.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS app_state (key TEXT PRIMARY KEY, value TEXT DEFAULT '')"));
    // Seeding depends on the row count, not on whether the table was just created: once all tables
    // have been deleted, the next call adds the first ones again.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) AS n FROM hall_tables")).toInt() == 0) {
        for (int number = 1; number <= FIRST_TABLES; ++number) {
            db.exec(QStringLiteral("INSERT INTO hall_tables(name, status) VALUES(?, ?)"),
                    {table_name_for(number), TABLE_FREE});
        }
    }
    transaction.commit();
}

void ensure_table_notes_column(Connection& db) {
    const QStringList columns = db.table_columns(QStringLiteral("hall_tables"));
    // An empty column list is taken to mean that there is no hall_tables, where ALTER TABLE would
    // fail. The second test makes repeated calls do nothing.
    if (!columns.isEmpty() && !columns.contains(QStringLiteral("notes_json"))) {
        db.exec(QStringLiteral("ALTER TABLE hall_tables ADD COLUMN notes_json TEXT DEFAULT '{}'"));
    }
}

std::vector<HallTable> hall_tables(Connection& db) {
    std::vector<HallTable> tables;
    for (const Row& row : db.query(QStringLiteral("SELECT id, name, status FROM hall_tables ORDER BY id"))) {
        tables.push_back({row.integer(QStringLiteral("id")), row.text(QStringLiteral("name")),
                          row.text(QStringLiteral("status"))});
    }
    return tables;
}

int hall_table_count(Connection& db) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) AS n FROM hall_tables")).toInt();
}

std::optional<QString> hall_table_name(Connection& db, qint64 id) {
    const QVariant name = db.scalar(QStringLiteral("SELECT name FROM hall_tables WHERE id = ?"), {id});
    // An invalid result is read as a missing row, so a table whose name is empty still gives a
    // value.
    return name.isValid() ? std::optional<QString>(name.toString()) : std::nullopt;
}

QString status_after_save(const QString& current, bool has_lines) {
    if (!has_lines) {
        return TABLE_FREE;
    }
    // Any status other than printed becomes busy, so a free table turns busy with its first saved
    // line.
    return current == TABLE_PRINTED ? TABLE_PRINTED : TABLE_BUSY;
}

void save_table_order(Connection& db, qint64 id, const std::vector<CartLine>& lines, const ItemNotes& notes) {
    // The stored status has to be read before the UPDATE replaces it, because the new one depends
    // on it.
    const QString current =
        db.scalar(QStringLiteral("SELECT status FROM hall_tables WHERE id = ?"), {id}).toString();
    db.exec(QStringLiteral("UPDATE hall_tables SET order_json = ?, notes_json = ?, status = ? WHERE id = ?"),
            {cart_json(lines), notes_json(notes), status_after_save(current, !lines.empty()), id});
}

TableOrder table_order(Connection& db, qint64 id) {
    TableOrder order;
    const std::optional<Row> row =
        db.query_one(QStringLiteral("SELECT order_json, notes_json FROM hall_tables WHERE id = ?"), {id});
    if (!row) {
        return order;
    }
    const QString lines = row->text(QStringLiteral("order_json"));
    const QString notes = row->text(QStringLiteral("notes_json"));
    // Empty text is replaced by an empty array before parsing, and a failed parse gives no lines
    // either. The notes are read on their own, so one unreadable column leaves the other usable.
    order.lines =
        read_cart_json(lines.isEmpty() ? QStringLiteral("[]") : lines).value_or(std::vector<CartLine>{});
    order.notes = read_notes_json(notes.isEmpty() ? QStringLiteral("{}") : notes).value_or(ItemNotes{});
    return order;
}

qint64 add_hall_table(Connection& db) {
    Transaction transaction(db);
    // The count is taken before the row is inserted: with 20 tables present the new one gets
    // number 21.
    db.exec(QStringLiteral("INSERT INTO hall_tables(name, status) VALUES(?, ?)"),
            {table_name_for(hall_table_count(db) + 1), TABLE_FREE});
    const qint64 id = db.last_insert_id();
    transaction.commit();
    return id;
}

std::optional<qint64> delete_newest_table(Connection& db) {
    Transaction transaction(db);
    // AUTOINCREMENT gives each inserted row a higher id than any earlier one, so the highest id
    // left is the table added last.
    const QVariant newest = db.scalar(QStringLiteral("SELECT MAX(id) AS newest FROM hall_tables"));
    if (!newest.isValid()) {
        return std::nullopt;
    }
    db.exec(QStringLiteral("DELETE FROM hall_tables WHERE id = ?"), {newest});
    transaction.commit();
    return newest.toLongLong();
}

void delete_hall_table(Connection& db, qint64 id) {
    db.exec(QStringLiteral("DELETE FROM hall_tables WHERE id = ?"), {id});
}

void mark_table_printed(Connection& db, qint64 id) {
    // Only the status changes; the order and its notes stay in the row, and status_after_save
    // keeps the mark while there are lines.
    db.exec(QStringLiteral("UPDATE hall_tables SET status = ? WHERE id = ?"), {TABLE_PRINTED, id});
}

void free_hall_table(Connection& db, qint64 id) {
    // One statement resets all three columns, so no reader finds the table free with the old lines
    // still in it.
    db.exec(QStringLiteral(
                "UPDATE hall_tables SET order_json = '[]', notes_json = '{}', status = ? WHERE id = ?"),
            {TABLE_FREE, id});
}

}  // namespace nuvra
