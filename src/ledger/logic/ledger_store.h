#pragma once

// The ledger's stock, month archive and note, over a connection. Each operation commits at once, or
// joins an open Transaction.

#include <QString>
#include <optional>

#include "core/database.h"

namespace nuvra {

// The figures of an archived month.
struct MonthFigures {
    double total_sales = 0;
    double total_purchases = 0;
    double total_invoices = 0;
    double total_fixed_costs = 0;
    double total_withdrawals = 0;
    double total_added_capital = 0;
    double net_profit = 0;
    double avg_daily_sales = 0;
    int days_recorded = 0;
    int days_in_month = 0;
    double inventory_open = 0;
    double inventory_close = 0;
    double inventory_diff = 0;
    double margin_factor = 0;
    QString notes;
};

// Stock.
Rows get_inv(Connection& db);
void upsert_inv(Connection& db, const QString& name, double price, double qty);
void del_inv(Connection& db, const QString& name);
double inv_total(Connection& db);

// Month archive.
void archive_month(Connection& db, int y, int m, const MonthFigures& s);
Rows get_archives(Connection& db);
std::optional<Row> get_archive(Connection& db, int y, int m);

// The note.
QString get_notes(Connection& db);
void save_notes(Connection& db, const QString& txt);

}  // namespace nuvra
