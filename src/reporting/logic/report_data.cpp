/*
 * Builds the application's reports from the database: the dates on offer, cash closing, item sales
 * and employees. The item and employee reports gather everything in memory and return finished
 * tables. Cash closing works in two passes over the same query, one for the totals and one, run
 * later through a stored callback, that hands out the rows one at a time. A caller that needs
 * totals and rows to agree must keep both passes within one read of the database. Rows already
 * built can be put behind the same callback form, spooled to a file, or collected back into a
 * table.
 */
#include "reporting/logic/report_data.h"

#include <QByteArray>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>

#include "core/database.h"
#include "core/textforms.h"

namespace nuvra {

namespace {

// The distinct non-empty texts of an indexed date column, each found by one step along its index rather
// than by reading every row that bears it.
QString distinct_dates_sql(const QString& table, const QString& column) {
    // For dates a, a, b the recursion yields a, then b, then NULL, which ends it and is dropped by
    // the outer WHERE. The test against '' also leaves out NULL. Table and column are pasted in as
    // identifiers, which cannot be bound as parameters, so they must be names fixed in code.
    return QStringLiteral(
               "WITH RECURSIVE dates(d) AS (SELECT MIN(%2) FROM %1 WHERE %2 > '' UNION ALL "
               "SELECT (SELECT MIN(%2) FROM %1 WHERE %2 > dates.d) FROM dates WHERE dates.d IS NOT NULL) "
               "SELECT d FROM dates WHERE d IS NOT NULL")
        .arg(table, column);
}

// The query must call its column d. Texts that are not ISO dates are skipped, and the set merges a
// date found in several tables.
void add_dates(Connection& db, const QString& sql, std::set<QString>& dates) {
    for (const Row& row : db.query(sql)) {
        const QString date = row.text(QStringLiteral("d"));
        if (is_iso_date(date)) {
            dates.insert(date);
        }
    }
}

// year × 100 + month of a 'YYYY-MM-DD' text.
int month_key(const QString& date) {
    // For example, 2024-03-15 gives 202403. Keys compare in calendar order across years, but their
    // difference is not a number of months.
    return date.left(4).toInt() * 100 + date.mid(5, 2).toInt();
}

// The sums of one item name over the period's sold lines.
struct NameSums {
    QByteArray name;  // UTF-8, as stored
    double qty = 0;
    // Only tells line_value whether the lines carry a price at all; the average comes from
    // price_weighted.
    double price_sum = 0;
    double price_weighted = 0;  // Σ unit price × quantity
    double cost_sum = 0;
    double cost_weighted = 0;
};

// The period's sold lines summed per name in one pass over them, names in order of first appearance.
// SQL's GROUP BY would sort every line first, which takes several times as long over years of lines.
// A line of a returned invoice was given back and is left out; a line whose invoice is not known (older
// files wrote none) counts as sold.
std::vector<NameSums> sums_by_name(Connection& db, const QString& first, const QString& last) {
    // IS NOT 1 also holds for NULL, which the LEFT JOIN gives for a line without an invoice. With
    // <> 1 the comparison would be NULL and such lines would drop out.
    Cursor lines(db,
                 QStringLiteral("SELECT s.item_name, s.qty, s.unit_price, s.unit_cost FROM sale_items s "
                                "LEFT JOIN invoices i ON i.id = s.invoice_id "
                                "WHERE s.sale_date BETWEEN ? AND ? AND i.returned IS NOT 1"),
                 {first, last});
    const int name_column = lines.column(QStringLiteral("item_name"));
    const int qty_column = lines.column(QStringLiteral("qty"));
    const int price_column = lines.column(QStringLiteral("unit_price"));
    const int cost_column = lines.column(QStringLiteral("unit_cost"));
    std::vector<NameSums> sums;
    // Holds positions in sums, not pointers, because push_back may move the elements.
    QHash<QByteArray, size_t> slot_of;
    while (lines.next()) {
        const QByteArrayView text = lines.utf8(name_column);
        // Looked up without a copy; the name is copied once, when it first appears.
        const QByteArray name = QByteArray::fromRawData(text.data(), text.size());
        auto found = slot_of.constFind(name);
        if (found == slot_of.cend()) {
            // This constructor copies the bytes. The name used for the lookup only borrows the
            // cursor's text, so keeping it as a key would leave the hash pointing at memory that
            // it does not own.
            sums.push_back({QByteArray(name.constData(), name.size())});
            found = slot_of.insert(sums.back().name, sums.size() - 1);
        }
        NameSums& item = sums[*found];
        // NULL reads as 0, which adds what SQL's SUM would.
        const double qty = lines.real(qty_column);
        const double price = lines.real(price_column);
        const double cost = lines.real(cost_column);
        item.qty += qty;
        item.price_sum += price;
        item.price_weighted += price * qty;
        item.cost_sum += cost;
        item.cost_weighted += cost * qty;
    }
    return sums;
}

// The zeros are what a name missing from the catalogue gets.
struct CatalogueValues {
    double price = 0;
    double cost = 0;
};

// The price and cost of the first item by id of each name; empty without a catalogue.
QHash<QByteArray, CatalogueValues> catalogue_values(Connection& db) {
    const QStringList columns = db.table_columns(QStringLiteral("items"));
    QHash<QByteArray, CatalogueValues> values;
    if (!columns.contains(QStringLiteral("name"))) {
        return values;
    }
    // Column names, not values: a catalogue of an older version may lack one.
    const auto column = [&columns](const char* name) {
        // A missing column becomes the literal 0. Without cost, for instance, the query reads 0 AS
        // cost, so the alias still exists for the loop below.
        return columns.contains(QString::fromLatin1(name)) ? QString::fromLatin1(name) : QStringLiteral("0");
    };
    const QString sql = QStringLiteral("SELECT name, %1 AS price, %2 AS cost FROM items ORDER BY id")
                            .arg(column("price"), column("cost"));
    for (const Row& item : db.query(sql)) {
        // Converted to UTF-8 so that the key compares byte for byte with NameSums::name.
        const QByteArray name = item.text(QStringLiteral("name")).toUtf8();
        // With rows in id order, keeping the first one seen settles duplicate names in favour of
        // the lowest id.
        if (!values.contains(name)) {
            values.insert(name, {item.real(QStringLiteral("price")), item.real(QStringLiteral("cost"))});
        }
    }
    return values;
}

// The quantity-weighted sale-time value, or the catalogue's when the lines carry none (or their
// quantities cancel out).
double line_value(double sum, double weighted, double quantity, double catalogue) {
    // Two sold at 100 and one at 130 give sum 230, weighted 330 and quantity 3, hence 110.
    // Quantities of 2 and -2 add up to 0, so the catalogue's value is used instead of dividing by
    // zero.
    return sum > 0 && quantity != 0 ? weighted / quantity : catalogue;
}

}  // namespace

// An error in reading daily_records reaches the caller, while invoices and sale_items are each
// tried on their own, so one failing does not cost the other's dates. The ordered set returns ISO
// dates from oldest to newest.
QStringList report_dates(Connection& db) {
    std::set<QString> dates;
    add_dates(db, QStringLiteral("SELECT date AS d FROM daily_records"), dates);
    for (const QString& sql :
         {distinct_dates_sql(QStringLiteral("invoices"), QStringLiteral("inv_date")),
          distinct_dates_sql(QStringLiteral("sale_items"), QStringLiteral("sale_date"))}) {
        try {
            add_dates(db, sql, dates);
        } catch (const DbError&) {
            // An older or damaged table leaves its dates out of the choice.
        }
    }
    return QStringList(dates.begin(), dates.end());
}

namespace {

// Shared by the totals pass and the row pass, so both select the same invoices. The id settles the
// order of invoices with equal date and time.
const QString CASH_INVOICES_SQL = QStringLiteral(
    "SELECT id, inv_date, inv_time, net, discount, username, returned FROM invoices "
    "WHERE inv_date BETWEEN ? AND ? ORDER BY inv_date, inv_time, id");

// One invoice of the cash-closing report as its row and its part of the totals.
struct CashInvoice {
    double net = 0;
    double discount = 0;
    bool returned = false;

    // The absolute value makes the sign of a stored net irrelevant: 90 or -90 with a discount of
    // 10 both give 100.
    double gross() const { return std::abs(net) + discount; }
    // What the invoice's row shows it moved: a returned invoice the refund.
    double movement() const { return returned ? -std::abs(net) : net; }
};

// Steps through the period's invoices, handing each with its cursor to `take`.
void each_cash_invoice(Connection& db, const QString& first, const QString& last,
                       const std::function<void(const Cursor&, const CashInvoice&)>& take) {
    Cursor invoices(db, CASH_INVOICES_SQL, {first, last});
    const int net_column = invoices.column(QStringLiteral("net"));
    const int discount_column = invoices.column(QStringLiteral("discount"));
    const int returned_column = invoices.column(QStringLiteral("returned"));
    while (invoices.next()) {
        // Only the value 1 marks a return, the same rule as in sums_by_name. The cursor goes along
        // so that the row pass can read further columns, which it must do during the call, before
        // the next step.
        take(invoices, {invoices.real(net_column), invoices.real(discount_column),
                        invoices.integer(returned_column) == 1});
    }
}

// Makes a copy, so the text stays valid after the cursor moves on.
QString text_of(const Cursor& cursor, int column) {
    const QByteArrayView text = cursor.utf8(column);
    return QString::fromUtf8(text.data(), text.size());
}

}  // namespace

// Reads the period once now for the summary and the row count, without keeping any row. The rows
// are read again whenever source.each is called.
TabularRows cash_closing_rows(Connection& db, const QString& first, const QString& last) {
    TabularRows source;
    TabularReport& report = source.frame;
    report.title = QStringLiteral("تقرير إغلاق الصندوق والفواتير");
    report.prefix = QStringLiteral("تقرير_إغلاق_الصندوق");
    report.headers = {QStringLiteral("رقم"),         QStringLiteral("التاريخ"),   QStringLiteral("الوقت"),
                      QStringLiteral("المستخدم"),    QStringLiteral("قبل الخصم"), QStringLiteral("الخصم"),
                      QStringLiteral("صافي الحركة"), QStringLiteral("الحالة")};
    qint64 completed = 0;
    qint64 returned = 0;
    double gross_sales = 0;
    double discounts = 0;
    double returned_value = 0;
    double expected = 0;
    // With one completed invoice of net 90 and discount 10 and one returned of net 50, discounts
    // are 10, returned_value is 50 and expected is 90. The returned one touches none of the sales
    // sums.
    each_cash_invoice(db, first, last, [&](const Cursor&, const CashInvoice& invoice) {
        if (invoice.returned) {
            ++returned;
            returned_value += std::abs(invoice.net);
        } else {
            ++completed;
            gross_sales += invoice.gross();
            discounts += invoice.discount;
            // A returned invoice's sale and its refund cancel out in the drawer.
            expected += invoice.net;
        }
    });
    // Both kinds of invoice get a row, so this matches the number of rows that source.each hands
    // out on unchanged data.
    source.row_count = completed + returned;
    // In the example above this is (100 - 10) / 1 = 90. A period without completed invoices gives
    // 0 instead of a division by zero.
    const double average = completed > 0 ? (gross_sales - discounts) / double(completed) : 0;
    report.summary = {{QStringLiteral("الفواتير المكتملة"), QString::number(completed)},
                      {QStringLiteral("الفواتير المرتجعة"), QString::number(returned)},
                      {QStringLiteral("إجمالي الخصومات"), money_text(discounts)},
                      {QStringLiteral("قيمة المرتجعات"), money_text(returned_value)},
                      {QStringLiteral("المبلغ المتوقع"), money_text(expected)},
                      {QStringLiteral("متوسط الفاتورة"), money_text(average)}};
    report.note = QStringLiteral(
        "المبلغ المتوقع = صافي الفواتير المكتملة، أي ما أخذه الصندوق منها؛ الفاتورة المرتجعة يُلغي استردادُها "
        "بيعَها فلا تدخل فيه. النقد الفعلي وفرق الصندوق غير معروضين لأن النظام لا يسجل مبلغ الجرد الفعلي "
        "حالياً.");
    // The dates are captured by value because the callback outlives this call. The connection is a
    // parameter, so the caller decides on which one, and within which transaction, the rows are
    // read.
    source.each = [first, last](Connection& conn, const RowTaker& take) {
        int id_column = -1;
        int date_column = -1;
        int time_column = -1;
        int user_column = -1;
        each_cash_invoice(conn, first, last, [&](const Cursor& row, const CashInvoice& invoice) {
            // Column positions can only be asked of an open cursor, so the first row looks them up
            // and later rows reuse them; -1 means not yet known.
            if (id_column < 0) {
                id_column = row.column(QStringLiteral("id"));
                date_column = row.column(QStringLiteral("inv_date"));
                time_column = row.column(QStringLiteral("inv_time"));
                user_column = row.column(QStringLiteral("username"));
            }
            const QString user = text_of(row, user_column);
            take({text_of(row, id_column), text_of(row, date_column), text_of(row, time_column),
                  user.isEmpty() ? NO_NUMBER : user, fmt(invoice.gross()), fmt(invoice.discount),
                  fmt(invoice.movement()),
                  invoice.returned ? QStringLiteral("مرتجعة") : QStringLiteral("مكتملة")});
        });
    };
    return source;
}

// Holds every row in memory, unlike cash_closing_rows, which it is built on.
TabularReport cash_closing_report(Connection& db, const QString& first, const QString& last) {
    return with_rows(db, cash_closing_rows(db, first, last));
}

// Gives a finished table the same form as a report that reads its rows on demand; the connection
// passed to the callback goes unused.
TabularRows stored_rows(TabularReport report) {
    TabularRows source;
    // The rows must leave the report before it becomes the frame, since with_rows appends to the
    // frame's rows and would otherwise list each one twice. Sharing them by pointer lets copies of
    // the callback use one vector.
    auto rows = std::make_shared<const std::vector<QStringList>>(std::move(report.rows));
    source.row_count = qint64(rows->size());
    source.frame = std::move(report);
    source.each = [rows](Connection&, const RowTaker& take) {
        for (const QStringList& row : *rows) {
            take(row);
        }
    };
    return source;
}

// The file is opened at once, so a spool that was constructed is ready for add.
RowSpool::RowSpool() {
    if (!file_.open()) {
        throw std::runtime_error(file_.errorString().toStdString());
    }
    stream_.setDevice(&file_);
}

void RowSpool::add(const QStringList& row) {
    stream_ << row;
    if (stream_.status() != QDataStream::Ok) {
        throw std::runtime_error(file_.errorString().toStdString());
    }
    // Counted only after the write was accepted, because each reads back exactly this many rows.
    ++count_;
}

void RowSpool::each(const RowTaker& take) {
    // Buffered rows must reach the file before it is read from the start. A write error that the
    // buffer had hidden from add can surface here.
    if (!file_.flush() || !file_.seek(0)) {
        throw std::runtime_error(file_.errorString().toStdString());
    }
    // A separate stream reads from the same file, starting with a clean status. It must use the
    // same stream format as the one that wrote.
    QDataStream in(&file_);
    QStringList row;
    for (qint64 i = 0; i < count_; ++i) {
        in >> row;
        // A short or damaged file ends in an exception, so the caller cannot take a partial report
        // for a complete one.
        if (in.status() != QDataStream::Ok) {
            throw std::runtime_error("the report's rows could not be read back");
        }
        take(row);
    }
}

// Copies the frame and appends the rows in the order they are handed out, so the frame is expected
// to hold none itself.
TabularReport with_rows(Connection& db, const TabularRows& source) {
    TabularReport report = source.frame;
    source.each(db, [&report](const QStringList& row) { report.rows.push_back(row); });
    return report;
}

TabularReport item_sales_report(Connection& db, const QString& first, const QString& last) {
    TabularReport report;
    report.title = QStringLiteral("تقرير مبيعات المواد");
    report.prefix = QStringLiteral("تقرير_مبيعات_المواد");
    report.headers = {QStringLiteral("المادة"),        QStringLiteral("الكمية المباعة"),
                      QStringLiteral("سعر البيع"),     QStringLiteral("التكلفة"),
                      QStringLiteral("قيمة المبيعات"), QStringLiteral("الربح")};
    // One row per name: the lines of every item that bears it, returned invoices' lines left out.
    std::vector<NameSums> sums = sums_by_name(db, first, last);
    // By quantity, larger first, then by name as SQLite orders texts (their UTF-8 bytes).
    std::stable_sort(sums.begin(), sums.end(), [](const NameSums& a, const NameSums& b) {
        return a.qty != b.qty ? a.qty > b.qty : a.name < b.name;
    });
    // The catalogue is read once for all names, and not at all when the period has no sold lines.
    const QHash<QByteArray, CatalogueValues> catalogue =
        sums.empty() ? QHash<QByteArray, CatalogueValues>() : catalogue_values(db);
    double total_quantity = 0;
    double total_sales = 0;
    double total_profit = 0;
    for (const NameSums& item : sums) {
        const CatalogueValues fallback = catalogue.value(item.name);
        // Price and cost fall back independently, so a row may combine a price from the sale with
        // a cost from the catalogue.
        const double price = line_value(item.price_sum, item.price_weighted, item.qty, fallback.price);
        const double cost = line_value(item.cost_sum, item.cost_weighted, item.qty, fallback.cost);
        // Where the lines carry a price this gives back the weighted sum: 3 × 110 = 330. With a
        // cost of 80 the profit is 3 × 30 = 90.
        const double sales = item.qty * price;
        const double profit = item.qty * (price - cost);
        total_quantity += item.qty;
        total_sales += sales;
        total_profit += profit;
        report.rows.push_back(
            {QString::fromUtf8(item.name), fmt(item.qty), fmt(price), fmt(cost), fmt(sales), fmt(profit)});
    }
    // The totals add the unformatted values, so they may differ slightly from a sum of the figures
    // shown in the rows.
    report.summary = {{QStringLiteral("عدد المواد"), QString::number(report.rows.size())},
                      {QStringLiteral("إجمالي الكمية"), fmt(total_quantity)},
                      {QStringLiteral("قيمة المبيعات"), money_text(total_sales)},
                      {QStringLiteral("الربح التقديري"), money_text(total_profit)}};
    report.note = QStringLiteral("تُحتسب قيمة المبيعات والربح وفق سعر البيع والتكلفة المسجّلين وقت البيع.");
    return report;
}

// The employees are the rows of fixed_costs, matched by label to the names in employee_sales and
// employee_adjustments. Sales or adjustments under a name without such a row appear neither in the
// table nor in the totals.
TabularReport employees_report(Connection& db, const QString& first, const QString& last) {
    TabularReport report;
    report.title = QStringLiteral("تقرير الموظفين");
    report.prefix = QStringLiteral("تقرير_الموظفين");
    report.headers = {QStringLiteral("الموظف"),      QStringLiteral("الراتب الشهري"),
                      QStringLiteral("الأشهر"),      QStringLiteral("المبيعات"),
                      QStringLiteral("الحوافز"),     QStringLiteral("العقوبات"),
                      QStringLiteral("صافي الرواتب")};
    // Whole calendar months: the days of the two dates play no part.
    const int first_key = month_key(first);
    const int last_key = month_key(last);
    // November 2023 to February 2024 gives 1 × 12 + 2 - 11 + 1 = 4, both end months included. The
    // dates must be in order, as a reversed range can give zero or less.
    const int months = (last_key / 100 - first_key / 100) * 12 + last_key % 100 - first_key % 100 + 1;

    QHash<QString, double> sales_of;
    // The SQL builds the same year and month key as month_key, so a range across a year end, such
    // as 202311 to 202402, works as a plain comparison.
    for (const Row& row :
         db.query(QStringLiteral("SELECT employee, SUM(sales) AS total FROM employee_sales "
                                 "WHERE year * 100 + month BETWEEN ? AND ? GROUP BY employee"),
                  {first_key, last_key})) {
        sales_of[row.text(QStringLiteral("employee"))] = row.real(QStringLiteral("total"));
    }
    QHash<QString, double> bonus_of;
    QHash<QString, double> penalty_of;
    for (const Row& row :
         db.query(QStringLiteral("SELECT employee, type, SUM(amount) AS total FROM employee_adjustments "
                                 "WHERE year * 100 + month BETWEEN ? AND ? GROUP BY employee, type"),
                  {first_key, last_key})) {
        const QString type = row.text(QStringLiteral("type"));
        // Grouping by employee and type leaves one row per pair, so assigning is enough. Other
        // types are ignored.
        if (type == QStringLiteral("bonus")) {
            bonus_of[row.text(QStringLiteral("employee"))] = row.real(QStringLiteral("total"));
        } else if (type == QStringLiteral("penalty")) {
            penalty_of[row.text(QStringLiteral("employee"))] = row.real(QStringLiteral("total"));
        }
    }

    double total_sales = 0;
    double total_base = 0;
    double total_net = 0;
    double total_bonus = 0;
    double total_penalty = 0;
    for (const Row& cost : db.query(QStringLiteral("SELECT id, label, value FROM fixed_costs ORDER BY id"))) {
        const QString name = cost.text(QStringLiteral("label"));
        // This label is the rent, the one fixed cost that is not treated as a person. The match is
        // exact, so any other label is listed as an employee.
        if (name == QStringLiteral("الإيجار")) {
            continue;
        }
        const double salary = cost.real(QStringLiteral("value"));
        // A name without an entry reads as 0, so an employee without sales or adjustments still
        // gets a row.
        const double sales = sales_of.value(name);
        const double bonus = bonus_of.value(name);
        const double penalty = penalty_of.value(name);
        const double base = salary * months;
        // A base of 2000 with a bonus of 100 and a penalty of 2300 would be -200 and is shown as
        // 0. Because of this floor, the net total can exceed base plus bonuses minus penalties.
        const double net = std::max(0.0, base + bonus - penalty);
        total_sales += sales;
        total_base += base;
        total_net += net;
        total_bonus += bonus;
        total_penalty += penalty;
        report.rows.push_back(
            {name, fmt(salary), QString::number(months), fmt(sales), fmt(bonus), fmt(penalty), fmt(net)});
    }
    report.summary = {{QStringLiteral("عدد الموظفين"), QString::number(report.rows.size())},
                      {QStringLiteral("مبيعات الموظفين"), money_text(total_sales)},
                      {QStringLiteral("الرواتب الأساسية"), money_text(total_base)},
                      {QStringLiteral("صافي الرواتب"), money_text(total_net)}};
    // Bonuses and penalties are totalled here because the summary has no entry for them. Passing
    // both texts in one arg call fills the two places in a single pass.
    report.note = QStringLiteral("إجمالي الحوافز: %1 · إجمالي العقوبات: %2")
                      .arg(money_text(total_bonus), money_text(total_penalty));
    return report;
}

}  // namespace nuvra
