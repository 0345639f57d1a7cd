#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace nuvra {

class Connection;

// One sellable item on the cashier's grid.
struct GridItem {
    QString name;
    double price = 0;
    QString image_path;  // '' for none
};

// The items of one category, in display order.
struct GridGroup {
    QString category;
    std::vector<GridItem> items;
};

// What the grid is drawn from: the groups in display order and the stored colours of the categories
// that have one.
struct GridCatalogue {
    std::vector<GridGroup> groups;
    QHash<QString, QString> colors;
};

// Chip colours and card price colours for categories without a stored colour, by position.
inline const std::array<QString, 9> CHIP_COLORS = {
    QStringLiteral("#D97706"), QStringLiteral("#059669"), QStringLiteral("#2563EB"),
    QStringLiteral("#7C3AED"), QStringLiteral("#DC2626"), QStringLiteral("#0891B2"),
    QStringLiteral("#B45309"), QStringLiteral("#0E7490"), QStringLiteral("#9333EA"),
};
inline const std::array<QString, 7> PRICE_COLORS = {
    QStringLiteral("#D97706"), QStringLiteral("#059669"), QStringLiteral("#2563EB"),
    QStringLiteral("#7C3AED"), QStringLiteral("#DC2626"), QStringLiteral("#0891B2"),
    QStringLiteral("#B45309"),
};

// Every item priced above 0, grouped by its category (blanks around it removed, 'عام' when blank),
// ordered by the category's sort order (999 without a category row), then by item name; groups in
// the order their first item is met. Without catalogue tables the catalogue is empty.
GridCatalogue load_grid_catalogue(Connection& db);

// The category names of the groups, in order.
QStringList group_names(const std::vector<GridGroup>& groups);

// The groups the grid shows for a chosen category: all of them for '' , else that one alone (none
// when no item has that category).
std::vector<GridGroup> groups_for(const std::vector<GridGroup>& groups, const QString& active_cat);

// The chips after "الكل": the first nine categories in row 1, the 10th to the 20th in row 2; later
// categories get none.
struct ChipRows {
    QStringList row1;
    QStringList row2;
};
inline constexpr int CHIPS_ROW1 = 9;
inline constexpr int CHIPS_ROW2 = 11;
ChipRows chip_rows(const QStringList& categories);

// A chip's colour: the stored one, else the chip palette at its position among the categories.
QString chip_color(const QString& category, int position, const QHash<QString, QString>& colors);
// A card's price colour: the stored one, else the card palette at the group's place among the
// groups drawn.
QString price_color(const QString& category, int group_position, const QHash<QString, QString>& colors);

// Where each card goes on the five-column grid: the cards of all groups run on when `run_on`, else
// every group starts a row of its own.
inline constexpr int GRID_COLUMNS = 5;
struct CardPlace {
    int group = 0;
    int item = 0;
    int row = 0;
    int column = 0;
};
std::vector<CardPlace> card_places(const std::vector<GridGroup>& groups, bool run_on);

// The picture's stand-in on a card: the first two characters of the name.
QString card_initials(const QString& name);

// Whether a press and its release make a tap: moved less than 15 px each way, within 0.4 s.
bool is_tap(int dx, int dy, qint64 elapsed_ms);

}  // namespace nuvra
