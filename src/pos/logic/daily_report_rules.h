#pragma once

// The cashier's daily report without widgets or database: the day's figures, the texts of the
// hidden day fields, the per-user blocks and the 40-column text report.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/records.h"
#include "pos/logic/sale_service.h"

namespace nuvra {

// The margin factor the daily report works with when the setting has no row, is empty or does not
// read as a number; a stored 0 stays 0.
inline constexpr double REPORT_DEFAULT_MARGIN = 0.688;
double report_margin(const std::optional<QString>& stored);

// The whole part of a figure as text, without separators: "1500" for 1500.9, "-20" for -20.5.
QString integer_part_text(double value);

// What the cashier's four hidden day fields hold for a day's record: the whole parts of its sales,
// purchases, withdrawals and added capital, '' for a figure of 0 or without a record.
struct DayFieldTexts {
    QString sales;
    QString purchases;
    QString withdrawals;
    QString added_capital;
};
DayFieldTexts day_field_texts(const std::optional<DayRecord>& record);

// The day's recorded money: purchase expenses (Ep), variable expenses (Ev) and withdrawal notes (Nw).
struct DayExpenses {
    double purchases = 0;
    double variable = 0;
    double withdrawal_notes = 0;
};

// The figures the report dialog opens with.
struct DayOpening {
    double sales = 0;          // S, from the day's record
    double added_capital = 0;  // A0, from the day's record
    DayExpenses expenses;      // Ep, Ev, Nw
    double purchases = 0;      // P0: Ep when above 0, else the record's purchases
    double withdrawals = 0;    // W0: the record's withdrawals
    double margin = 0;
    double fcd = 0;

    double cash() const;    // S + A0 - P0 - W0 - Ev
    double profit() const;  // S × margin - fcd
};
DayOpening day_opening(const std::optional<DayRecord>& record, const DayExpenses& expenses, double margin,
                       double fcd);

// The drawer's cash once an entry has been recorded: S + A0 - Ep - Nw - Ev.
double summary_cash(double sales, double added_capital, const DayExpenses& expenses);

// The time of a recorded entry, HH:MM: the part of created_at after its last blank, cut to five
// characters; empty when created_at is empty or has no blank.
QString entry_time(const QString& created_at);

// One recorded withdrawal note or expense.
struct LoggedEntry {
    QString type;  // 'purchase' or 'variable' for an expense, empty for a withdrawal note
    double amount = 0;
    QString note;
    QString created_at;
};

// One user's share of the day's invoices.
struct UserBlock {
    QString user;
    QString role_label;  // "مدير" or "كاشير"
    double sales = 0;
    int invoices = 0;
    std::vector<std::pair<QString, double>> returned;  // (time, amount)
};

inline const QString UNKNOWN_USER = QStringLiteral("غير محدد");

// The blocks of the entries' users in the order first met. `seller` names the user of an invoice by
// its id ('' when unknown, and it may throw: either is "غير محدد"); `is_admin` tells a user's role
// (a throw counts as not admin). A returned entry goes to its user's returned list, any other adds
// its net and one invoice.
std::vector<UserBlock> user_blocks(const std::vector<InvoiceEntry>& entries,
                                   const std::function<QString(qint64)>& seller,
                                   const std::function<bool(const QString&)>& is_admin);

// Everything the text report prints.
struct DailyReportData {
    QString shop;  // the store name, or the program's name when that is empty
    QString date;
    double sales = 0;        // S
    double purchases = 0;    // P
    double withdrawals = 0;  // W
    double added = 0;        // A
    double variable = 0;     // Ev
    double day_profit = 0;
    std::vector<LoggedEntry> withdrawal_notes;  // oldest first
    std::vector<LoggedEntry> expenses;          // both kinds, oldest first
    std::vector<UserBlock> users;
};

// The report as 40-column lines joined by LF, ending with a rule and an empty line.
QString daily_report_text(const DailyReportData& data);

}  // namespace nuvra
