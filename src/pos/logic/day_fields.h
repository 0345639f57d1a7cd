#pragma once

#include <QString>

namespace nuvra {

// A figure of the cashier's hidden day fields: commas removed; 0 when empty or unreadable.
double cashier_sales_from_field(const QString& text);

}  // namespace nuvra
