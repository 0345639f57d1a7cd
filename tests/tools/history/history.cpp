/*
 * Builds a database file holding a plausible shop ledger whose figures agree with each other
 * across tables. The core tables are created first, then a single connection fills them through
 * small prepared-statement wrappers. One seeded random generator feeds the draws, so their order
 * is part of the result. Data flows one way: monthly staff figures give each month's daily fixed
 * cost, invoices and cash moves give the day records, and day records add up to the monthly
 * archive. The sections therefore have to stay in this order.
 */
#include "history.h"

#include <sqlite3.h>
#include <QFile>
#include <QStringList>
#include <cmath>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/config.h"
#include "core/database.h"
#include "core/json.h"
#include "core/settings_keys.h"
#include "core/textforms.h"
#include "ledger/logic/finance_rules.h"

namespace nuvra::history {

namespace {

// A prepared statement bound by position and stepped once per row.
class Insert {
public:
    // If preparing fails, stmt_ stays null, so throwing here leaves no statement behind even
    // though the destructor will not run.
    Insert(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
    }
    ~Insert() { sqlite3_finalize(stmt_); }
    // A copy would hold the same statement handle, and both destructors would finalize it.
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    Insert& text(int i, const QString& value) { return bytes(i, value.toUtf8()); }
    // Positions count from 1. SQLITE_TRANSIENT makes SQLite copy the bytes during the call, which
    // text() depends on: its UTF-8 array is a temporary that is gone before run() steps the
    // statement.
    Insert& bytes(int i, const QByteArray& value) {
        sqlite3_bind_text(stmt_, i, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& real(int i, double value) {
        sqlite3_bind_double(stmt_, i, value);
        return *this;
    }
    Insert& integer(int i, qint64 value) {
        sqlite3_bind_int64(stmt_, i, value);
        return *this;
    }
    Insert& null(int i) {
        sqlite3_bind_null(stmt_, i);
        return *this;
    }
    // Executes one row and returns its rowid. The reset makes the statement ready for the next row
    // but keeps the bound values, so a position that is not bound again carries the previous row's
    // value into the next one.
    qint64 run() {
        if (sqlite3_step(stmt_) != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
        sqlite3_reset(stmt_);
        return sqlite3_last_insert_rowid(db_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Holds the texts of an item already encoded, so that the invoice loop only appends and binds
// bytes instead of building JSON for each sold line.
struct MenuItem {
    QString name;
    double price;
    double cost;
    QByteArray utf8;              // the name
    // Indexed directly by quantity, which leaves index 0 empty.
    QByteArray json_line[4];      // the stored cart line for quantities 1 to 3
    QByteArray readable_line[4];  // "name×qty"
};

std::vector<MenuItem> menu() {
    const char* names[] = {
        "قهوة عربية",  "قهوة تركية",  "إسبريسو",     "كابتشينو", "لاتيه", "موكا",       "شاي",   "شاي أخضر",
        "عصير برتقال", "عصير ليمون",  "عصير مانجو",  "ميلك شيك", "ماء",   "مشروب غازي", "كعكة",  "كرواسون",
        "سندويش جبن",  "سندويش دجاج", "بيتزا صغيرة", "سلطة",     "بطاطا", "حلوى اليوم", "كنافة", "بقلاوة",
        "آيس كريم",    "فطيرة",       "معجنات",      "شوربة",    "برغر",  "فلافل"};
    std::vector<MenuItem> items;
    int step = 0;
    for (const char* name : names) {
        // Spreads the prices over 1000 to 8000 in steps of 250. Since 7 and 29 share no factor,
        // the first 29 items get different prices: step 1 gives 2750, and step 5 gives 35 % 29 =
        // 6, so 2500. The thirtieth item is back at 1000.
        const double price = 1000.0 + 250.0 * (step * 7 % 29);
        // The cost is 35% of the price, rounded down to a multiple of 50: 2750 gives 962.5, which
        // becomes 950.
        MenuItem item{QString::fromUtf8(name), price, std::floor(price * 0.35 / 50) * 50, {}, {}, {}};
        item.utf8 = item.name.toUtf8();
        for (int qty = 1; qty <= 3; ++qty) {
            item.json_line[qty] = to_json(Json::array({item.name, price, qty})).toUtf8();
            item.readable_line[qty] = (item.name + QChar(0x00D7) + QString::number(qty)).toUtf8();
        }
        items.push_back(std::move(item));
        ++step;
    }
    return items;
}

const QByteArray HALL = QStringLiteral("صالة").toUtf8();
const QByteArray TAKEAWAY = QStringLiteral("سفري").toUtf8();

const char* EMPLOYEES[] = {"أحمد", "مريم", "علي", "زينب", "حسن", "نور", "يوسف", "سارة"};

QString iso(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

Counts make_history(const QString& path, const Options& options) {
    if (!options.end.isValid() || options.years < 1) {
        throw std::runtime_error("the history needs an end date and at least one year");
    }
    if (QFile::exists(path)) {
        throw std::runtime_error("the history file exists already");
    }
    // Both ends are included, hence the extra day: one year ending 2026-03-16 starts on 2025-03-17
    // and has 365 days.
    const QDate start = options.end.addYears(-options.years).addDays(1);
    const double margin_factor = 0.35;
    {
        // This handle is closed before the filling connection opens, so the tables exist by then
        // and the two do not compete for the file's lock.
        DB schema(path);  // the core tables
        schema.close();
    }
    Connection connection(path);
    sqlite3* db = connection.handle();
    connection.exec_script(QStringLiteral("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY;"));
    // Takes the write lock at once. With one transaction around the whole fill, SQLite does not
    // have to commit after each row.
    connection.exec_script(QStringLiteral("BEGIN IMMEDIATE;"));
    Counts counts;
    {  // every statement is finalized before the commit

        std::mt19937 random(20260316u);  // a fixed start value: the same file every time
        // Both bounds are included, so between(0, 2) == 0 is true one time in three. Each call
        // advances the shared generator: adding, removing or moving one changes the values drawn
        // after it, and with them the generated file.
        const auto between = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };

        // Settings and users.
        Insert setting(db, "INSERT INTO settings(key, value) VALUES(?, ?)");
        // The margin is written from the same variable that the day profits and archive rows use,
        // and the previous inventory equals the archive's opening and closing stock. Change them
        // together.
        const std::pair<SettingKey, QString> settings[] = {
            {settings_key::store_name, QStringLiteral("مقهى الندى")},
            {settings_key::setup_done, QStringLiteral("true")},
            {settings_key::margin_factor, real_text(margin_factor)},
            {settings_key::prev_inventory, QStringLiteral("4500000")},
            {settings_key::monthly_goal, QStringLiteral("150000000")},
        };
        for (const auto& [key, value] : settings) {
            setting.text(1, key.text()).text(2, value).run();
        }
        Insert user(db, "INSERT INTO users(username, display_name, password_hash, role) VALUES(?, ?, ?, ?)");
        user.text(1, ADMIN_USER)
            .text(2, QStringLiteral("المدير"))
            .text(3, sha256(ADMIN_PASSWORD))
            .text(4, QStringLiteral("admin"))
            .run();
        // The username has to match the 'cashier' literal in the invoice statement below, which
        // credits the invoices to this user.
        user.text(1, QStringLiteral("cashier"))
            .text(2, QStringLiteral("الكاشير"))
            .text(3, sha256(ADMIN_PASSWORD))
            .text(4, QStringLiteral("cashier"))
            .run();

        // Fixed costs: the rent and eight salaries.
        Insert fixed(db, "INSERT INTO fixed_costs(label, value) VALUES(?, ?)");
        // Kept after the inserts because each month's fixed cost is computed from the same list.
        std::vector<FixedCost> costs = {{RENT_LABEL, 1500000}};
        for (int e = 0; e < 8; ++e) {
            // Salaries run from 500,000 to 850,000. The label is the employee's name, spelled as
            // in the adjustment and sales rows.
            costs.push_back({QString::fromUtf8(EMPLOYEES[e]), 500000.0 + 50000.0 * e});
        }
        for (const FixedCost& cost : costs) {
            fixed.text(1, cost.label).real(2, cost.value).run();
        }

        // Stock: 150 items.
        Insert stock(db, "INSERT INTO inventory(name, unit_price, quantity, total_value) VALUES(?, ?, ?, ?)");
        for (int i = 1; i <= 150; ++i) {
            const double price = 250.0 * between(2, 80);
            const double quantity = between(0, 60);
            // The number is padded to three digits (7 becomes 007), so the names sort in numeric
            // order as text. The stored total is the product of the two values just bound.
            stock.text(1, QStringLiteral("مادة مخزون %1").arg(i, 3, 10, QLatin1Char('0')))
                .real(2, price)
                .real(3, quantity)
                .real(4, price * quantity)
                .run();
        }

        // Employees' monthly figures, and each month's daily fixed cost from them.
        Insert adjustment(
            db,
            "INSERT INTO employee_adjustments(employee, year, month, type, amount, reason, created_at) "
            "VALUES(?, ?, ?, ?, ?, ?, ?)");
        Insert employee_sales(db,
                              "INSERT INTO employee_sales(employee, year, month, sales) VALUES(?, ?, ?, ?)");
        // Keyed by year and month. It must be complete before the day loop, which reads it with
        // operator[]: a missing month would silently come out as a fixed cost of 0.
        std::map<std::pair<int, int>, double> fcd_of_month;
        // Starts on the first of the start month, so a partly covered month gets its figures too:
        // 2025-03-17 to 2026-03-16 touches 13 months. Day 1 also exists in each month, so
        // addMonths never has to shorten the date.
        for (QDate month(start.year(), start.month(), 1); month <= options.end; month = month.addMonths(1)) {
            double bonuses = 0;
            double penalties = 0;
            for (int e = 0; e < 8; ++e) {
                const QString name = QString::fromUtf8(EMPLOYEES[e]);
                employee_sales.text(1, name)
                    .integer(2, month.year())
                    .integer(3, month.month())
                    .real(4, 1000.0 * between(5000, 20000))
                    .run();
                // Each employee gets one adjustment a month, either a bonus or a penalty. The
                // amount is positive in both cases, and the type column tells them apart.
                const bool bonus = between(0, 1) == 0;
                const double amount = 5000.0 * between(1, 10);
                (bonus ? bonuses : penalties) += amount;
                adjustment.text(1, name)
                    .integer(2, month.year())
                    .integer(3, month.month())
                    .text(4, bonus ? QStringLiteral("bonus") : QStringLiteral("penalty"))
                    .real(5, amount)
                    .text(6, bonus ? QStringLiteral("مكافأة أداء") : QStringLiteral("تأخير"))
                    .text(7, iso(month.addDays(between(0, month.daysInMonth() - 1))) +
                                 QStringLiteral(" 12:00:00"))
                    .run();
            }
            // The month's own bonuses and penalties enter the total before it is spread over the
            // calendar days, so the daily figure differs from month to month.
            fcd_of_month[{month.year(), month.month()}] =
                daily_fixed_cost(fixed_cost_totals(costs, bonuses, penalties).total, month.daysInMonth());
        }

        // Days, their invoices and sold lines, expenses, cash-box moves and withdrawal notes.
        const std::vector<MenuItem> items = menu();
        Insert invoice(
            db,
            "INSERT INTO invoices(inv_date, inv_time, items_txt, net, discount, username, items_json, "
            "returned, order_type, created_at) VALUES(?, ?, ?, ?, ?, 'cashier', ?, ?, ?, ?)");
        Insert line(
            db,
            "INSERT INTO sale_items(item_name, qty, unit_price, unit_cost, sale_date, invoice_id, item_uid) "
            "VALUES(?, ?, ?, ?, ?, ?, '')");
        Insert expense(db,
                       "INSERT INTO expenses(date, type, amount, note, created_at) VALUES(?, ?, ?, ?, ?)");
        Insert cash(db, "INSERT INTO cash_box(date, type, amount, note, created_at) VALUES(?, ?, ?, ?, ?)");
        Insert note(db, "INSERT INTO withdrawal_notes(date, amount, note, created_at) VALUES(?, ?, ?, ?)");
        Insert day_record(
            db,
            "INSERT INTO daily_records(date, year, month, day, sales, purchases, invoices, withdrawals, "
            "added_capital, day_profit, updated_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Running totals of one month's day records, from which the archive row is written after
        // the day loop.
        struct MonthSum {
            double sales = 0, purchases = 0, invoices = 0, withdrawals = 0, added = 0, profit = 0;
            int days = 0;
        };
        std::map<std::pair<int, int>, MonthSum> months;
        const QString end_text = iso(options.end);
        // At 200 invoices a day the spread is 20, giving 180 to 220. The lower limit of 1 keeps
        // small shops varying as well: 5 a day gives 4 to 6.
        const int spread = std::max(1, options.invoices_per_day / 10);
        for (QDate day = start; day <= options.end; day = day.addDays(1)) {
            const QString date = iso(day);
            const int invoices = options.invoices_per_day + between(-spread, spread);
            double sales = 0;
            int seconds = 8 * 3600;
            const QByteArray date_bytes = date.toUtf8();
            for (int n = 0; n < invoices; ++n) {
                // Invoices follow each other by one to four minutes from 08:00. Even 220 invoices
                // at the longest gap end at 22:40; a much larger count passes midnight, where the
                // hour wraps to 00 while the date stays that of the day.
                seconds += between(60, 240);
                char time[16];
                std::snprintf(time, sizeof time, "%02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60,
                              seconds % 60);
                // The stored cart lines and the readable list, joined as the point of sale joins them.
                QByteArray cart("[");
                QByteArray readable;
                double total = 0;
                // Remembers the drawn lines, because the sale rows need the invoice's id and the
                // invoice row needs the total of its lines. The pointers refer into items, which
                // is not changed while they are in use.
                std::pair<const MenuItem*, int> chosen[16];
                // The limit is the size of chosen; a larger option value is cut to 16 lines.
                const int lines = std::min(options.lines_per_invoice, 16);
                for (int l = 0; l < lines; ++l) {
                    // Lines are drawn independently, so an invoice can list the same item twice.
                    const MenuItem& item =
                        items[static_cast<size_t>(between(0, static_cast<int>(items.size()) - 1))];
                    const int qty = between(1, 3);
                    chosen[l] = {&item, qty};
                    if (l > 0) {
                        cart += ", ";
                        readable += "، ";
                    }
                    cart += item.json_line[qty];
                    readable += item.readable_line[qty];
                    total += item.price * qty;
                }
                cart += ']';
                // One invoice in twenty gets a tenth off. Totals are multiples of 250, so the
                // tenth is already whole and rounding only clears floating-point residue: 8750
                // gives a discount of 875 and a net of 7875.
                const double discount = between(0, 19) == 0 ? std::round(total * 0.1) : 0;
                const bool returned = between(0, 299) == 0;
                const double net = total - discount;
                // A returned invoice, about one in 300, keeps its row, its sold lines and its
                // place in the counts, but its net stays out of the day's sales and so out of the
                // profit.
                if (!returned) {
                    sales += net;
                }
                const qint64 id = invoice.bytes(1, date_bytes)
                                      .bytes(2, QByteArray(time))
                                      .bytes(3, readable)
                                      .real(4, net)
                                      .real(5, discount)
                                      .bytes(6, cart)
                                      .integer(7, returned ? 1 : 0)
                                      .bytes(8, between(0, 2) == 0 ? TAKEAWAY : HALL)
                                      .bytes(9, date_bytes + ' ' + time)
                                      .run();
                // Writes the remembered lines with the id that the invoice insert returned.
                for (int l = 0; l < lines; ++l) {
                    const auto& [item, qty] = chosen[l];
                    line.bytes(1, item->utf8)
                        .real(2, qty)
                        .real(3, item->price)
                        .real(4, item->cost)
                        .bytes(5, date_bytes)
                        .integer(6, id)
                        .run();
                    ++counts.sale_items;
                }
                ++counts.invoices;
            }

            double purchases = 0;
            // The draw happens once, as the loop starts, and gives one or two purchases. Their sum
            // goes into the day record.
            for (int p = between(1, 2); p > 0; --p) {
                const double amount = 5000.0 * between(20, 200);
                purchases += amount;
                expense.text(1, date)
                    .text(2, QStringLiteral("purchase"))
                    .real(3, amount)
                    .text(4, QStringLiteral("مشتريات السوق"))
                    .text(5, date + QStringLiteral(" 09:30:00"))
                    .run();
                ++counts.expenses;
            }
            // Variable expenses appear on about half the days. They are stored as expense rows
            // only and are not part of the day record's purchases.
            if (between(0, 1) == 0) {
                expense.text(1, date)
                    .text(2, QStringLiteral("variable"))
                    .real(3, 1000.0 * between(5, 60))
                    .text(4, QStringLiteral("غاز ونثريات"))
                    .text(5, date + QStringLiteral(" 13:00:00"))
                    .run();
                ++counts.expenses;
            }
            double withdrawals = 0;
            // On about one day in three the same amount goes into the cash box, the withdrawal
            // notes and the day record, so the three agree.
            if (between(0, 2) == 0) {
                withdrawals = 10000.0 * between(5, 50);
                cash.text(1, date)
                    .text(2, QStringLiteral("withdraw"))
                    .real(3, withdrawals)
                    .text(4, QStringLiteral("سحب المالك"))
                    .text(5, date + QStringLiteral(" 22:00:00"))
                    .run();
                note.text(1, date)
                    .real(2, withdrawals)
                    .text(3, QStringLiteral("سحب المالك"))
                    .text(4, date + QStringLiteral(" 22:00:00"))
                    .run();
            }
            double added = 0;
            // A deposit, on about one day in thirty, is stored in the cash box and as the day's
            // added capital.
            if (between(0, 29) == 0) {
                added = 100000.0 * between(1, 10);
                cash.text(1, date)
                    .text(2, QStringLiteral("deposit"))
                    .real(3, added)
                    .text(4, QStringLiteral("إيداع"))
                    .text(5, date + QStringLiteral(" 08:00:00"))
                    .run();
            }

            // The shared finance rules decide whether the day has a profit yet, measured against
            // the end date. Without one the column is NULL, which differs from a profit of 0.
            const std::optional<double> profit =
                day_profit_due(sales, date, end_text)
                    ? std::optional(day_profit(sales, margin_factor, fcd_of_month[{day.year(), day.month()}]))
                    : std::nullopt;
            day_record.text(1, date)
                .integer(2, day.year())
                .integer(3, day.month())
                .integer(4, day.day())
                .real(5, sales)
                .real(6, purchases)
                .real(7, invoices)
                .real(8, withdrawals)
                .real(9, added);
            // The null has to be bound explicitly: the statement keeps its values between rows,
            // and the previous day's profit would otherwise be stored again.
            profit ? day_record.real(10, *profit) : day_record.null(10);
            day_record.text(11, date + QStringLiteral(" 23:30:00")).run();
            ++counts.days;

            // The first day of a month creates its entry with zeros. The map orders its keys by
            // year and month, so the archive rows come out in date order.
            MonthSum& sum = months[{day.year(), day.month()}];
            sum.sales += sales;
            sum.purchases += purchases;
            sum.invoices += invoices;
            sum.withdrawals += withdrawals;
            sum.added += added;
            // A day without a profit adds 0 here, while its own record keeps NULL.
            sum.profit += profit.value_or(0);
            ++sum.days;
        }

        // The archive of every month before the end's.
        if (options.archived) {
            Insert archive(
                db,
                "INSERT INTO month_archive(year, month, month_name, total_sales, total_purchases, "
                "total_invoices, total_fixed_costs, total_withdrawals, total_added_capital, net_profit, "
                "avg_daily_sales, days_recorded, days_in_month, inventory_open, inventory_close, "
                "inventory_diff, margin_factor, archived_at, notes) "
                "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')");
            for (const auto& [month, sum] : months) {
                // The end's month is still running and gets no archive row. In the one-year
                // example, 13 months have records and 12 are archived.
                if (month == std::pair{options.end.year(), options.end.month()}) {
                    continue;
                }
                const QDate first(month.first, month.second, 1);
                // Turns the daily share back into the cost of the full calendar month, also where
                // records cover only part of it: March 2025 in the example has 15 recorded days
                // but is charged for 31.
                const double fixed_total = fcd_of_month[month] * first.daysInMonth();
                // The average divides by recorded days, not calendar days; it cannot divide by
                // zero, as an entry exists only once a day was added to it. The archive time is
                // the first of the following month, so February 2026 is stamped 2026-03-01.
                archive.integer(1, month.first)
                    .integer(2, month.second)
                    .text(3, MONTHS_AR.value(month.second))
                    .real(4, sum.sales)
                    .real(5, sum.purchases)
                    .real(6, sum.invoices)
                    .real(7, fixed_total)
                    .real(8, sum.withdrawals)
                    .real(9, sum.added)
                    .real(10, sum.profit)
                    .real(11, sum.sales / sum.days)
                    .integer(12, sum.days)
                    .integer(13, first.daysInMonth())
                    .real(14, 4500000)
                    .real(15, 4500000)
                    .real(16, 0)
                    .real(17, margin_factor)
                    .text(18, iso(first.addMonths(1)) + QStringLiteral(" 09:00:00"))
                    .run();
                ++counts.archived_months;
            }
        }
    }
    // An exception thrown earlier skips this line, so the inserted rows are not committed.
    connection.exec_script(QStringLiteral("COMMIT;"));
    connection.close();
    return counts;
}

}  // namespace nuvra::history
