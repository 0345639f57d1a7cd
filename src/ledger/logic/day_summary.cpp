#include "ledger/logic/day_summary.h"

#include <QStringList>

#include "core/config.h"
#include "core/database.h"
#include "core/settings_keys.h"
#include "core/textforms.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/finance_rules.h"

namespace nuvra {

namespace {

// rightJustified pads but does not cut, so a figure longer than `width` stays whole and pushes the
// currency to the right.
QString figure(double value, int width) {
    return fmt(value, 0).rightJustified(width, QLatin1Char(' '));
}

// Keeps hour and minute from what follows the last blank: '2026-03-05 14:07:33' gives '14:07'. A
// text without a blank has no time part and gives an empty string.
QString note_time(const QString& created_at) {
    const qsizetype blank = created_at.lastIndexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : created_at.mid(blank + 1).left(5);
}

}  // namespace

QString day_summary_text(const DaySummary& summary) {
    const QString separator(38, QChar(0x2550));
    const QString thin(38, QChar(0x2500));
    const double cash =
        summary.sales + summary.added_capital - summary.purchases - summary.withdrawals - summary.variable;
    const bool gain = !summary.day_profit || *summary.day_profit >= 0;
    const QString profit = summary.day_profit ? fmt(*summary.day_profit, 0) : NO_NUMBER;

    QStringList lines;
    lines << separator;
    lines << QStringLiteral("  ") + summary.store;
    lines << QStringLiteral("  ملخص يوم: ") + ltr_isolated(summary.date);
    lines << separator;
    lines << QString();
    lines << QStringLiteral("  المبيعات:          ") + figure(summary.sales, 15) + MONEY_SUFFIX;
    lines << QStringLiteral("  المشتريات:         ") + figure(summary.purchases, 15) + MONEY_SUFFIX;
    lines << QStringLiteral("  السحوبات:          ") + figure(summary.withdrawals, 15) + MONEY_SUFFIX;
    lines << QStringLiteral("  رأس مال مضاف:      ") + figure(summary.added_capital, 15) + MONEY_SUFFIX;
    lines << QString();
    lines << thin;
    lines << QStringLiteral("  الكاش:             ") + figure(cash, 15) + MONEY_SUFFIX;
    lines << QStringLiteral("  نقطة التعادل:      ") + figure(summary.break_even, 15) + MONEY_SUFFIX;
    lines << QStringLiteral("  ") + (gain ? QStringLiteral("✅") : QStringLiteral("🔴")) +
                 QStringLiteral(" ربح / خسارة اليوم: ") + profit.rightJustified(12, QLatin1Char(' ')) +
                 MONEY_SUFFIX;
    lines << separator;
    if (summary.notes && !summary.notes->empty()) {
        lines << QStringLiteral("  سجل السحوبات:");
        for (const WithdrawalNote& note : *summary.notes) {
            lines << QStringLiteral("  ") + money_text(note.amount) + QStringLiteral(" — ") + note.note +
                         QLatin1Char(' ') + note_time(note.created_at);
        }
        lines << separator;
    }
    lines << QStringLiteral("  تم الإصدار: ") +
                 ltr_isolated(summary.issued.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    return lines.join(QLatin1Char('\n'));
}

std::optional<DaySummary> read_day_summary(Connection& db, const QString& date, double margin_factor,
                                           const QDateTime& now) {
    const std::optional<DayRecord> record = find_day(db, date);
    if (!record) {
        return std::nullopt;
    }
    DaySummary summary;
    summary.store = read_setting(db, settings_key::store_name).value_or(QString());
    if (summary.store.isEmpty()) {
        summary.store = APP_NAME;
    }
    summary.date = date;
    summary.sales = record->sales;
    summary.purchases = record->purchases;
    summary.withdrawals = record->withdrawals;
    summary.added_capital = record->added_capital;
    summary.day_profit = record->day_profit;
    summary.break_even = margin_factor > 0 ? _fcd(db, now.date(), date) / margin_factor : 0;
    try {
        summary.variable = variable_expenses(db, date).total;
    } catch (const DbError&) {
        summary.variable = 0;
    }
    try {
        std::vector<WithdrawalNote> notes;
        for (const Row& row : db.query(QStringLiteral("SELECT amount, note, created_at FROM withdrawal_notes "
                                                      "WHERE date = ? ORDER BY created_at"),
                                       {date})) {
            notes.push_back({row.real(QStringLiteral("amount")), row.text(QStringLiteral("note")),
                             row.text(QStringLiteral("created_at"))});
        }
        summary.notes = std::move(notes);
    } catch (const DbError&) {
        summary.notes = std::nullopt;
    }
    summary.issued = now;
    return summary;
}

}  // namespace nuvra
