#pragma once

// What the dashboard shows for a period's figures: the tiles' texts, colours and notes, the period's
// break-even, the chart, and whether the margin factor is estimated anew.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

#include "core/records.h"
#include "ledger/logic/finance_rules.h"
#include "ledger/logic/metrics_rules.h"

namespace nuvra {

class DB;

// The eleven tiles' field names, in page order (five in the first row, six in the second).
const QStringList& dashboard_tile_names();

// One tile: its figure, the figure's colour (none: the tile's accent stays as it is) and its note
// (rich text, empty for none).
struct TileView {
    QString value;
    std::optional<QString> colour;
    QString note;

    bool operator==(const TileView&) const = default;
};

// The theme's colours that the figures and notes take (green_light, red_light, gold) and the chart's
// bars (blue).
namespace view_colour {
inline const QString GREEN_LIGHT = QStringLiteral("#10B981");
inline const QString RED_LIGHT = QStringLiteral("#EF4444");
inline const QString GOLD = QStringLiteral("#2563EB");
inline const QString CHART_BARS = QStringLiteral("#2563EB");
}  // namespace view_colour

struct DashboardView {
    std::map<QString, TileView> tiles;  // by field name
    double break_even = 0;              // the period's daily break-even sales
    QStringList chart_labels;           // the day of the month of each of the last 90 records
    QList<double> chart_values;
    double bep_ratio = 0;  // the break-even line's height as a fraction of the period's best day
};

// Everything the tiles read beside the metrics.
struct DashboardInputs {
    SmartMetrics m;
    std::vector<DayRecord> recs;  // the period's records, ascending
    QDate today;
    FixedCostTotals month_costs;  // today's month's rent and salaries
    double variable_expenses = 0;
    std::optional<CashBoxTotals> cash;  // none when it could not be read
    double prev_inv = 0;
};

DashboardView dashboard_view(const DashboardInputs& in);

// The margin factor estimated from a period of live months alone.
struct MarginEstimate {
    double factor = 0;
    bool store = false;   // above 0.01: the window field and the setting take it
    bool recalc = false;  // stored, and more than 0.0005 away from the stored setting
};

// The factor stored in the setting as the estimate compares it: 0.688 when missing, empty or not a number.
double stored_margin_factor(const std::optional<QString>& setting);
// None unless the period holds a live month and no archived one.
std::optional<MarginEstimate> margin_estimate(const SmartMetrics& m, const std::optional<QString>& setting);
// The finance card's label after an estimate: the factor × 100 with one decimal and "%".
QString estimate_label_text(double factor);
// Stores an estimate that is to be stored, and rewrites the unarchived day profits when it is to, as
// one unit.
void store_margin_estimate(DB& db, QDate today, const MarginEstimate& estimate);

// One refresh of the dashboard over the database: the period's figures, the estimate (stored as it
// says), the window's margin factor after it and what the page shows.
struct DashboardRefresh {
    SmartMetrics m;
    std::optional<MarginEstimate> estimate;
    double margin_factor = 0;
    DashboardView view;
};
DashboardRefresh refresh_dashboard_figures(DB& db, QDate today, const std::vector<DayRecord>& recs,
                                           const QString& d1, const QString& d2, double prev_inv,
                                           double margin_factor);

}  // namespace nuvra
