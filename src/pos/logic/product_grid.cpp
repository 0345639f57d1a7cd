/*
 * Turns the item and category tables into the groups, colours, chips and card positions of the
 * cashier's product grid, and decides whether a press counts as a tap. load_grid_catalogue does
 * the database reading; the other functions work on its result or on plain values and keep no
 * state. The group order it sets carries through group_names, groups_for and card_places, so chips
 * and cards follow the same sequence.
 */
#include "pos/logic/product_grid.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "core/database.h"
#include "pos/logic/catalogue_store.h"

namespace nuvra {

GridCatalogue load_grid_catalogue(Connection& db) {
    GridCatalogue catalogue;
    if (!db.table_exists(QStringLiteral("items"))) {
        return catalogue;
    }
    const bool has_categories = db.table_exists(QStringLiteral("item_categories"));
    // The subquery takes the category row with the lowest id, so two rows of one name cannot list
    // an item twice as a join would. A null sort order also falls back to 999.
    const QString sort_order =
        has_categories ? QStringLiteral(
                             "COALESCE((SELECT c.sort_order FROM item_categories c WHERE c.name = i.category "
                             "ORDER BY c.id LIMIT 1), 999)")
                       : QStringLiteral("999");
    const Rows rows =
        db.query(QStringLiteral("SELECT i.name AS name, i.category AS category, i.price AS price, "
                                "COALESCE(i.image_path, '') AS image_path, %1 AS cat_order "
                                "FROM items i WHERE i.price > 0 ORDER BY cat_order, i.name, i.id")
                     .arg(sort_order));
    for (const Row& row : rows) {
        QString category = row.text(QStringLiteral("category")).trimmed();
        if (category.isEmpty()) {
            category = DEFAULT_CATEGORY;
        }
        GridItem item{row.text(QStringLiteral("name")), row.real(QStringLiteral("price")),
                      row.text(QStringLiteral("image_path"))};
        // Categories that share a sort order interleave by item name, so the matching group need
        // not be the last one. With A and B both at 999, items a (A), b (B), c (A) send the third
        // row back to the first group.
        auto group = std::find_if(catalogue.groups.begin(), catalogue.groups.end(),
                                  [&](const GridGroup& g) { return g.category == category; });
        if (group == catalogue.groups.end()) {
            catalogue.groups.push_back({category, {}});
            // push_back may reallocate the vector and invalidate group, so it is taken afresh.
            group = std::prev(catalogue.groups.end());
        }
        group->items.push_back(std::move(item));
    }
    if (has_categories) {
        try {
            // Insertion replaces an earlier entry, so among rows of one name the highest id with a
            // colour wins.
            for (const Row& row :
                 db.query(QStringLiteral("SELECT name, color FROM item_categories ORDER BY id"))) {
                const QString color = row.text(QStringLiteral("color"));
                if (!color.isEmpty()) {
                    catalogue.colors.insert(row.text(QStringLiteral("name")), color);
                }
            }
        } catch (const DbError&) {
            // Categories that cannot be read give no colours; the grid still shows.
            catalogue.colors.clear();
        }
    }
    return catalogue;
}

QStringList group_names(const std::vector<GridGroup>& groups) {
    QStringList names;
    for (const GridGroup& group : groups) {
        names << group.category;
    }
    return names;
}

std::vector<GridGroup> groups_for(const std::vector<GridGroup>& groups, const QString& active_cat) {
    if (active_cat.isEmpty()) {
        return groups;
    }
    for (const GridGroup& group : groups) {
        if (group.category == active_cat) {
            return {group};
        }
    }
    return {};
}

ChipRows chip_rows(const QStringList& categories) {
    // mid stops at the end of the list: 12 categories give rows of 9 and 3.
    return {categories.mid(0, CHIPS_ROW1), categories.mid(CHIPS_ROW1, CHIPS_ROW2)};
}

QString chip_color(const QString& category, int position, const QHash<QString, QString>& colors) {
    // Positions count from 0 and wrap round the palette: position 9 takes the first of the 9
    // colours again.
    return colors.value(category, CHIP_COLORS[static_cast<size_t>(position) % CHIP_COLORS.size()]);
}

QString price_color(const QString& category, int group_position, const QHash<QString, QString>& colors) {
    return colors.value(category, PRICE_COLORS[static_cast<size_t>(group_position) % PRICE_COLORS.size()]);
}

std::vector<CardPlace> card_places(const std::vector<GridGroup>& groups, bool run_on) {
    std::vector<CardPlace> places;
    int row = 0;
    int column = 0;
    for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
        // A column of 0 means the current row is still empty, so a group of exactly five leaves no
        // blank row behind it. Groups of 7 and 2 put the second group's first card at row 2,
        // column 0.
        if (!run_on && column != 0) {
            ++row;
            column = 0;
        }
        for (int i = 0; i < static_cast<int>(groups[static_cast<size_t>(g)].items.size()); ++i) {
            places.push_back({g, i, row, column});
            if (++column == GRID_COLUMNS) {
                column = 0;
                ++row;
            }
        }
    }
    return places;
}

QString card_initials(const QString& name) {
    // Two characters, not two UTF-16 units: a character beyond U+FFFF is not cut in half.
    qsizetype end = 0;
    for (int taken = 0; taken < 2 && end < name.size(); ++taken) {
        // A high surrogate at the very end of the name has no partner and counts as one unit.
        end += name.at(end).isHighSurrogate() && end + 1 < name.size() ? 2 : 1;
    }
    return name.left(end);
}

bool is_tap(int dx, int dy, qint64 elapsed_ms) {
    // The limits are exclusive: 14 px passes and 15 px does not, in either direction.
    return std::abs(dx) < 15 && std::abs(dy) < 15 && elapsed_ms < 400;
}

}  // namespace nuvra
