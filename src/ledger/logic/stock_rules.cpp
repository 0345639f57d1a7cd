/*
 * Turns stock figures into display texts with a colour role, reads the typed fields back into
 * numbers, and looks up or adds rows of the inventory table. The three table cells share
 * figure_cell, which alone chooses between the dash and the number. No state is kept here; the two
 * database functions work on the connection they are given.
 */
#include "ledger/logic/stock_rules.h"

#include "core/database.h"
#include "core/textforms.h"
#include "ledger/logic/day_entry.h"

namespace nuvra {

namespace {

// Written as a negated comparison so that a value that is not a number also gets the dash, like
// zero and negatives.
ShownText figure_cell(double value, int decimals, const QString& colour) {
    if (!(value > 0)) {
        return {NO_NUMBER, QStringLiteral("text3")};
    }
    return {fmt(value, decimals), colour};
}

}  // namespace

QString stock_value_text(double total) {
    return money_text(total);
}

// The plus is put in by hand, while a minus comes with the number. Equal amounts count as a gain;
// a total of 4,000 against 5,000 gives -1,000 in red.
ShownText stock_difference(double total, double opening) {
    const double difference = total - opening;
    const bool gain = difference >= 0;
    return {QStringLiteral("الفارق: ") + (gain ? QStringLiteral("+") : QString()) + money_text(difference),
            gain ? QStringLiteral("green_light") : QStringLiteral("red_light")};
}

ShownText stock_price_cell(double price) {
    return figure_cell(price, 0, QStringLiteral("text2"));
}

ShownText stock_quantity_cell(double quantity) {
    return figure_cell(quantity, 1, QStringLiteral("text2"));
}

ShownText stock_value_cell(double value) {
    return figure_cell(value, 0, QStringLiteral("blue_light"));
}

QString stock_field_text(double value) {
    return figure_field_text(value);
}

std::optional<StockFigures> read_stock_fields(const QString& price, const QString& quantity) {
    const NumberReading typed{.remove_commas = false, .empty_is_zero = true};
    const std::optional<double> p =
        read_number(price, {.remove_commas = false, .empty_is_zero = true, .money = true});
    const std::optional<double> q = read_number(quantity, typed);
    // One unreadable field discards both, so a caller never gets half a pair.
    if (!p || !q) {
        return std::nullopt;
    }
    return StockFigures{*p, *q};
}

std::optional<StockFigures> find_stock_item(Connection& db, const QString& name) {
    const std::optional<Row> row =
        db.query_one(QStringLiteral("SELECT unit_price, quantity FROM inventory WHERE name = ?"), {name});
    // A row whose figures are 0 is still found; none means only that the name is missing.
    if (!row) {
        return std::nullopt;
    }
    return StockFigures{row->real(QStringLiteral("unit_price")), row->real(QStringLiteral("quantity"))};
}

bool add_stock_item(Connection& db, const QString& name) {
    // On a name already present the insert changes no row, so the count is 0 and the result false.
    // The conflict clause needs a unique index on name.
    return db.exec(QStringLiteral("INSERT INTO inventory(name, unit_price, quantity, total_value) "
                                  "VALUES(?, 0.0, 0.0, 0.0) ON CONFLICT(name) DO NOTHING"),
                   {name}) > 0;
}

}  // namespace nuvra
