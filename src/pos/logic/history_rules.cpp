/*
 * Works out what the history shows of the day's entries and which lines a reprint gets. The day's
 * total and the invoice count both ask is_returned, so they agree on what counts as a return. A
 * reprint prefers the stored lines; without them the items text is taken apart and its quantities
 * go through read_whole_number, which gives no value on bad input instead of throwing.
 */
#include "pos/logic/history_rules.h"

#include <cmath>
#include <limits>

#include "core/textforms.h"
#include "pos/logic/receipt_layout.h"

namespace nuvra {

namespace {

const QString PART_SEPARATOR = QStringLiteral("، ");
const QChar TIMES = QChar(0x00D7);

}  // namespace

bool is_returned(const InvoiceEntry& entry) {
    return entry.returned || entry.net < 0;
}

QString history_number_text(int k) {
    return QStringLiteral("#") + invoice_number_text(k);
}

std::optional<int> read_whole_number(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < trimmed.size() && (trimmed[at] == QLatin1Char('+') || trimmed[at] == QLatin1Char('-'))) {
        negative = trimmed[at] == QLatin1Char('-');
        ++at;
    }
    if (at == trimmed.size()) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (; at < trimmed.size(); ++at) {
        const int digit = trimmed[at].digitValue();
        if (digit < 0 || trimmed[at].isSurrogate()) {
            return std::nullopt;
        }
        value = value * 10 + digit;
        // Checked after each digit, so a long input cannot overflow qint64. The bound is one above
        // int's maximum because 2147483648 is still valid behind a minus; the check after the loop
        // refuses it without one.
        if (value > qint64(std::numeric_limits<int>::max()) + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::vector<CartLine> reprint_lines(const InvoiceEntry& entry) {
    if (!entry.lines.empty()) {
        return entry.lines;
    }
    // A returned entry can have a negative net, while the rebuilt prices stay positive.
    const double amount = std::abs(entry.net);
    std::vector<CartLine> lines;
    for (const QString& piece : entry.items_txt.split(PART_SEPARATOR)) {
        const QString part = piece.trimmed();
        const qsizetype times = part.lastIndexOf(TIMES);
        if (times >= 0) {
            const int qty = read_whole_number(part.mid(times + 1)).value_or(1);
            // With a net of 10000, a part ending in ×3 becomes 3 at 3333. A part ending in ×0
            // keeps its quantity 0 and gets the price 10000.
            const double price = std::trunc(amount / (qty < 1 ? 1 : qty));
            lines.push_back({part.left(times).trimmed(), price, qty});
        } else if (!part.isEmpty()) {
            lines.push_back({part, amount, 1});
        }
    }
    return lines;
}

QString history_total_text(const std::vector<InvoiceEntry>& entries) {
    double total = 0;
    for (const InvoiceEntry& entry : entries) {
        if (entry.net > 0 && !is_returned(entry)) {
            total += entry.net;
        }
    }
    return money_text(total);
}

QString history_count_text(const std::vector<InvoiceEntry>& entries) {
    qsizetype returned = 0;
    for (const InvoiceEntry& entry : entries) {
        returned += is_returned(entry) ? 1 : 0;
    }
    QString text = QStringLiteral("(%1 فاتورة").arg(entries.size());
    if (returned > 0) {
        text += QStringLiteral("  •  %1 مُرجَعة").arg(returned);
    }
    return text + QStringLiteral(")");
}

}  // namespace nuvra
