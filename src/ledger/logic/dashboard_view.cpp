/*
 * Turns a period's metrics, day records and cash totals into tile texts, colours and notes, the
 * chart series and the break-even line. refresh_dashboard_figures runs the steps in order:
 * metrics, margin_estimate against the stored setting, store_margin_estimate, and last
 * dashboard_view over the gathered inputs. dashboard_view takes no database, so what it shows must
 * be put into DashboardInputs beforehand. The margin setting links one refresh to the next: a
 * factor stored now is what the next estimate is compared with.
 */
#include "ledger/logic/dashboard_view.h"

#include <algorithm>
#include <cmath>

#include "core/database.h"
#include "core/settings_keys.h"
#include "core/textforms.h"
#include "ledger/logic/day_records.h"

namespace nuvra {

namespace {

// Counts records, not calendar days: days without a record take no place in the chart.
constexpr int CHART_DAYS = 90;

// Notes are rich text, so the formatted figure is escaped before it is put into one.
QString money(double value) {
    return html_escape(fmt(value));
}

// Zero counts as a gain and is shown green.
QString sign_colour(double value) {
    return value >= 0 ? view_colour::GREEN_LIGHT : view_colour::RED_LIGHT;
}

// The second argument is inserted as it stands, so callers escape plain text first. Passing both
// to one arg call keeps a "%1" inside the text from being replaced.
QString coloured(const QString& colour, const QString& rich) {
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(colour, rich);
}

}  // namespace

const QStringList& dashboard_tile_names() {
    static const QStringList names = {
        QStringLiteral("k_sales"),      QStringLiteral("k_profit"),  QStringLiteral("k_costs"),
        QStringLiteral("k_var_costs"),  QStringLiteral("k_avg"),     QStringLiteral("k_wd"),
        QStringLiteral("k_invr"),       QStringLiteral("k_inv"),     QStringLiteral("k_marg"),
        QStringLiteral("k_bep_period"), QStringLiteral("k_cashbox"),
    };
    return names;
}

// Fills an entry for each name in dashboard_tile_names on every path, with a plain figure where
// there is no note or colour to give.
DashboardView dashboard_view(const DashboardInputs& in) {
    const SmartMetrics& m = in.m;
    DashboardView view;
    auto& tiles = view.tiles;
    tiles[QStringLiteral("k_sales")] = {fmt(m.ts), std::nullopt, QString()};

    // With a live month in the period, profit and costs count the running month up to today;
    // otherwise the metrics' net and archived costs are shown as they are.
    if (m.has_live) {
        const int d = in.today.day();
        const int days_in_month = in.today.daysInMonth();
        const double rent = in.month_costs.rent;
        const double salaries = in.month_costs.salaries;
        // Salaries build up by the day while rent counts in full from the 1st. On day 10 of 30
        // with rent 3000 and salaries 6000, salaries_due is 2000 and costs_due 5000.
        const double salaries_due = salaries * d / days_in_month;
        const double costs_due = rent + salaries_due;
        const double costs_shown = m.arc_costs + costs_due;
        const double live_gross = m.live_sales * m.live_mf;
        // The floating figure spreads the rent over the month as well: the same example gives
        // (3000 + 6000) * 10 / 30 = 3000 instead of 5000.
        const double floating_cost = (rent + salaries) * d / days_in_month;
        double profit = 0;
        double floating = 0;
        QString costs_note;
        if (m.arc_costs > 0) {
            profit = m.net + m.fp - costs_shown;
            floating = live_gross - floating_cost + m.arc_net - in.variable_expenses;
            costs_note = QStringLiteral("أشهر سابقة %1 + الشهر الحالي %2 (%3 يوم)")
                             .arg(money(m.arc_costs), money(costs_due), QString::number(d));
        } else {
            // Without archived costs, live sales of 20000 at a factor of 0.4 give a gross of 8000,
            // so the example above shows a profit of 3000 and a floating profit of 5000.
            profit = live_gross - costs_due;
            floating = live_gross - floating_cost;
            costs_note = QStringLiteral("إيجار %1 + رواتب %2 (%3 يوم)")
                             .arg(money(rent), money(salaries_due), QString::number(d));
        }
        const QString profit_note = QStringLiteral("الربح العائم: ") +
                                    coloured(sign_colour(floating), html_escape(money_text(floating))) +
                                    QStringLiteral(" للايام المنتهية فقط  ");
        tiles[QStringLiteral("k_profit")] = {fmt(profit), sign_colour(profit), profit_note};
        tiles[QStringLiteral("k_costs")] = {fmt(costs_shown), std::nullopt, costs_note};
    } else {
        tiles[QStringLiteral("k_profit")] = {fmt(m.net), sign_colour(m.net), QString()};
        tiles[QStringLiteral("k_costs")] = {fmt(m.arc_costs), std::nullopt, QString()};
    }

    tiles[QStringLiteral("k_avg")] = {fmt(m.avg), std::nullopt, QString()};
    tiles[QStringLiteral("k_var_costs")] = {fmt(in.variable_expenses), std::nullopt, QString()};
    tiles[QStringLiteral("k_wd")] = {fmt(m.wd), std::nullopt, QString()};
    tiles[QStringLiteral("k_invr")] = {fmt(m.tp), std::nullopt, QString()};
    tiles[QStringLiteral("k_inv")] = {fmt(m.iv), std::nullopt, QString()};

    if (in.cash) {
        const double balance = in.cash->deposits - in.cash->withdrawals;
        QStringList parts;
        if (in.cash->deposits > 0) {
            parts << QStringLiteral("إضافات ") + money(in.cash->deposits);
        }
        // Each part is added only when its amount is above 0, so the separator appears only when
        // both are there.
        if (in.cash->withdrawals > 0) {
            parts << QStringLiteral("سحوبات ") + money(in.cash->withdrawals);
        }
        tiles[QStringLiteral("k_cashbox")] = {fmt(balance), sign_colour(balance),
                                              parts.join(QStringLiteral(" | "))};
    } else {
        tiles[QStringLiteral("k_cashbox")] = {QStringLiteral("0"), std::nullopt, QString()};
    }

    // The margin is a percentage here: 30 and above is green, 15 up to below 30 gold, anything
    // lower red.
    const QString margin_colour = m.margin >= 30   ? view_colour::GREEN_LIGHT
                                  : m.margin >= 15 ? view_colour::GOLD
                                                   : view_colour::RED_LIGHT;
    QString margin_note;
    if (m.ts > 0) {
        QStringList warnings;
        if (m.tp <= 0) {
            warnings << QStringLiteral("لا توجد مشتريات");
        }
        if (in.prev_inv == 0) {
            warnings << QStringLiteral("مخزون سابق = 0");
        }
        if (m.iv == 0) {
            warnings << QStringLiteral("مخزون حالي = 0");
        }
        // Missing purchases or stock figures are mentioned only beside a margin of 90 or more;
        // below that the collected warnings are dropped.
        if (!warnings.isEmpty() && m.margin >= 90) {
            margin_note = coloured(view_colour::RED_LIGHT, html_escape(QStringLiteral("⚠ تقريبي: ") +
                                                                       warnings.join(QStringLiteral(" | "))));
        }
    }
    tiles[QStringLiteral("k_marg")] = {fmt(m.margin, 1), margin_colour, margin_note};

    // The size is compared before subtracting because size_t would wrap round below zero. 120
    // records start at index 30, 90 or fewer at 0.
    const size_t first_shown = in.recs.size() > CHART_DAYS ? in.recs.size() - CHART_DAYS : 0;
    for (size_t i = first_shown; i < in.recs.size(); ++i) {
        view.chart_labels << in.recs[i].date.right(2);
        view.chart_values << in.recs[i].sales;
    }

    // A margin of zero or below cannot serve as a divisor, so the default factor takes its place.
    const double margin_fraction = m.margin > 0 ? m.margin / 100 : BEP_DEFAULT_FACTOR;
    // Fixed costs are spread over the records present, with 1 standing in for an empty period.
    // 9000 over 30 records is 300 a day, and at a margin of 40 the break-even is 300 / 0.4 = 750.
    const double daily_fixed = m.fp / (in.recs.empty() ? 1 : static_cast<double>(in.recs.size()));
    view.break_even = daily_fixed / margin_fraction;
    double best_day = 0;
    for (const DayRecord& rec : in.recs) {
        if (rec.sales > 0) {
            best_day = std::max(best_day, rec.sales);
        }
    }
    // A break-even of 750 against a best day of 1500 gives 0.5. The cap of 0.98 holds when the
    // break-even reaches or passes the best day, and the divisor 1 avoids dividing by zero when no
    // day has sales.
    view.bep_ratio = std::min(0.98, view.break_even / (best_day > 0 ? best_day : 1));
    tiles[QStringLiteral("k_bep_period")] = {fmt(view.break_even), std::nullopt, QString()};
    return view;
}

double stored_margin_factor(const std::optional<QString>& setting) {
    if (!setting) {
        return BEP_DEFAULT_FACTOR;
    }
    return read_number(*setting).value_or(BEP_DEFAULT_FACTOR);
}

std::optional<MarginEstimate> margin_estimate(const SmartMetrics& m, const std::optional<QString>& setting) {
    if (!m.has_live || m.has_archived) {
        return std::nullopt;
    }
    MarginEstimate estimate;
    estimate.factor = m.margin / 100;
    estimate.store = estimate.factor > 0.01;
    // With 0.4 in the setting, an estimate of 0.4002 is stored but leaves the day profits alone,
    // while 0.41 also has them rewritten. Since recalc requires store, a rejected estimate cannot
    // trigger a rewrite.
    estimate.recalc = estimate.store && std::abs(estimate.factor - stored_margin_factor(setting)) > 0.0005;
    return estimate;
}

QString estimate_label_text(double factor) {
    return fmt(factor * 100, 1) + QStringLiteral("%");
}

void store_margin_estimate(DB& db, QDate today, const MarginEstimate& estimate) {
    if (!estimate.store) {
        return;
    }
    // The setting and the profits derived from it are committed together, so a failure between
    // them does not leave one without the other. _recalc_day_profits opens its own Transaction
    // inside this one.
    Transaction transaction(db);
    db.set(settings_key::margin_factor, real_text(estimate.factor));
    if (estimate.recalc) {
        _recalc_day_profits(db, today, estimate.factor);
    }
    transaction.commit();
}

DashboardRefresh refresh_dashboard_figures(DB& db, QDate today, const std::vector<DayRecord>& recs,
                                           const QString& d1, const QString& d2, double prev_inv,
                                           double margin_factor) {
    DashboardRefresh result;
    result.m = _get_smart_metrics(db, today, recs, d1, d2, prev_inv, margin_factor);
    result.margin_factor = margin_factor;
    // The setting has to be read before the store below; afterwards the estimate would be compared
    // with itself and recalc would not be set.
    result.estimate = margin_estimate(result.m, db.get(settings_key::margin_factor));
    if (result.estimate) {
        store_margin_estimate(db, today, *result.estimate);
        if (result.estimate->store) {
            // An estimate too small to store leaves the caller's factor in force.
            result.margin_factor = result.estimate->factor;
        }
    }
    DashboardInputs in;
    in.m = result.m;
    in.recs = recs;
    in.today = today;
    // These are the costs of today's month whatever d1 and d2 are, because the live branch of
    // dashboard_view prorates by today's day.
    in.month_costs = _fc_totals(db, today);
    in.variable_expenses = period_variable_expenses(db, d1, d2);
    in.cash = period_cash_box(db, d1, d2);
    in.prev_inv = prev_inv;
    result.view = dashboard_view(in);
    return result;
}

}  // namespace nuvra
