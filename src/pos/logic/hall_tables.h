#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "pos/logic/cart.h"

namespace nuvra {

class Connection;

// The status of a hall table: no open order, an open order, or a bill printed without posting.
inline const QString TABLE_FREE = QStringLiteral("free");
inline const QString TABLE_BUSY = QStringLiteral("busy");
inline const QString TABLE_PRINTED = QStringLiteral("printed");

// The name of a new table: "طاولة " and its number.
QString table_name_for(int number);

inline constexpr int FIRST_TABLES = 20;

// Creates hall_tables and app_state when missing and, when hall_tables holds no row, adds the first
// 20 tables ("طاولة 1" to "طاولة 20", free), as one unit.
void create_pos_tables(Connection& db);
// Adds notes_json to a hall_tables of an older file that lacks it.
void ensure_table_notes_column(Connection& db);

struct HallTable {
    qint64 id = 0;
    QString name;
    QString status;
};

// Every table, ordered by id.
std::vector<HallTable> hall_tables(Connection& db);
int hall_table_count(Connection& db);
// The name of that table; no value when its row is gone.
std::optional<QString> hall_table_name(Connection& db, qint64 id);

// The status a table takes when its order is saved: 'free' without lines; with lines 'printed' when
// it was printed, else 'busy'.
QString status_after_save(const QString& current, bool has_lines);
// Writes the order into the table's row with the status of status_after_save.
void save_table_order(Connection& db, qint64 id, const std::vector<CartLine>& lines, const ItemNotes& notes);

// A table's open order; an unreadable or missing order or notes map reads as empty.
struct TableOrder {
    std::vector<CartLine> lines;
    ItemNotes notes;
};
TableOrder table_order(Connection& db, qint64 id);

// Adds a free table named after the count of tables plus one; returns its id.
qint64 add_hall_table(Connection& db);
// Deletes the table of the highest id; returns its id, no value when there is none.
std::optional<qint64> delete_newest_table(Connection& db);
void delete_hall_table(Connection& db, qint64 id);
// A bill printed without posting.
void mark_table_printed(Connection& db, qint64 id);
// No order, free: the table after its order was posted.
void free_hall_table(Connection& db, qint64 id);

}  // namespace nuvra
