#include "ledger/finance_card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/database.h"
#include "core/textforms.h"
#include "shell/shell.h"
#include "ui/card_parts.h"
#include "ui/theme.h"

namespace nuvra {

QString margin_label_text(double factor) {
    return fmt(factor, 4) + QStringLiteral(" (") + fmt(factor * 100, 1) + QStringLiteral("%)");
}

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
    connect(autofill, &QPushButton::clicked, this, guard(shell_, [this] { _autofill_margin_calc(); }));
    box->addWidget(autofill);

    auto* grid = new QGridLayout;
    grid->setSpacing(6);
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
        this->*row.field = field;
        grid->addWidget(_l(QString::fromUtf8(row.label)), r, 0);
        grid->addWidget(field, r, 1);
        ++r;
    }
    txt_calc_inv_close->setText(fmt(db.inv_total(), 0));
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
}

// The calculator's handlers come with the dashboard's margin estimate.
void FinanceCard::_autofill_margin_calc() {}
void FinanceCard::_calc_margin() {}
void FinanceCard::_save_margin() {}
void FinanceCard::_manual_margin() {}

QWidget* _finance_card(Shell& shell, QWidget* parent) {
    return new FinanceCard(shell, parent);
}

}  // namespace nuvra
