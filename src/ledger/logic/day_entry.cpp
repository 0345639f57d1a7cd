/*
 * Moves a day's five figures between the entry fields and the database. read_day_fields and
 * figure_field_text convert between text and numbers, read_day_panel loads a day, and save_day
 * writes the record and the manual expense row in one transaction. The variable figure is a total
 * over several expense rows, so saving it means working out the manual row's share.
 */
#include "ledger/logic/day_entry.h"

#include "core/database.h"
#include "core/textforms.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/finance_rules.h"

namespace nuvra {

std::optional<DayFigures> read_day_fields(const QString& sales, const QString& purchases,
                                          const QString& withdrawals, const QString& added_capital,
                                          const QString& variable) {
    const NumberReading how{.remove_commas = false, .empty_is_zero = true, .money = true};
    const std::optional<double> s = read_number(sales, how);
    const std::optional<double> p = read_number(purchases, how);
    const std::optional<double> w = read_number(withdrawals, how);
    const std::optional<double> a = read_number(added_capital, how);
    const std::optional<double> v = read_number(variable, how);
    // One unreadable field rejects the whole set, so a partly read day cannot reach the save.
    if (!s || !p || !w || !a || !v) {
        return std::nullopt;
    }
    return DayFigures{*s, *p, *w, *a, *v};
}

QString figure_field_text(double value) {
    // Negative zero equals 0 too and so is shown without a sign.
    if (value == 0) {
        return QStringLiteral("0");
    }
    QString text = real_text(value);
    if (text.endsWith(QStringLiteral(".0"))) {
        text.chop(2);
    }
    return text;
}

DayPanel read_day_panel(Connection& db, const QString& date) {
    DayPanel panel;
    const std::optional<DayRecord> record = find_day(db, date);
    // Without a record the expenses are not read and the figures stay at 0.
    if (!record) {
        return panel;
    }
    panel.has_record = true;
    panel.figures = {record->sales, record->purchases, record->withdrawals, record->added_capital,
                     variable_expenses(db, date).total};
    return panel;
}

void save_day(Connection& db, const QString& date, const DayFigures& figures, double margin_factor,
              QDate today) {
    // The profit follows from the sales being saved, not from those still stored. It may be none,
    // which is stored as null.
    const std::optional<double> dp = writer_day_profit(db, today, margin_factor, figures.sales, date);
    Transaction transaction(db);
    upsert_day_keeping_invoices(db, date, figures.sales, figures.purchases, figures.withdrawals,
                                figures.added_capital, dp);
    const VariableExpenses stored = variable_expenses(db, date);
    if (figures.variable != stored.total) {
        // The manual row takes what the other rows leave over. With others at 40 and a field of
        // 130 it becomes 90; with a field of 30 it would be -10, so the row is deleted and the
        // day's total stays 40.
        const double manual = figures.variable - stored.others;
        if (manual > 0 && stored.manual_id) {
            db.exec(QStringLiteral("UPDATE expenses SET amount = ? WHERE id = ?"),
                    {manual, *stored.manual_id});
        } else if (manual > 0) {
            // The note is what variable_expenses later recognises the manual row by, so it must be
            // this exact constant.
            db.exec(
                QStringLiteral("INSERT INTO expenses(date, type, amount, note) VALUES(?, 'variable', ?, ?)"),
                {date, manual, MANUAL_EXPENSE_NOTE});
        } else if (stored.manual_id) {
            db.exec(QStringLiteral("DELETE FROM expenses WHERE id = ?"), {*stored.manual_id});
        }
    }
    transaction.commit();
}

}  // namespace nuvra
