#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "ledger/finance_card.h"
#include "shell/api/ledger.h"
#include "shell/registry.h"

namespace nuvra {

class BarChart;
class GoalCard;
class KPI;
class Shell;

// The dashboard (slot P_DASH): eleven figure tiles for the period in the top bar's lists, the monthly
// goal, the daily sales with the break-even line, and the four report cards. Refreshed in place by the
// refresh hub and every caller of _refresh_dashboard, never on navigation.
class DashboardPage : public QWidget, public DashboardComponent {
    Q_OBJECT

public:
    DashboardPage(Shell& shell, QWidget* parent);

    // Reads the period's figures, estimates the margin factor anew for a period of live months alone,
    // fills the page and keeps the figures in _last_summary.
    void _refresh_dashboard() override;

    // The settings page's finance card, whose current-factor label follows each estimate; skipped
    // while it is not built.
    void set_finance_card(FinanceCard* card) { finance_card_ = card; }

    KPI* tile(const QString& field) const { return tiles_.at(field); }
    BarChart* bar = nullptr;
    GoalCard* goal_card = nullptr;

Q_SIGNALS:
    // After each refresh has filled the page.
    void refreshed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit_tile_heights();
    QWidget* build_tile_rows(QWidget* parent);
    QWidget* build_chart_card(QWidget* parent);
    QWidget* build_reports_panel(QWidget* parent);

    Shell& shell_;
    Registration<DashboardComponent> registration_;
    std::map<QString, KPI*> tiles_;
    std::vector<std::vector<KPI*>> tile_rows_;
    QPointer<FinanceCard> finance_card_;
};

// A report card of the dashboard: its name and description; a press anywhere on it runs its action.
class ReportCard : public QFrame {
    Q_OBJECT

public:
    ReportCard(const QString& name, const QString& description, const QString& accent,
               std::function<void()> action, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void()> action_;
};

// Builds the dashboard for its slot.
QWidget* _pg_dashboard(Shell& shell, QWidget* parent);

}  // namespace nuvra
