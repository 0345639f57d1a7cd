#include "ledger/logic/relay_rules.h"

namespace nuvra {

bool needs_relay_reminder(double cashier_sales, std::optional<double> recorded_sales, const QTime& now) {
    return cashier_sales > 0 && (!recorded_sales || *recorded_sales <= 0) && now.hour() >= 18;
}

}  // namespace nuvra
