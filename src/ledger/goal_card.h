#pragma once

#include <QFrame>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;

namespace nuvra {

class Shell;

// The dashboard's monthly goal: the stored goal, its field with a proposal button and a save, one
// line of explanation and the progress of the period's sales towards it.
class GoalCard : public QFrame {
    Q_OBJECT

public:
    GoalCard(Shell& shell, QWidget* parent);

    // "حساب ذكي": proposes a goal in the field; stores nothing.
    void _calc_smart_goal();
    // "حفظ": stores the field's goal and redraws the bar for the last period shown.
    void _save_goal();
    // Redraws the bar for a total of sales against the stored goal.
    void _update_goal_bar(double sales);

    QLabel* lbl_goal_val = nullptr;
    QLineEdit* txt_goal = nullptr;
    QLabel* lbl_goal_info = nullptr;
    QFrame* goal_bar = nullptr;
    QFrame* goal_bar_fill = nullptr;
    QLabel* lbl_goal_pct = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paint_bar(const QString& track, const QString& fill);

    Shell& shell_;
    // The sales and the goal of the last redraw, so that the fill keeps its share of the track when
    // the window lays the track out again.
    std::optional<std::pair<double, double>> drawn_;
};

}  // namespace nuvra
