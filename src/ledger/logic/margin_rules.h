#pragma once

// The margin factor calculator: a stock reconciliation (cost of goods sold = opening stock +
// purchases − closing stock) turned into the share of sales that is gross profit.

#include <QString>
#include <optional>
#include <variant>

namespace nuvra {

class DB;

// The factor a calculation or a manual entry keeps: never below this or above MAX.
inline constexpr double MARGIN_MIN = 0.01;
inline constexpr double MARGIN_MAX = 0.99;

struct MarginCalculation {
    double cogs = 0;          // never below 0
    double gross_profit = 0;  // sales − cogs, unlimited
    double factor = 0;        // gross profit ÷ sales, kept between 0.01 and 0.99
};
enum class MarginRefusal {
    NoSales,     // sales of 0 or less
    Unreadable,  // a field that does not read as a number
};

// The four field texts read with commas removed, an empty field counting as 0.
std::variant<MarginCalculation, MarginRefusal> calc_margin(const QString& sales, const QString& inv_open,
                                                           const QString& purchases,
                                                           const QString& inv_close);
// The result line of a calculation.
QString margin_result_text(const MarginCalculation& calculation);
// The result line of a refusal.
QString margin_refusal_text(MarginRefusal refusal);

// The finance card's label after a save or a manual entry: "0.6400  (64.0%)".
QString saved_margin_label(double factor);

// A manual factor typed in the dialog: none when the text does not read (no commas allowed); a
// number read may still lie outside the range a factor takes (manual_factor_accepted).
std::optional<double> read_manual_factor(const QString& text);
// Strictly between 0 and 1.
bool manual_factor_accepted(double factor);

// What "تحديث من البيانات الفعلية" fills in: the sales and purchases of every day record, the opening
// stock and the current stock value, each as whole digits without separators.
struct MarginFieldTexts {
    QString sales;
    QString inv_open;
    QString purchases;
    QString inv_close;
};
MarginFieldTexts autofill_margin_fields(DB& db, double prev_inv);

}  // namespace nuvra
