#pragma once

// What the invoice history shows and reprints of today's invoice entries, without widgets.

#include <QString>
#include <optional>
#include <vector>

#include "pos/logic/cart.h"
#include "pos/logic/sale_service.h"

namespace nuvra {

// Whether the entry's invoice has been returned (also one whose net was 0).
bool is_returned(const InvoiceEntry& entry);

// "#007": the number of the k-th entry of the day, counted from 1.
QString history_number_text(int k);

// The lines a reprint prints: the entry's stored lines, else lines rebuilt from its items text. The
// text is split at "، "; a part holding "×" gives (the name before the last "×", the whole part of the
// absolute net over the quantity, the quantity after it read as a whole number or 1 when it is not
// one; a quantity below 1 divides by 1); any other part gives (the part, the absolute net, 1). Empty
// when nothing results, and the entry cannot be reprinted.
std::vector<CartLine> reprint_lines(const InvoiceEntry& entry);

// A whole number as typed: blanks around it, an optional sign and decimal digits of any script; none
// for anything else (a fraction, an exponent, an empty text, a number beyond int).
std::optional<int> read_whole_number(const QString& text);

// The day's total of the entries not returned: "12,500 د.ع".
QString history_total_text(const std::vector<InvoiceEntry>& entries);
// "(3 فاتورة)", or "(3 فاتورة  •  1 مُرجَعة)" once entries are returned.
QString history_count_text(const std::vector<InvoiceEntry>& entries);

}  // namespace nuvra
