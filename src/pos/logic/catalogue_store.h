#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace nuvra {

class Connection;

// The default category: it exists after every load of the items page and cannot be deleted.
inline const QString DEFAULT_CATEGORY = QStringLiteral("عام");

// The items page's palette: a category without a stored colour is shown in the colour of its
// position in display order.
inline const std::array<QString, 8> CAT_COLORS = {
    QStringLiteral("#7C3AED"), QStringLiteral("#059669"), QStringLiteral("#2563EB"),
    QStringLiteral("#D97706"), QStringLiteral("#DC2626"), QStringLiteral("#0891B2"),
    QStringLiteral("#065F46"), QStringLiteral("#B45309"),
};

// One item as the items table lists it and hands it to the item detail dialog.
struct ItemRecord {
    qint64 id = 0;
    QString name;
    QString cat;
    double price = 0;
    double cost = 0;
    double qty = 0;
    QString image_path;  // '' for none
};

// What the add-item form saves.
struct NewItem {
    QString name;
    QString category;
    double price = 0;
    double cost = 0;
    double quantity = 0;
    QString description;
    QString image_path;
};

// A category in display order, with the colour it is shown in and its number of items.
struct CategoryEntry {
    qint64 id = 0;
    QString name;
    QString color;        // as stored, '' for none
    QString shown_color;  // the stored colour, or the palette colour of its position
    int items = 0;
};

// Quantities sold of every item of one name, and what they are worth at a price.
struct ItemStatistics {
    double today = 0;
    double month = 0;
    double all = 0;
    double revenue = 0;
};

// Creates and completes both catalogue tables, numbers the unnumbered categories by id and adds the
// default category when it is missing, as one unit.
void prepare_catalogue(Connection& db);

// A fresh random identity in the lower-case 36-character form with hyphens.
QString new_item_uid();
// Inserts one item with a fresh identity; returns its id.
qint64 add_item(Connection& db, const NewItem& item);

// Whether the item's name or category contains `q`, both lower-cased; an empty `q` keeps every item.
bool item_matches(const ItemRecord& item, const QString& q);
// Every item, ordered by category text and then name, that matches `q`.
std::vector<ItemRecord> catalogue_items(Connection& db, const QString& q = QString());

// The colour a category is shown in at a position of the display order (counted from 0).
QString shown_color(const QString& stored, int position);
// Category names in display order: sort order, then id.
QStringList category_names(Connection& db);
// Categories in display order with their shown colours and item counts.
std::vector<CategoryEntry> categories_in_order(Connection& db);

// Adds a category unless one of that name exists; true when it was added.
bool add_category(Connection& db, const QString& name);
// Moves the first category of that name one place up (-1) or down (+1) and numbers every category
// from 1 in the new order, as one unit; false when there is no such category or no such place.
bool move_category(Connection& db, const QString& name, int direction);
// Stores the colour and, when the name changes, renames the category and the category text of its
// items, as one unit: a failure (a name another category has) changes nothing.
void rename_category(Connection& db, const QString& old_name, const QString& new_name, const QString& color);
// Deletes the category and its items, as one unit. Sale lines keep their item names.
void delete_category(Connection& db, const QString& name);
// The toast that refuses the deletion of a category before any password is asked; empty when it may
// be deleted.
QString category_deletion_refusal(const QString& name);

// The sold quantities of the lines of every item of that name (returned invoices included): on
// `today`, from the first of its month, in all; the revenue is all of them at `price`.
ItemStatistics item_statistics(Connection& db, const QString& name, double price, const QDate& today);

// The new price, cost and picture of one item.
void update_item(Connection& db, qint64 id, double price, double cost, const QString& image_path);
void delete_item(Connection& db, qint64 id);

}  // namespace nuvra
