#pragma once

#include <QDate>
#include <QTime>
#include <optional>

namespace nuvra {

// Whether closing should offer to relay today's cashier sales: there are sales, the day record
// does not hold them yet, and it is 18:00 or later.
bool needs_relay_reminder(double cashier_sales, std::optional<double> recorded_sales, const QTime& now);

// The day the midnight check relays: the date it last saw, when today is another date (later or
// earlier); none while the date stands. However many days passed, only that one day is relayed.
std::optional<QDate> relay_date(QDate last_seen, QDate today);

}  // namespace nuvra
