#pragma once

// The stock page's texts and number forms, and the stock items it adds.

#include <QString>
#include <optional>

namespace nuvra {

class Connection;

// A text and the theme colour role it is shown in.
struct ShownText {
    QString text;
    QString colour;  // a theme role: "text2", "text3", "blue_light", "green_light", "red_light"
    bool operator==(const ShownText&) const = default;
};

// The stock value: "1,250 د.ع".
QString stock_value_text(double total);
// The difference line against the opening stock: "الفارق: +1,000 د.ع" in green_light from 0 up, else
// "الفارق: -1,000 د.ع" in red_light.
ShownText stock_difference(double total, double opening);
// The table's figure cells: the unit price and the value without decimals, the quantity with one; "—"
// in text3 for a figure that is not above 0.
ShownText stock_price_cell(double price);
ShownText stock_quantity_cell(double quantity);
ShownText stock_value_cell(double value);

// A stored price or quantity as its field shows it, without loss ("1250.75", "2.5", "3").
QString stock_field_text(double value);

// The two fields read as numbers (empty counts 0, no thousands separators); none when either does not read.
struct StockFigures {
    double price = 0;
    double quantity = 0;
};
std::optional<StockFigures> read_stock_fields(const QString& price, const QString& quantity);

// One stock row's price and quantity, none when there is no row of that name.
std::optional<StockFigures> find_stock_item(Connection& db, const QString& name);

// Adds a stock item with price and quantity 0; an item of that name stays as it is. True when added.
bool add_stock_item(Connection& db, const QString& name);

}  // namespace nuvra
