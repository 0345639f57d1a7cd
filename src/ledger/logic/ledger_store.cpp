#include "ledger/logic/ledger_store.h"

#include "core/config.h"
#include "core/database.h"

namespace nuvra {

namespace {

const QString NOW_SQL = QStringLiteral("datetime('now','localtime')");

const QString ARCHIVE_COLUMNS = QStringLiteral(
    "id, year, month, month_name, total_sales, total_purchases, total_invoices, total_fixed_costs, "
    "total_withdrawals, total_added_capital, net_profit, avg_daily_sales, days_recorded, days_in_month, "
    "inventory_open, inventory_close, inventory_diff, margin_factor, archived_at, notes");

}  // namespace

// ---- stock ----

Rows get_inv(Connection& db) {
    return db.query(
        QStringLiteral("SELECT id, name, unit_price, quantity, total_value, updated_at FROM inventory "
                       "ORDER BY name"));
}

void upsert_inv(Connection& db, const QString& name, double price, double qty) {
    db.exec(QStringLiteral(
                "INSERT INTO inventory(name, unit_price, quantity, total_value, updated_at) "
                "VALUES(?, ?, ?, ?, %1) ON CONFLICT(name) DO UPDATE SET unit_price = excluded.unit_price, "
                "quantity = excluded.quantity, total_value = excluded.total_value, "
                "updated_at = excluded.updated_at")
                .arg(NOW_SQL),
            {name, price, qty, price * qty});
}

void del_inv(Connection& db, const QString& name) {
    db.exec(QStringLiteral("DELETE FROM inventory WHERE name = ?"), {name});
}

double inv_total(Connection& db) {
    return db.scalar(QStringLiteral("SELECT COALESCE(SUM(total_value), 0.0) AS total FROM inventory"))
        .toDouble();
}

// ---- month archive ----

void archive_month(Connection& db, int y, int m, const MonthFigures& s) {
    const QString month_name = MONTHS_AR.value(m, QString::number(m));
    db.exec(
        QStringLiteral(
            "INSERT INTO month_archive(year, month, month_name, total_sales, total_purchases, "
            "total_invoices, "
            "total_fixed_costs, total_withdrawals, total_added_capital, net_profit, avg_daily_sales, "
            "days_recorded, days_in_month, inventory_open, inventory_close, inventory_diff, margin_factor, "
            "notes, "
            "archived_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, %1) "
            "ON CONFLICT(year, month) DO UPDATE SET total_sales = excluded.total_sales, "
            "total_purchases = excluded.total_purchases, total_invoices = excluded.total_invoices, "
            "total_fixed_costs = excluded.total_fixed_costs, total_withdrawals = excluded.total_withdrawals, "
            "total_added_capital = excluded.total_added_capital, net_profit = excluded.net_profit, "
            "avg_daily_sales = excluded.avg_daily_sales, days_recorded = excluded.days_recorded, "
            "days_in_month = excluded.days_in_month, inventory_open = excluded.inventory_open, "
            "inventory_close = excluded.inventory_close, inventory_diff = excluded.inventory_diff, "
            "margin_factor = excluded.margin_factor, notes = excluded.notes, archived_at = "
            "excluded.archived_at")
            .arg(NOW_SQL),
        {y, m, month_name, s.total_sales, s.total_purchases, s.total_invoices, s.total_fixed_costs,
         s.total_withdrawals, s.total_added_capital, s.net_profit, s.avg_daily_sales, s.days_recorded,
         s.days_in_month, s.inventory_open, s.inventory_close, s.inventory_diff, s.margin_factor, s.notes});
}

Rows get_archives(Connection& db) {
    return db.query(
        QStringLiteral("SELECT %1 FROM month_archive ORDER BY year DESC, month DESC").arg(ARCHIVE_COLUMNS));
}

std::optional<Row> get_archive(Connection& db, int y, int m) {
    return db.query_one(
        QStringLiteral("SELECT %1 FROM month_archive WHERE year = ? AND month = ?").arg(ARCHIVE_COLUMNS),
        {y, m});
}

// ---- the note ----

QString get_notes(Connection& db) {
    return db.scalar(QStringLiteral("SELECT content FROM notes ORDER BY id LIMIT 1")).toString();
}

void save_notes(Connection& db, const QString& txt) {
    Transaction transaction(db);
    const QVariant first = db.scalar(QStringLiteral("SELECT id FROM notes ORDER BY id LIMIT 1"));
    if (first.isValid()) {
        db.exec(QStringLiteral("UPDATE notes SET content = ?, updated_at = %1 WHERE id = ?").arg(NOW_SQL),
                {txt, first});
    } else {
        db.exec(QStringLiteral("INSERT INTO notes(content) VALUES(?)"), {txt});
    }
    transaction.commit();
}

}  // namespace nuvra
