#pragma once

#include <QString>

#include "ui/widgets.h"

class QFrame;
class QLabel;
class QLineEdit;

namespace nuvra {

class Shell;

// The current margin factor as the finance card shows it: "0.6880 (68.8%)".
QString margin_label_text(double factor);

// The settings page's finance card: the current margin factor and its calculator.
class FinanceCard : public Card {
    Q_OBJECT

public:
    FinanceCard(Shell& shell, QWidget* parent);

    void _autofill_margin_calc();
    void _calc_margin();
    void _save_margin();
    void _manual_margin();

private:
    Shell& shell_;
    QLabel* lbl_marg_cur = nullptr;
    QLineEdit* txt_calc_sales = nullptr;
    QLineEdit* txt_calc_inv_open = nullptr;
    QLineEdit* txt_calc_purch = nullptr;
    QLineEdit* txt_calc_inv_close = nullptr;
    QFrame* lbl_calc_result = nullptr;  // the result box holding lbl_calc_val
    QLabel* lbl_calc_val = nullptr;
};

// Builds the finance card for the settings page.
QWidget* _finance_card(Shell& shell, QWidget* parent);

}  // namespace nuvra
