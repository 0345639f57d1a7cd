#pragma once

// The daily report's reads and writes. Every function takes the day it works on ('YYYY-MM-DD'),
// which the dialog fixes when it opens; recorded entries take `at` as their time of recording.

#include <QDateTime>
#include <QString>
#include <vector>

#include "ledger/logic/day_records.h"
#include "pos/logic/daily_report_rules.h"
#include "pos/logic/sale_service.h"

namespace nuvra {

class Connection;
class DB;

// What the cashier's hidden day fields hold for the day's record.
DayFieldTexts read_day_field_texts(Connection& db, const QString& date);

// Ep, Ev and Nw of the day.
DayExpenses read_day_expenses(Connection& db, const QString& date);
// The margin factor as the daily report reads the setting.
double read_report_margin(DB& db);
// The figures the dialog opens with: the day's record, its expenses, the margin and the day's fixed cost.
DayOpening read_day_opening(DB& db, const QString& date);

// One withdrawal note: (date, amount, the reason trimmed).
void add_withdrawal_note(Connection& db, const QString& date, double amount, const QString& note,
                         const QDateTime& at);
// A purchase and a variable expense, each only when its amount is above 0, in one transaction.
void add_expenses(Connection& db, const QString& date, double purchase, const QString& purchase_note,
                  double variable, const QString& variable_note, const QDateTime& at);
// A move out of and one into the cash box, each only when its amount is above 0, in one transaction.
void add_cash_box_moves(Connection& db, const QString& date, double withdrawal,
                        const QString& withdrawal_note, double deposit, const QString& deposit_note,
                        const QDateTime& at);

// The day's recorded entries for the logs, newest first.
struct DayLogs {
    std::vector<LoggedEntry> purchases;
    std::vector<LoggedEntry> withdrawal_notes;
    std::vector<LoggedEntry> variable;
};
DayLogs read_day_logs(Connection& db, const QString& date);

// What the dialog carries to a relay or a save: its hidden purchases field, the withdrawals and the
// additions, as read.
struct CarriedFigures {
    double purchases = 0;
    double withdrawals = 0;
    double added = 0;
};

// The day's record as the relay wrote it.
struct RelayedDay {
    double sales = 0;
    double purchases = 0;
    int invoices = 0;
    double withdrawals = 0;
    double added = 0;
    double variable = 0;
    double day_profit = 0;
};

// The relay: the whole record of the day with the sales S read at opening, the purchase expenses
// (or the carried purchases when there are none), the carried withdrawals and additions, the invoice
// count given and the day profit S × margin - fcd by the margin read now.
RelayedDay relay_day_report(DB& db, const QString& date, double sales, const CarriedFigures& carried,
                            int invoice_count);

// What the dialog held when it opened: the day's record (zeros without one), the purchase expenses Ep
// and its carried fields as read.
struct EntriesOpening {
    DayRecordFigures record;
    double purchase_expenses = 0;
    CarriedFigures carried;
};
EntriesOpening read_entries_opening(Connection& db, const QString& date, const CarriedFigures& carried);

// "حفظ الإدخالات": the day's record with its stored sales, invoice count and day profit, the purchase
// expenses (or the carried purchases when there are none), the carried withdrawals and additions. A
// figure the dialog holds as it opened keeps what another writer stored since.
void save_day_entries(DB& db, const QString& date, const EntriesOpening& opening,
                      const CarriedFigures& carried);

// The text report of a relayed day: the shop's name, the day's notes and expenses oldest first, and
// one block per user of the entries, sellers found by invoice id.
QString read_daily_report_text(DB& db, const QString& date, const RelayedDay& day,
                               const std::vector<InvoiceEntry>& entries);

}  // namespace nuvra
