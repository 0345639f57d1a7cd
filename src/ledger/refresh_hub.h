#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "shell/api/ledger.h"
#include "shell/registry.h"

namespace nuvra {

class Shell;

// The refresh hub and the dashboard's period (registry().refresh). Its steps reach the other
// components through the registry at call time, each skipped while its component is not built.
class RefreshHub : public QObject, public RefreshComponent {
    Q_OBJECT

public:
    RefreshHub(Shell& shell, QObject* parent);

    // The six steps in order: the lists, the dashboard, employees, stock, the advisor's state and the
    // data-health alert. Each step's failure shows as its own error toast and the later steps still run.
    bool _refresh_all() override;
    void _pop_combos() override;
    std::vector<DayRecord> _get_filtered() override;
    void _refresh_dashboard() override;
    void _reset_filters() override;
    void _filter_this_month() override;

    // The names of the steps in the order _refresh_all runs them, and one step by its name (for
    // measuring each step on its own).
    static const std::vector<QString>& step_names();
    void run_step(const QString& name);

private:
    Shell& shell_;
    Registration<RefreshComponent> registration_;
};

}  // namespace nuvra
