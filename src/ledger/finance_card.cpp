/*
 * Shows the margin factor in force and lets the owner replace it, either with one calculated from
 * four figures or with one typed by hand. Calculating and saving are separate steps: a successful
 * calculation only leaves its factor in _pending_margin, and the save then writes it to the
 * database, the window's fields and the label. The manual path goes past the pending value and
 * writes those same three places itself. The dashboard is handed a pointer to the card, through
 * which its estimates can reach the label.
 */
#include "ledger/finance_card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/database.h"
#include "core/settings_keys.h"
#include "core/textforms.h"
#include "ledger/dashboard_page.h"
#include "ledger/logic/dashboard_view.h"
#include "ledger/logic/ledger_store.h"
#include "ledger/logic/margin_rules.h"
#include "shell/api/ledger.h"
#include "shell/shell.h"
#include "ui/card_parts.h"
#include "ui/theme.h"

namespace nuvra {

// One decimal in the percentage is too coarse to tell close factors apart: 0.6880 and 0.6881 both
// read 68.8%, so the four-decimal factor stands in front of it.
QString margin_label_text(double factor) {
    return fmt(factor, 4) + QStringLiteral(" (") + fmt(factor * 100, 1) + QStringLiteral("%)");
}

// The shell's database and fields must be ready before the card is built, because the current
// factor and the stock value are read here.
FinanceCard::FinanceCard(Shell& shell, QWidget* parent) : Card(parent, 8), shell_(shell) {
    setObjectName(QStringLiteral("finance_card"));
    DB& db = shell_.db();
    QVBoxLayout* box = layout();
    box->setSpacing(4);
    box->addWidget(new STtl(QStringLiteral("الإعدادات المالية"), QString()));
    box->addWidget(_sl(QStringLiteral("يُحسب معامل هامش الربح تلقائياً من البيانات المدخلة.")));

    QHBoxLayout* current = row_layout(6);
    current->addWidget(_l(QStringLiteral("معامل هامش الربح الحالي:")));
    lbl_marg_cur = plain_label(margin_label_text(shell_.fields().margin_factor),
                               theme_font(FONT_FAMILY, 13, QFont::Bold), card_colour::BLUE);
    lbl_marg_cur->setObjectName(QStringLiteral("lbl_marg_cur"));
    current->addWidget(lbl_marg_cur);
    current->addStretch();
    box->addLayout(current);

    box->addWidget(new GDiv);
    QPushButton* autofill = action_button(QStringLiteral("تحديث من البيانات الفعلية"), "plain");
    // Each button's slot runs inside the guard, so an error thrown by a database call is shown
    // there and does not escape into Qt's event loop.
    connect(autofill, &QPushButton::clicked, this, guard(shell_, [this] { _autofill_margin_calc(); }));
    box->addWidget(autofill);

    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    // The pointer to member lets one loop create the four fields and still leave each in its own
    // named member. The order of the rows is their order on the grid.
    struct CalcRow {
        const char* label;
        QLineEdit* FinanceCard::*field;
        const char* name;
        const char* placeholder;
    };
    const CalcRow rows[] = {
        {"إجمالي المبيعات:", &FinanceCard::txt_calc_sales, "txt_calc_sales", "5,000,000"},
        {"المخزون الافتتاحي:", &FinanceCard::txt_calc_inv_open, "txt_calc_inv_open", "800,000"},
        {"إجمالي المشتريات:", &FinanceCard::txt_calc_purch, "txt_calc_purch", "2,000,000"},
        {"المخزون الختامي:", &FinanceCard::txt_calc_inv_close, "txt_calc_inv_close", "قيمة المخزون الحالي"},
    };
    int r = 0;
    for (const CalcRow& row : rows) {
        QLineEdit* field = text_field(row.name, QString::fromUtf8(row.placeholder), 30);
        // The member is null until this assignment, so code that uses the four fields has to come
        // after the loop.
        this->*row.field = field;
        grid->addWidget(_l(QString::fromUtf8(row.label)), r, 0);
        grid->addWidget(field, r, 1);
        ++r;
    }
    // Only the closing stock starts filled, with the stock value at the time of building. A later
    // change in stock reaches the field through _autofill_margin_calc.
    txt_calc_inv_close->setText(fmt(inv_total(db), 0));
    box->addLayout(grid);

    auto* result_row = new QHBoxLayout;
    lbl_calc_val = plain_label(QStringLiteral("أدخل الأرقام ثم اضغط احتساب"), theme_font(FONT_FAMILY, 11),
                               card_colour::GREY);
    lbl_calc_val->setObjectName(QStringLiteral("lbl_calc_val"));
    result_row->addWidget(lbl_calc_val);
    result_row->addStretch();
    lbl_calc_result = styled_box("info", QMargins(12, 8, 12, 8), result_row);
    lbl_calc_result->setObjectName(QStringLiteral("lbl_calc_result"));
    box->addWidget(lbl_calc_result);

    QHBoxLayout* actions = row_layout(6);
    QPushButton* calculate = action_button(QStringLiteral("احتساب"), "blue");
    connect(calculate, &QPushButton::clicked, this, guard(shell_, [this] { _calc_margin(); }));
    QPushButton* save = action_button(QStringLiteral("حفظ وتطبيق"), "green");
    connect(save, &QPushButton::clicked, this, guard(shell_, [this] { _save_margin(); }));
    QPushButton* manual = action_button(QStringLiteral("يدوي"), "plain");
    connect(manual, &QPushButton::clicked, this, guard(shell_, [this] { _manual_margin(); }));
    actions->addWidget(calculate);
    actions->addWidget(save);
    actions->addWidget(manual);
    box->addLayout(actions);

    // The dashboard is built first; it rewrites the current factor after each estimate.
    if (auto* dashboard = dynamic_cast<DashboardPage*>(shell_.registry().dashboard)) {
        // Runs only if the registry holds a DashboardPage. For an empty slot or another type the
        // cast gives null, and the card works without estimates.
        dashboard->set_finance_card(this);
    }
}

// Without a colour the line keeps the style of the message before it.
void FinanceCard::set_result(const QString& text, const QString& colour) {
    lbl_calc_val->setText(text);
    if (!colour.isEmpty()) {
        lbl_calc_val->setStyleSheet(
            QStringLiteral("color: %1; background: transparent; border: none;").arg(colour));
    }
}

// The figures pass through the visible fields and _calc_margin reads them back from there, so the
// result equals typing the same texts and pressing the button. The opening stock comes from the
// window's fields, not from a fresh read of the settings.
void FinanceCard::_autofill_margin_calc() {
    const MarginFieldTexts texts = autofill_margin_fields(shell_.db(), shell_.fields().prev_inv);
    txt_calc_sales->setText(texts.sales);
    txt_calc_inv_open->setText(texts.inv_open);
    txt_calc_purch->setText(texts.purchases);
    txt_calc_inv_close->setText(texts.inv_close);
    _calc_margin();
}

void FinanceCard::_calc_margin() {
    const auto outcome = calc_margin(txt_calc_sales->text(), txt_calc_inv_open->text(),
                                     txt_calc_purch->text(), txt_calc_inv_close->text());
    if (const auto* refusal = std::get_if<MarginRefusal>(&outcome)) {
        // Without sales the colour stays as it was; unreadable figures turn the line red.
        set_result(margin_refusal_text(*refusal),
                   *refusal == MarginRefusal::Unreadable ? view_colour::RED_LIGHT : QString());
        return;
    }
    const MarginCalculation& calculation = std::get<MarginCalculation>(outcome);
    set_result(margin_result_text(calculation), view_colour::GREEN_LIGHT);
    // The save takes this value and does not read the four fields again.
    _pending_margin = calculation.factor;
}

void FinanceCard::_save_margin() {
    if (!_pending_margin) {
        QMessageBox::warning(this, QStringLiteral("تنبيه"),
                             QStringLiteral("اضغط 'احتساب المعامل' أولاً لحساب القيمة الصحيحة."));
        return;
    }
    const double factor = *_pending_margin;
    // The write comes first: if it throws, the window's factor, the label and the pending value
    // are still as they were, and the save can be repeated.
    shell_.db().set(settings_key::margin_factor, real_text(factor));
    shell_.fields().margin_factor = factor;
    lbl_marg_cur->setText(saved_margin_label(factor));
    // With the pending value gone, a second press without a new calculation ends in the warning
    // above.
    _pending_margin.reset();
    set_result(QStringLiteral(" تم حفظ المعامل وتطبيقه"), view_colour::GREEN_LIGHT);
    // Comes after the window's factor is replaced, so a redraw that reads it from the fields gets
    // the new one.
    if (RefreshComponent* hub = shell_.registry().refresh) {
        hub->_refresh_dashboard();
    }
}

void FinanceCard::_manual_margin() {
    bool accepted = false;
    const QString text =
        QInputDialog::getText(this, QStringLiteral("إدخال يدوي"),
                              QStringLiteral("أدخل معامل هامش الربح (0 - 1) — القيمة الحالية: ") +
                                  fmt(shell_.fields().margin_factor, 4),
                              QLineEdit::Normal, QString(), &accepted);
    // Cancelling and confirming an empty text both end quietly; only a text that does not read as
    // a number brings the warning below.
    if (!accepted || text.isEmpty()) {
        return;
    }
    const std::optional<double> factor = read_manual_factor(text);
    if (!factor) {
        QMessageBox::warning(this, QStringLiteral("خطأ"), QStringLiteral("قيمة غير صالحة"));
        return;
    }
    if (!manual_factor_accepted(*factor)) {
        return;
    }
    // Same order as in _save_margin: database, window, label, so a failed write changes nothing on
    // screen.
    shell_.db().set(settings_key::margin_factor, real_text(*factor));
    shell_.fields().margin_factor = *factor;
    lbl_marg_cur->setText(saved_margin_label(*factor));
    QMessageBox::information(this, QString(),
                             QStringLiteral("تم تحديث المعامل يدوياً إلى ") + fmt(*factor, 4));
}

// Touches the label alone; the window's factor and the stored one keep their values.
void FinanceCard::show_estimate(double factor) {
    lbl_marg_cur->setText(estimate_label_text(factor));
}

QWidget* _finance_card(Shell& shell, QWidget* parent) {
    return new FinanceCard(shell, parent);
}

}  // namespace nuvra
