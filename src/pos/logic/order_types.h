#pragma once

#include <QString>

namespace nuvra {

// The order types written into each invoice: dine-in hall (the default) and takeaway.
inline const QString ORDER_HALL = QStringLiteral("صالة");
inline const QString ORDER_TAKEAWAY = QStringLiteral("سفري");

}  // namespace nuvra
