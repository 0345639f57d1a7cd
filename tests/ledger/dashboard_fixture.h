#pragma once

// A small shop ledger over two months for the dashboard's tests, today being 2026-03-16:
//
//   fixed costs   rent 310,000 and one salary of 620,000; a bonus of 31,000 in March and a penalty of
//                 6,000 in February, so that a March day costs 961,000 / 31 = 31,000 and a February
//                 day 924,000 / 28 = 33,000 (January: 930,000 / 31 = 30,000)
//   February      archived: sales 2,000,000, purchases 500,000, fixed costs 924,000, withdrawals
//                 300,000, added capital 100,000, net profit 476,000, 20 days, closing stock 800,000,
//                 factor 0.7; day records on the 10th and the 20th
//   March (live)  day records 03-02 (sales 200,000, purchases 50,000, withdrawals 20,000),
//                 03-05 (no sales, purchases 10,000, added capital 5,000), 03-10 (sales 300,000,
//                 purchases 40,000, withdrawals 30,000) and 03-16 (sales 100,000); each stored with
//                 a day profit of 1
//   expenses      variable 7,000 on 02-15, 4,000 on 03-05, 6,000 on 03-16; a purchase of 9,000 on 03-10
//   cash box      a withdrawal of 10,000 on 02-20, a deposit of 50,000 on 03-02, a withdrawal of 80,000
//                 on 03-10
//   stock         250,000 now; opening stock (setting) 300,000; margin factor (setting) 0.6
//
// With the live March records alone: live sales 600,000, cost of goods sold 300,000 + 100,000 −
// 250,000 = 150,000, live margin 0.75.

#include <QString>

#include "core/database.h"
#include "core/settings_keys.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/finance_rules.h"
#include "ledger/logic/ledger_store.h"

namespace nuvra::testing {

enum class Months {
    FebruaryArchivedMarchLive,
    // and January archived with stored sales of 0 (factor 0.5, fixed costs 900,000, withdrawals
    // 50,000, net profit −900,000, closing stock 700,000), a record on 01-15 without sales
    JanuaryArchivedToo,
    // and January not archived, with a record on 01-20 of sales 150,000
    JanuaryLiveToo,
    // February only: March has no record yet
    NoMarchRecords,
};

inline void add_record(DB& db, const char* date, double sales, double purchases, double wd, double add) {
    upsert_day(db, QString::fromUtf8(date), sales, purchases, 0, wd, add, 1.0);
}

inline void add_expense(DB& db, const char* date, const char* type, double amount) {
    db.exec(QStringLiteral("INSERT INTO expenses(date, type, amount, note) VALUES(?, ?, ?, '')"),
            {QString::fromUtf8(date), QString::fromUtf8(type), amount});
}

inline void add_cash_move(DB& db, const char* date, const char* type, double amount) {
    db.exec(QStringLiteral("INSERT INTO cash_box(date, type, amount, note) VALUES(?, ?, ?, '')"),
            {QString::fromUtf8(date), QString::fromUtf8(type), amount});
}

inline void add_adjustment(DB& db, int year, int month, const char* type, double amount) {
    db.exec(
        QStringLiteral(
            "INSERT INTO employee_adjustments(employee, year, month, type, amount) VALUES(?, ?, ?, ?, ?)"),
        {QStringLiteral("سعيد"), year, month, QString::fromUtf8(type), amount});
}

inline void fill_two_months(DB& db, Months months = Months::FebruaryArchivedMarchLive) {
    Transaction transaction(db);
    db.set(settings_key::margin_factor, "0.6");
    db.set(settings_key::prev_inventory, "300000");
    db.set(settings_key::store_name, QStringLiteral("مقهى الورد"));
    db.upsert_fc(RENT_LABEL, 310000);
    db.upsert_fc(QStringLiteral("سعيد"), 620000);
    add_adjustment(db, 2026, 3, "bonus", 31000);
    add_adjustment(db, 2026, 2, "penalty", 6000);
    upsert_inv(db, QStringLiteral("بن"), 25000, 10);

    MonthFigures february;
    february.total_sales = 2000000;
    february.total_purchases = 500000;
    february.total_fixed_costs = 924000;
    february.total_withdrawals = 300000;
    february.total_added_capital = 100000;
    february.net_profit = 476000;
    february.days_recorded = 20;
    february.days_in_month = 28;
    february.inventory_close = 800000;
    february.margin_factor = 0.7;
    archive_month(db, 2026, 2, february);
    add_record(db, "2026-02-10", 100000, 20000, 0, 0);
    add_record(db, "2026-02-20", 150000, 30000, 0, 0);

    if (months == Months::JanuaryArchivedToo) {
        MonthFigures january;
        january.total_sales = 0;
        january.total_purchases = 100000;
        january.total_fixed_costs = 900000;
        january.total_withdrawals = 50000;
        january.net_profit = -900000;
        january.days_in_month = 31;
        january.inventory_close = 700000;
        january.margin_factor = 0.5;
        archive_month(db, 2026, 1, january);
        add_record(db, "2026-01-15", 0, 0, 0, 0);
    }
    if (months == Months::JanuaryLiveToo) {
        add_record(db, "2026-01-20", 150000, 0, 0, 0);
    }
    if (months != Months::NoMarchRecords) {
        add_record(db, "2026-03-02", 200000, 50000, 20000, 0);
        add_record(db, "2026-03-05", 0, 10000, 0, 5000);
        add_record(db, "2026-03-10", 300000, 40000, 30000, 0);
        add_record(db, "2026-03-16", 100000, 0, 0, 0);
    }

    add_expense(db, "2026-02-15", "variable", 7000);
    add_expense(db, "2026-03-05", "variable", 4000);
    add_expense(db, "2026-03-16", "variable", 6000);
    add_expense(db, "2026-03-10", "purchase", 9000);
    add_cash_move(db, "2026-02-20", "withdraw", 10000);
    add_cash_move(db, "2026-03-02", "deposit", 50000);
    add_cash_move(db, "2026-03-10", "withdraw", 80000);
    transaction.commit();
}

}  // namespace nuvra::testing
