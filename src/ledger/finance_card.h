#pragma once

#include <QString>
#include <optional>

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

    // "تحديث من البيانات الفعلية": every day record's sales and purchases, the opening stock and the
    // current stock value into the four fields, then the calculation.
    void _autofill_margin_calc();
    // "احتساب": the factor of the four fields, kept pending until it is saved.
    void _calc_margin();
    // "حفظ وتطبيق": the pending factor becomes the window's and the stored one; then the dashboard.
    void _save_margin();
    // "يدوي": a factor typed by hand, strictly between 0 and 1.
    void _manual_margin();

    // The dashboard's estimate of the factor, shown as the current one.
    void show_estimate(double factor);

    // The factor of the last calculation until it is saved.
    std::optional<double> _pending_margin;

private:
    void set_result(const QString& text, const QString& colour = QString());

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
