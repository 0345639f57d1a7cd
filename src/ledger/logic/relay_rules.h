#pragma once

#include <QTime>
#include <optional>

namespace nuvra {

// Whether closing should offer to relay today's cashier sales: there are sales, the day record
// does not hold them yet, and it is 18:00 or later.
bool needs_relay_reminder(double cashier_sales, std::optional<double> recorded_sales, const QTime& now);

}  // namespace nuvra
