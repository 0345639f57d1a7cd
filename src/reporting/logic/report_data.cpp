#include "reporting/logic/report_data.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <set>

#include "core/database.h"
#include "core/textforms.h"

namespace nuvra {

namespace {

QString amount(double value) {
    return fmt(value) + QStringLiteral(" د.ع");
}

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
    return date.left(4).toInt() * 100 + date.mid(5, 2).toInt();
}

// The catalogue's value of the first item by id that bears the line's name; 0 without a catalogue.
QString catalogue_value(Connection& db, const char* column) {
    if (!db.table_columns(QStringLiteral("items")).contains(QString::fromLatin1(column))) {
        return QStringLiteral("0");
    }
    return QStringLiteral("(SELECT i.%1 FROM items i WHERE i.name = s.item_name ORDER BY i.id LIMIT 1)")
        .arg(QString::fromLatin1(column));
}

// The quantity-weighted sale-time value, or the catalogue's when the lines carry none (or their
// quantities cancel out).
double line_value(const Row& row, const QString& sum, const QString& weighted, const QString& catalogue,
                  double quantity) {
    if (row.real(sum) > 0 && quantity != 0) {
        return row.real(weighted) / quantity;
    }
    return row.real(catalogue);
}

}  // namespace

QStringList report_dates(Connection& db) {
    std::set<QString> dates;
    add_dates(db, QStringLiteral("SELECT date AS d FROM daily_records"), dates);
    for (const QString& sql :
         {QStringLiteral(
              "SELECT DISTINCT inv_date AS d FROM invoices WHERE inv_date IS NOT NULL AND inv_date <> ''"),
          QStringLiteral("SELECT DISTINCT sale_date AS d FROM sale_items WHERE sale_date IS NOT NULL AND "
                         "sale_date <> ''")}) {
        try {
            add_dates(db, sql, dates);
        } catch (const DbError&) {
            // An older or damaged table leaves its dates out of the choice.
        }
    }
    return QStringList(dates.begin(), dates.end());
}

TabularReport cash_closing_report(Connection& db, const QString& first, const QString& last) {
    TabularReport report;
    report.title = QStringLiteral("تقرير إغلاق الصندوق والفواتير");
    report.prefix = QStringLiteral("تقرير_إغلاق_الصندوق");
    report.headers = {QStringLiteral("رقم"),         QStringLiteral("التاريخ"),   QStringLiteral("الوقت"),
                      QStringLiteral("المستخدم"),    QStringLiteral("قبل الخصم"), QStringLiteral("الخصم"),
                      QStringLiteral("صافي الحركة"), QStringLiteral("الحالة")};
    int completed = 0;
    int returned = 0;
    double gross_sales = 0;
    double discounts = 0;
    double returned_value = 0;
    double expected = 0;
    const Rows invoices = db.query(
        QStringLiteral("SELECT id, inv_date, inv_time, net, discount, username, returned FROM invoices "
                       "WHERE inv_date BETWEEN ? AND ? ORDER BY inv_date, inv_time, id"),
        {first, last});
    for (const Row& invoice : invoices) {
        const double net = invoice.real(QStringLiteral("net"));
        const double discount = invoice.real(QStringLiteral("discount"));
        const double gross = std::abs(net) + discount;
        double movement = net;
        QString status = QStringLiteral("مكتملة");
        if (invoice.integer(QStringLiteral("returned")) == 1) {
            ++returned;
            returned_value += std::abs(net);
            movement = -std::abs(net);
            status = QStringLiteral("مرتجعة");
        } else {
            ++completed;
            gross_sales += gross;
            discounts += discount;
        }
        expected += movement;
        const QString user = invoice.text(QStringLiteral("username"));
        report.rows.push_back({invoice.text(QStringLiteral("id")), invoice.text(QStringLiteral("inv_date")),
                               invoice.text(QStringLiteral("inv_time")), user.isEmpty() ? NO_NUMBER : user,
                               fmt(gross), fmt(discount), fmt(movement), status});
    }
    const double average = completed > 0 ? (gross_sales - discounts) / completed : 0;
    report.summary = {{QStringLiteral("الفواتير المكتملة"), QString::number(completed)},
                      {QStringLiteral("الفواتير المرتجعة"), QString::number(returned)},
                      {QStringLiteral("إجمالي الخصومات"), amount(discounts)},
                      {QStringLiteral("قيمة المرتجعات"), amount(returned_value)},
                      {QStringLiteral("المبلغ المتوقع"), amount(expected)},
                      {QStringLiteral("متوسط الفاتورة"), amount(average)}};
    report.note = QStringLiteral(
        "المبلغ المتوقع = صافي الفواتير المكتملة ناقص المرتجعات. النقد الفعلي وفرق الصندوق غير معروضين لأن "
        "النظام لا يسجل مبلغ الجرد الفعلي حالياً.");
    return report;
}

TabularReport item_sales_report(Connection& db, const QString& first, const QString& last) {
    TabularReport report;
    report.title = QStringLiteral("تقرير مبيعات المواد");
    report.prefix = QStringLiteral("تقرير_مبيعات_المواد");
    report.headers = {QStringLiteral("المادة"),        QStringLiteral("الكمية المباعة"),
                      QStringLiteral("سعر البيع"),     QStringLiteral("التكلفة"),
                      QStringLiteral("قيمة المبيعات"), QStringLiteral("الربح")};
    // One row per name: the lines of every item that bears it, returned invoices' lines included.
    const QString sql = QStringLiteral(
                            "SELECT s.item_name AS item_name, SUM(s.qty) AS qty, "
                            "SUM(s.unit_price) AS price_sum, SUM(s.unit_price * s.qty) AS price_weighted, "
                            "SUM(s.unit_cost) AS cost_sum, SUM(s.unit_cost * s.qty) AS cost_weighted, "
                            "%1 AS item_price, %2 AS item_cost "
                            "FROM sale_items s WHERE s.sale_date BETWEEN ? AND ? "
                            "GROUP BY s.item_name ORDER BY qty DESC, s.item_name")
                            .arg(catalogue_value(db, "price"), catalogue_value(db, "cost"));
    double total_quantity = 0;
    double total_sales = 0;
    double total_profit = 0;
    for (const Row& item : db.query(sql, {first, last})) {
        const double quantity = item.real(QStringLiteral("qty"));
        const double price = line_value(item, QStringLiteral("price_sum"), QStringLiteral("price_weighted"),
                                        QStringLiteral("item_price"), quantity);
        const double cost = line_value(item, QStringLiteral("cost_sum"), QStringLiteral("cost_weighted"),
                                       QStringLiteral("item_cost"), quantity);
        const double sales = quantity * price;
        const double profit = quantity * (price - cost);
        total_quantity += quantity;
        total_sales += sales;
        total_profit += profit;
        report.rows.push_back({item.text(QStringLiteral("item_name")), fmt(quantity), fmt(price), fmt(cost),
                               fmt(sales), fmt(profit)});
    }
    report.summary = {{QStringLiteral("عدد المواد"), QString::number(report.rows.size())},
                      {QStringLiteral("إجمالي الكمية"), fmt(total_quantity)},
                      {QStringLiteral("قيمة المبيعات"), amount(total_sales)},
                      {QStringLiteral("الربح التقديري"), amount(total_profit)}};
    report.note = QStringLiteral("تُحتسب قيمة المبيعات والربح وفق سعر البيع والتكلفة المسجّلين وقت البيع.");
    return report;
}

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
    const int months = (last_key / 100 - first_key / 100) * 12 + last_key % 100 - first_key % 100 + 1;

    QHash<QString, double> sales_of;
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
        if (name == QStringLiteral("الإيجار")) {
            continue;
        }
        const double salary = cost.real(QStringLiteral("value"));
        const double sales = sales_of.value(name);
        const double bonus = bonus_of.value(name);
        const double penalty = penalty_of.value(name);
        const double base = salary * months;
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
                      {QStringLiteral("مبيعات الموظفين"), amount(total_sales)},
                      {QStringLiteral("الرواتب الأساسية"), amount(total_base)},
                      {QStringLiteral("صافي الرواتب"), amount(total_net)}};
    report.note = QStringLiteral("إجمالي الحوافز: %1 د.ع · إجمالي العقوبات: %2 د.ع")
                      .arg(fmt(total_bonus), fmt(total_penalty));
    return report;
}

}  // namespace nuvra
