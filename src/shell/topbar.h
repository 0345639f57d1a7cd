#pragma once

#include <QFrame>
#include <utility>
#include <vector>

#include "shell/shell.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace nuvra {

// The 48 px strip above the page stack: home button, page buttons, the dashboard's period combos,
// the full-report button and the clock. Its combos hold the dashboard's period.
class TopBar : public QFrame, public PeriodSelector {
    Q_OBJECT

public:
    TopBar(Shell& shell, QWidget* parent);

    // Checks the button of the page on show and shows the report button where it belongs.
    void _update_topbar_selection(int page_idx);
    void update_clock();

    // PeriodSelector
    State state() const override;
    void set_state(const State& state) override;
    void select(const QString& from, const QString& to) override;

    std::vector<std::pair<int, QPushButton*>> _topbar_btns;
    QComboBox* cmb_from = nullptr;
    QComboBox* cmb_to = nullptr;
    QWidget* _period_filter_widget = nullptr;
    QPushButton* _btn_export_pdf = nullptr;
    QPushButton* home_button = nullptr;
    QLabel* _clock_time = nullptr;
    QLabel* _clock_date = nullptr;
    QLabel* _clock_day = nullptr;
    QTimer* _clock_timer = nullptr;

Q_SIGNALS:
    void home_requested();

protected:
    bool event(QEvent* event) override;

private:
    void build_period_filter();
    void export_pdf();
    void fit_clock();

    Shell& shell_;
    QLabel* day_separator_ = nullptr;
};

}  // namespace nuvra
