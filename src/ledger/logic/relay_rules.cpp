/*
 * Two stateless checks on values the caller passes in: one for the closing reminder, one for a
 * change of date.
 */
#include "ledger/logic/relay_rules.h"

namespace nuvra {

bool needs_relay_reminder(double cashier_sales, std::optional<double> recorded_sales, const QTime& now) {
    return cashier_sales > 0 && (!recorded_sales || *recorded_sales <= 0) && now.hour() >= 18;
}

std::optional<QDate> relay_date(QDate last_seen, QDate today) {
    if (last_seen == today) {
        return std::nullopt;
    }
    return last_seen;
}

}  // namespace nuvra
