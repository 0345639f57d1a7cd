/*
 * Reads and writes one day's money: the expenses, withdrawal_notes and cash_box tables and the
 * day's record, with the arithmetic left mostly to the report rules. The date text is the key
 * throughout, so callers must pass the same form everywhere. Recording an entry inserts a row
 * without touching the day's record; relay_day_report and save_day_entries are what write that.
 * The relay comes before the text report, which prints the RelayedDay it returns. A save needs the
 * EntriesOpening taken when the dialog opened, to tell edited figures from untouched ones.
 */
#include "pos/logic/daily_report_store.h"

#include <QDate>

#include "core/database.h"
#include "core/settings_keys.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/finance_rules.h"
#include "pos/logic/return_service.h"

namespace nuvra {

namespace {

// The fixed-width form makes text order equal time order, which the ORDER BY created_at queries
// rely on, and its blank is where entry_time splits. Fractions of a second are dropped, so entries
// can share a stamp.
QString stamp(const QDateTime& at) {
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDate day_of(const QString& date) {
    return QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
}

double fcd_of(Connection& db, const QString& date) {
    return _fcd(db, day_of(date), date);
}

// with_type must be false for rows of withdrawal_notes, whose queries select no type column; those
// entries get an empty type.
std::vector<LoggedEntry> logged(const Rows& rows, bool with_type) {
    std::vector<LoggedEntry> entries;
    entries.reserve(rows.size());
    for (const Row& row : rows) {
        entries.push_back({with_type ? row.text(QStringLiteral("type")) : QString(),
                           row.real(QStringLiteral("amount")), row.text(QStringLiteral("note")),
                           row.text(QStringLiteral("created_at"))});
    }
    return entries;
}

}  // namespace

DayFieldTexts read_day_field_texts(Connection& db, const QString& date) {
    return day_field_texts(find_day(db, date));
}

DayExpenses read_day_expenses(Connection& db, const QString& date) {
    // An aggregate without GROUP BY yields one row even for a day without expenses, which is why
    // the result is used without a check. Each CASE gives NULL for the other type and SUM skips
    // it; COALESCE turns a sum over nothing into 0. Purchases of 100 and 50 with a variable 40
    // give 150 and 40.
    const std::optional<Row> sums = db.query_one(
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN type = 'purchase' THEN amount END), 0) AS purchases, "
                       "COALESCE(SUM(CASE WHEN type = 'variable' THEN amount END), 0) AS variable "
                       "FROM expenses WHERE date = ?"),
        {date});
    DayExpenses expenses;
    expenses.purchases = sums->real(QStringLiteral("purchases"));
    expenses.variable = sums->real(QStringLiteral("variable"));
    expenses.withdrawal_notes =
        db.scalar(
              QStringLiteral("SELECT COALESCE(SUM(amount), 0) AS total FROM withdrawal_notes WHERE date = ?"),
              {date})
            .toDouble();
    return expenses;
}

double read_report_margin(DB& db) {
    return report_margin(db.get(settings_key::margin_factor));
}

DayOpening read_day_opening(DB& db, const QString& date) {
    return day_opening(find_day(db, date), read_day_expenses(db, date), read_report_margin(db),
                       fcd_of(db, date));
}

void add_withdrawal_note(Connection& db, const QString& date, double amount, const QString& note,
                         const QDateTime& at) {
    db.exec(QStringLiteral("INSERT INTO withdrawal_notes(date, amount, note, created_at) VALUES(?, ?, ?, ?)"),
            {date, amount, note.trimmed(), stamp(at)});
}

void add_expenses(Connection& db, const QString& date, double purchase, const QString& purchase_note,
                  double variable, const QString& variable_note, const QDateTime& at) {
    // The commit is reached only after both inserts, so a throw from the second leaves the first
    // uncommitted as well.
    Transaction transaction(db);
    const QString sql =
        QStringLiteral("INSERT INTO expenses(date, type, amount, note, created_at) VALUES(?, ?, ?, ?, ?)");
    if (purchase > 0) {
        db.exec(sql, {date, QStringLiteral("purchase"), purchase, purchase_note.trimmed(), stamp(at)});
    }
    if (variable > 0) {
        // Both rows carry the same stamp when both are written, so queries over the two kinds need
        // the id to order them.
        db.exec(sql, {date, QStringLiteral("variable"), variable, variable_note.trimmed(), stamp(at)});
    }
    transaction.commit();
}

// The day's figures computed here never read cash_box, so these moves change neither its cash nor
// its profit.
void add_cash_box_moves(Connection& db, const QString& date, double withdrawal,
                        const QString& withdrawal_note, double deposit, const QString& deposit_note,
                        const QDateTime& at) {
    Transaction transaction(db);
    const QString sql =
        QStringLiteral("INSERT INTO cash_box(date, type, amount, note, created_at) VALUES(?, ?, ?, ?, ?)");
    if (withdrawal > 0) {
        db.exec(sql, {date, QStringLiteral("withdraw"), withdrawal, withdrawal_note.trimmed(), stamp(at)});
    }
    if (deposit > 0) {
        db.exec(sql, {date, QStringLiteral("deposit"), deposit, deposit_note.trimmed(), stamp(at)});
    }
    transaction.commit();
}

DayLogs read_day_logs(Connection& db, const QString& date) {
    // One statement serves both kinds of expense through its second placeholder. The id settles
    // the order of entries recorded within the same second.
    const QString expenses = QStringLiteral(
        "SELECT type, amount, note, created_at FROM expenses WHERE date = ? AND type = ? "
        "ORDER BY created_at DESC, id DESC");
    DayLogs logs;
    logs.purchases = logged(db.query(expenses, {date, QStringLiteral("purchase")}), true);
    logs.withdrawal_notes =
        logged(db.query(QStringLiteral("SELECT amount, note, created_at FROM withdrawal_notes WHERE date = ? "
                                       "ORDER BY created_at DESC, id DESC"),
                        {date}),
               false);
    logs.variable = logged(db.query(expenses, {date, QStringLiteral("variable")}), true);
    return logs;
}

RelayedDay relay_day_report(DB& db, const QString& date, double sales, const CarriedFigures& carried,
                            int invoice_count) {
    const DayExpenses expenses = read_day_expenses(db, date);
    RelayedDay day;
    day.sales = sales;
    // Follows the rule of day_opening, except that the fallback is the dialog's carried figure and
    // not the stored record.
    day.purchases = expenses.purchases > 0 ? expenses.purchases : carried.purchases;
    day.invoices = invoice_count;
    day.withdrawals = carried.withdrawals;
    day.added = carried.added;
    day.variable = expenses.variable;
    // Sales of 1000 at a margin of 0.688 with a fixed cost of 200 give 488. Purchases and variable
    // expenses do not enter the profit.
    day.day_profit = sales * read_report_margin(db) - fcd_of(db, date);
    // The variable expenses are not handed to the record; they travel in the returned value only,
    // for the text report.
    upsert_day(db, date, day.sales, day.purchases, day.invoices, day.withdrawals, day.added, day.day_profit);
    return day;
}

EntriesOpening read_entries_opening(Connection& db, const QString& date, const CarriedFigures& carried) {
    return {day_record_figures(find_day(db, date)), read_day_expenses(db, date).purchases, carried};
}

void save_day_entries(DB& db, const QString& date, const EntriesOpening& opening,
                      const CarriedFigures& carried) {
    const auto purchases_of = [](double purchase_expenses, double carried_purchases) {
        return purchase_expenses > 0 ? purchase_expenses : carried_purchases;
    };
    Transaction transaction(db);
    const double opened_purchases = purchases_of(opening.purchase_expenses, opening.carried.purchases);
    // Read again inside the transaction, so an expense recorded since the dialog opened counts. If
    // it opened with no expenses and 300 carried, and 120 has been recorded since, the purchases
    // go from 300 to 120 and count as changed.
    const double purchases = purchases_of(read_day_expenses(db, date).purchases, carried.purchases);
    // The baseline for spotting edits is what the dialog showed, not the raw record. With expenses
    // of 120 over a record of 300, both the baseline and the new figure are 120, so purchases
    // nobody touched do not look edited. Sales are the same in both and so never count as an edit.
    const DayRecordFigures filled{opening.record.sales, opened_purchases, opening.carried.withdrawals,
                                  opening.carried.added};
    write_day_edit(
        db, date,
        {opening.record, filled, {opening.record.sales, purchases, carried.withdrawals, carried.added}},
        [](const DayRecordFigures&, const std::optional<DayRecord>& now) {
            // Keeps the profit stored at the time of writing, or none when the day has no record;
            // editing the entries does not recompute it.
            return now ? now->day_profit : std::nullopt;
        });
    transaction.commit();
}

QString read_daily_report_text(DB& db, const QString& date, const RelayedDay& day,
                               const std::vector<InvoiceEntry>& entries) {
    DailyReportData data;
    // An empty name is left as it is here; daily_report_text puts the program's name in its place.
    data.shop = db.get(settings_key::store_name, QString());
    data.date = date;
    data.sales = day.sales;
    data.purchases = day.purchases;
    data.withdrawals = day.withdrawals;
    data.added = day.added;
    data.variable = day.variable;
    data.day_profit = day.day_profit;
    // Oldest first, the reverse of read_day_logs, with the id again deciding between equal stamps.
    data.withdrawal_notes =
        logged(db.query(QStringLiteral("SELECT amount, note, created_at FROM withdrawal_notes WHERE date = ? "
                                       "ORDER BY created_at, id"),
                        {date}),
               false);
    data.expenses = logged(db.query(QStringLiteral("SELECT type, amount, note, created_at FROM expenses "
                                                   "WHERE date = ? ORDER BY created_at, id"),
                                    {date}),
                           true);
    // Both callbacks may throw: user_blocks catches it, and the invoice falls to the unknown user
    // or the user to the cashier label. When several users rows share a name, the lowest id
    // decides the role.
    data.users = user_blocks(
        entries, [&db](qint64 id) { return seller_of(db, id); },
        [&db](const QString& user) {
            return db.scalar(QStringLiteral("SELECT role FROM users WHERE username = ? ORDER BY id LIMIT 1"),
                             {user})
                       .toString() == QStringLiteral("admin");
        });
    return daily_report_text(data);
}

}  // namespace nuvra
