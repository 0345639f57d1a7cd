/*
 * Reads a day figure with read_number and turns a failed reading into 0.
 */
#include "pos/logic/day_fields.h"

#include "core/textforms.h"

namespace nuvra {

double cashier_sales_from_field(const QString& text) {
    return read_number(text, {true, true}).value_or(0.0);
}

}  // namespace nuvra
