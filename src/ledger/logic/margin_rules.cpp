/*
 * Turns four typed stock figures into a margin factor and words the outcome for display.
 * calc_margin yields either figures or a refusal, and each alternative has its own text function.
 * autofill_margin_fields supplies texts for the same four inputs, reading the database without
 * changing it.
 */
#include "ledger/logic/margin_rules.h"

#include <algorithm>

#include "core/database.h"
#include "core/textforms.h"
#include "ledger/logic/goal_rules.h"
#include "ledger/logic/ledger_store.h"

namespace nuvra {

std::variant<MarginCalculation, MarginRefusal> calc_margin(const QString& sales, const QString& inv_open,
                                                           const QString& purchases,
                                                           const QString& inv_close) {
    const NumberReading how{.remove_commas = true, .empty_is_zero = true, .money = true};
    const std::optional<double> s = read_number(sales, how);
    const std::optional<double> open = read_number(inv_open, how);
    const std::optional<double> bought = read_number(purchases, how);
    const std::optional<double> close = read_number(inv_close, how);
    // Tested before the sales check, so an unreadable field wins even when sales are 0. An empty
    // sales field reads as 0 and ends as NoSales.
    if (!s || !open || !bought || !close) {
        return MarginRefusal::Unreadable;
    }
    if (*s <= 0) {
        return MarginRefusal::NoSales;
    }
    MarginCalculation result;
    result.cogs = std::max(0.0, *open + *bought - *close);
    result.gross_profit = *s - result.cogs;
    // Sales 1000, opening 500, purchases 600 and closing 740 give cogs 360, gross profit 640 and
    // factor 0.64. With cogs 1200 the gross profit stays -200 while the factor stops at 0.01.
    result.factor = std::clamp(result.gross_profit / *s, MARGIN_MIN, MARGIN_MAX);
    return result;
}

QString margin_result_text(const MarginCalculation& calculation) {
    return QStringLiteral("كلفة البضاعة المباعة: ") + money_text(calculation.cogs) +
           QStringLiteral("  |  الربح الإجمالي: ") + money_text(calculation.gross_profit) +
           QStringLiteral("  |  المعامل المحتسب: ") + saved_margin_label(calculation.factor);
}

QString margin_refusal_text(MarginRefusal refusal) {
    return refusal == MarginRefusal::NoSales ? QStringLiteral(" أدخل قيمة المبيعات")
                                             : QStringLiteral(" تحقق من صحة الأرقام المدخلة");
}

QString saved_margin_label(double factor) {
    return fmt(factor, 4) + QStringLiteral("  (") + fmt(factor * 100, 1) + QStringLiteral("%)");
}

std::optional<double> read_manual_factor(const QString& text) {
    return read_number(text);
}

bool manual_factor_accepted(double factor) {
    return factor > 0 && factor < 1;
}

MarginFieldTexts autofill_margin_fields(DB& db, double prev_inv) {
    // An aggregate without GROUP BY yields one row even over an empty table, so the optional is
    // dereferenced unchecked; COALESCE turns the NULL sum into 0.
    const std::optional<Row> totals = db.query_one(
        QStringLiteral("SELECT COALESCE(SUM(sales), 0) AS sales, COALESCE(SUM(purchases), 0) AS purchases "
                       "FROM daily_records"));
    return {whole_digits(totals->real(QStringLiteral("sales"))), whole_digits(prev_inv),
            whole_digits(totals->real(QStringLiteral("purchases"))), whole_digits(inv_total(db))};
}

}  // namespace nuvra
