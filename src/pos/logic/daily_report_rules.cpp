/*
 * Turns figures already read for one day into the values and texts the daily report shows.
 * day_opening settles which purchases and withdrawals count, and the cash and profit of its result
 * derive from that choice. user_blocks groups the invoices by user through two callbacks, which is
 * where outside lookups and their failures come in. Its blocks go into DailyReportData, from which
 * daily_report_text builds the finished text. No state is kept between calls.
 */
#include "pos/logic/daily_report_rules.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/config.h"
#include "core/textforms.h"
#include "pos/logic/history_rules.h"

namespace nuvra {

namespace {

QString rule(QChar c) {
    return QString(40, c);
}

QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

}  // namespace

double report_margin(const std::optional<QString>& stored) {
    if (!stored) {
        return REPORT_DEFAULT_MARGIN;
    }
    return read_number(*stored).value_or(REPORT_DEFAULT_MARGIN);
}

QString integer_part_text(double value) {
    // Adding 0 turns the -0 of a small negative fraction into 0.
    return whole_number_text(std::trunc(value) + 0.0);
}

DayFieldTexts day_field_texts(const std::optional<DayRecord>& record) {
    // The test for 0 comes before the cut to whole numbers, so 0 gives an empty text while 0.4
    // gives "0".
    const auto text = [](double figure) { return figure == 0 ? QString() : integer_part_text(figure); };
    if (!record) {
        return {};
    }
    return {text(record->sales), text(record->purchases), text(record->withdrawals),
            text(record->added_capital)};
}

// Subtracts the purchases and withdrawals chosen by day_opening; expenses.withdrawal_notes takes
// no part. Sales 1000, added 200, purchases 300, withdrawals 100 and variable 50 give 750.
double DayOpening::cash() const {
    return sales + added_capital - purchases - withdrawals - expenses.variable;
}

double DayOpening::profit() const {
    return sales * margin - fcd;
}

DayOpening day_opening(const std::optional<DayRecord>& record, const DayExpenses& expenses, double margin,
                       double fcd) {
    DayOpening opening;
    const DayRecord day = record.value_or(DayRecord{});
    opening.sales = day.sales;
    opening.added_capital = day.added_capital;
    opening.expenses = expenses;
    // Recorded purchase expenses replace the record's purchases and are not added to them: the
    // relay stores those same expenses in the record, so a sum would count them twice. Expenses of
    // 120 beside a record of 300 give 120; without expenses the 300 stands.
    opening.purchases = expenses.purchases > 0 ? expenses.purchases : day.purchases;
    opening.withdrawals = day.withdrawals;
    opening.margin = margin;
    opening.fcd = fcd;
    return opening;
}

// Works from recorded entries alone, without falling back to the day's record. With record
// purchases of 300 and no purchase expenses, DayOpening::cash subtracts 300 and this subtracts 0.
double summary_cash(double sales, double added_capital, const DayExpenses& expenses) {
    return sales + added_capital - expenses.purchases - expenses.withdrawal_notes - expenses.variable;
}

QString entry_time(const QString& created_at) {
    const qsizetype blank = created_at.lastIndexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : created_at.mid(blank + 1).left(5);
}

std::vector<UserBlock> user_blocks(const std::vector<InvoiceEntry>& entries,
                                   const std::function<QString(qint64)>& seller,
                                   const std::function<bool(const QString&)>& is_admin) {
    std::vector<UserBlock> blocks;
    for (const InvoiceEntry& entry : entries) {
        QString user;
        // A failed lookup costs only the name: the invoice still counts, in the one block that all
        // invoices without a known seller share.
        try {
            user = seller(entry.id);
        } catch (...) {
            user.clear();
        }
        if (user.isEmpty()) {
            user = UNKNOWN_USER;
        }
        // A linear search over the vector keeps the blocks in the order first met, and is_admin
        // runs once per user, when the block is created.
        auto block = std::find_if(blocks.begin(), blocks.end(),
                                  [&user](const UserBlock& known) { return known.user == user; });
        if (block == blocks.end()) {
            bool admin = false;
            try {
                admin = is_admin(user);
            } catch (...) {
                admin = false;
            }
            blocks.push_back({user, admin ? QStringLiteral("مدير") : QStringLiteral("كاشير"), 0, 0, {}});
            // push_back may move the vector's storage and invalidates the end iterator, so the
            // position of the new block is taken afresh.
            block = blocks.end() - 1;
        }
        if (is_returned(entry)) {
            // A return leaves sales and the invoice count alone. Nets of 100 and 50 plus a return
            // of -30 give sales 150, 2 invoices and a returned amount of 30.
            block->returned.emplace_back(entry.time, std::abs(entry.net));
        } else {
            block->sales += entry.net;
            block->invoices += 1;
        }
    }
    return blocks;
}

QString daily_report_text(const DailyReportData& data) {
    QStringList lines;
    lines << rule(QLatin1Char('='));
    lines << blanks(2) + (data.shop.isEmpty() ? APP_NAME : data.shop);
    lines << QStringLiteral("  التقرير اليومي  —  ") + ltr_isolated(data.date);
    lines << rule(QLatin1Char('='));
    // The blanks make up for the label's length: a nine-character label takes 8 and a
    // ten-character one 7, so these three amounts all start after 19 characters.
    lines << QStringLiteral("  المبيعات:") + blanks(8) + money_text(data.sales);
    lines << QStringLiteral("  المشتريات:") + blanks(7) + money_text(data.purchases);
    lines << QStringLiteral("  السحوبات:") + blanks(8) + money_text(data.withdrawals);
    if (data.variable > 0) {
        lines << QStringLiteral("  م. متغيرة:") + blanks(6) + money_text(data.variable);
    }
    lines << rule(QChar(0x2500));
    // Uses the day's withdrawals figure; the withdrawal notes listed below are printed but not
    // summed into it. The profit, in contrast, is printed as handed in.
    const double cash = data.sales + data.added - data.purchases - data.withdrawals - data.variable;
    lines << QStringLiteral("  الكاش:") + blanks(11) + money_text(cash);
    lines << QStringLiteral("  الربح التقديري:") + blanks(2) + money_text(data.day_profit);

    if (!data.withdrawal_notes.empty()) {
        lines << rule(QChar(0x2500)) << QStringLiteral("  سجل السحوبات:");
        for (const LoggedEntry& note : data.withdrawal_notes) {
            lines << blanks(2) + money_text(note.amount) + QStringLiteral(" — ") + note.note +
                         QLatin1Char(' ') + entry_time(note.created_at);
        }
    }
    if (!data.expenses.empty()) {
        lines << rule(QChar(0x2500)) << QStringLiteral("  سجل المصاريف:");
        for (const LoggedEntry& expense : data.expenses) {
            const QString label = expense.type == QStringLiteral("purchase") ? QStringLiteral("مشتريات")
                                                                             : QStringLiteral("متغيرة");
            lines << QStringLiteral("  [") + label + QStringLiteral("] ") + money_text(expense.amount) +
                         QStringLiteral(" — ") + expense.note + QLatin1Char(' ') +
                         entry_time(expense.created_at);
        }
    }
    if (!data.users.empty()) {
        lines << rule(QChar(0x2500)) << QStringLiteral("  تفاصيل الموظفين:");
        for (const UserBlock& block : data.users) {
            lines << blanks(2) + block.user + QStringLiteral(" (") + block.role_label + QStringLiteral(")");
            lines << QStringLiteral("    المبيعات: ") + money_text(block.sales) +
                         QStringLiteral(" (%1 فاتورة)").arg(block.invoices);
            for (size_t k = 0; k < block.returned.size(); ++k) {
                const auto& [time, amount] = block.returned[k];
                // arg() fills only its own literal, before the time is joined on, so a percent
                // sign in the time could not be taken for a placeholder.
                lines << QStringLiteral("    مُرجَعة %1: [").arg(k + 1) + time + QStringLiteral("] ") +
                             money_text(amount);
            }
            lines << QString();
        }
    }
    // join puts LF only between elements, so the empty last element is what ends the closing rule
    // with a line break.
    lines << rule(QLatin1Char('=')) << QString();
    return lines.join(QLatin1Char('\n'));
}

}  // namespace nuvra
