/*
 * Weighs the day records against margin, fixed cost and break-even and returns the first finding
 * that applies. read_health_alert collects the inputs from the database and passes them to
 * health_alert, which works on those values alone. The order of the tests is their priority: a run
 * of days without sales hides a withdrawals alert, and either hides the praise.
 */
#include "ledger/logic/alert_rules.h"

#include "core/database.h"
#include "core/textforms.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/finance_rules.h"

namespace nuvra {

namespace {

const QString CASHIER_ROLE = QStringLiteral("cashier");
constexpr int ALERT_MS = 10000;
constexpr int PRAISE_MS = 7000;
constexpr int MISSING_DAYS = 3;
constexpr int RECENT_RECORDS = 7;

}  // namespace

std::optional<HealthAlert> health_alert(const HealthInputs& in) {
    // A user without a role is not treated as a cashier and can get alerts.
    if (in.role && *in.role == CASHIER_ROLE) {
        return std::nullopt;
    }
    if (in.records.empty()) {
        return std::nullopt;
    }

    int zero_run = 0;
    for (auto rec = in.records.rbegin(); rec != in.records.rend(); ++rec) {
        // Dates in year-month-day form compare as text in calendar order. Today and later dates
        // are passed over, so a day still being entered does not lengthen the run.
        if (!(rec->date < in.today)) {
            continue;
        }
        // The walk goes from the newest record back and stops at the first one with sales: zeros
        // on the 9th, 8th and 7th and 500 on the 6th give a run of 3 on the 10th, enough for the
        // warning.
        if (rec->sales != 0) {
            break;
        }
        ++zero_run;
    }
    if (zero_run >= MISSING_DAYS) {
        return HealthAlert{
            QStringLiteral("warning"),
            QStringLiteral("%1 أيام متتالية بدون مبيعات مسجلة — تحقق من إدخال البيانات").arg(zero_run),
            ALERT_MS};
    }

    double sales = 0, withdrawals = 0, added = 0;
    for (const DayRecord& rec : in.records) {
        sales += rec.sales;
        withdrawals += rec.withdrawals;
        added += rec.added_capital;
    }
    // The daily fixed cost is charged once per record. Sales of 1000 at a factor of 0.3 with four
    // records at 50 leave 300 - 200 = 100, so net withdrawals must exceed 110 to fire.
    const double net_profit = sales * in.margin_factor - in.fcd * static_cast<double>(in.records.size());
    const double net_withdrawals = withdrawals - added;
    if (net_profit > 0 && net_withdrawals > 1.1 * net_profit) {
        return HealthAlert{QStringLiteral("danger"),
                           QStringLiteral("السحوبات الصافية (%1) تجاوزت صافي الأرباح (%2)")
                               .arg(money_text(net_withdrawals), money_text(net_profit)),
                           ALERT_MS};
    }

    double recent = 0;
    int recent_days = 0;
    // The size is unsigned, so subtracting without this test would wrap round when there are fewer
    // than seven records.
    const size_t first = in.records.size() > RECENT_RECORDS ? in.records.size() - RECENT_RECORDS : 0;
    for (size_t i = first; i < in.records.size(); ++i) {
        if (in.records[i].sales > 0) {
            recent += in.records[i].sales;
            ++recent_days;
        }
    }
    // Without a positive break-even the threshold would be 0 or less and any sales would earn
    // praise. The mean is taken over the recent records with sales, so zero days do not lower it.
    if (recent_days > 0 && in.bep_daily > 0) {
        const double mean = recent / recent_days;
        if (mean >= 1.5 * in.bep_daily) {
            return HealthAlert{
                QStringLiteral("success"),
                QStringLiteral("أداء ممتاز! متوسط مبيعاتك الأخيرة (%1) يتجاوز نقطة التعادل بـ 50%+")
                    .arg(money_text(mean)),
                PRAISE_MS};
        }
    }
    return std::nullopt;
}

std::optional<HealthAlert> read_health_alert(Connection& db, QDate today, const QString& user,
                                             double margin_factor) {
    HealthInputs in;
    const QVariant role = db.scalar(QStringLiteral("SELECT role FROM users WHERE username = ?"), {user});
    if (role.isValid()) {
        in.role = role.toString();
    }
    // Repeats the test of health_alert so that a cashier's refresh stops before the records and
    // costs are read.
    if (in.role && *in.role == CASHIER_ROLE) {
        return std::nullopt;
    }
    in.records = days_between(db, std::nullopt);
    if (in.records.empty()) {
        return std::nullopt;
    }
    in.today = today.toString(QStringLiteral("yyyy-MM-dd"));
    in.margin_factor = margin_factor;
    in.fcd = _fcd(db, today);
    in.bep_daily = _bep_daily(db, today);
    return health_alert(in);
}

}  // namespace nuvra
