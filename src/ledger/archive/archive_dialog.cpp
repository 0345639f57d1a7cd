/*
 * Asks for the rent and salaries really paid in a month and hands their total to a callback. The
 * constructor builds the fields from the presets, keeping the salary fields in preset order, and
 * archive_month reads them back in that order. Both buttons follow one pattern: run the callback,
 * close only if it returned, otherwise show the failure and keep what was typed.
 */
#include "ledger/archive/archive_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/config.h"
#include "core/textforms.h"
#include "ledger/archive/archive_looks.h"
#include "shell/shell.h"
#include "ui/stylesheet.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

// The style names the frame by its id, so the border doesn't spread to the labels inside. The
// layout is a QVBoxLayout, which the salary rows rely on when they cast it.
QFrame* figure_box(QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("archive_box"));
    box->setStyleSheet(QStringLiteral("QFrame#archive_box { background: %1; border: 1px solid %2;"
                                      " border-radius: 10px; }")
                           .arg(T["surface2"], T["border"]));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(6);
    return box;
}

// Whole numbers from 0 to 9,999,999,999; any decimal digit counts, as typed numbers are read.
QLineEdit* amount_field(const QString& preset, int height, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    // Static, so the pattern is built once for all fields. Zero digits also match, so a field may
    // be left empty, while signs, separators and decimal points can't be typed.
    static const QRegularExpression whole(QStringLiteral("\\d{0,10}"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    field->setValidator(new QRegularExpressionValidator(whole, field));
    field->setText(preset);
    field->setFixedHeight(height);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                                        " border-radius: 8px; font-size: 13px; padding: 0 8px; }")
                             .arg(T["surface"], T["text"], T["border"]));
    return field;
}

void show_failure(QWidget* parent, const std::exception& failure) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("خطأ"), failure_text(failure), QMessageBox::Ok,
                    parent);
    // Plain text keeps any markup characters in a failure's message from being read as formatting.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

// The rent field holds text made by whole_part_text, so the stored rent is also kept as a number
// in stored_rent_; dialog_fixed_costs later receives both. The two callbacks are moved into
// members because they run long after the constructor has returned.
ArchiveDialog::ArchiveDialog(const YearMonth& month, const ArchivePresets& presets,
                             std::function<void(double)> archive, std::function<void()> postpone,
                             QWidget* parent)
    : QDialog(parent),
      stored_rent_(presets.rent),
      archive_(std::move(archive)),
      postpone_(std::move(postpone)) {
    const QString name = MONTHS_AR.value(month.month);
    setObjectName(QStringLiteral("archive_dialog"));
    setWindowTitle(QStringLiteral("أرشفة %1 %2").arg(name).arg(month.year));
    setMinimumSize(520, 480);
    setStyleSheet(GSS());
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);

    QLabel* heading = plain_label(QStringLiteral("أرشفة شهر %1 %2").arg(name).arg(month.year),
                                  theme_font(FONT_FAMILY, 16, QFont::Bold), T["text"], this);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    QLabel* hint = plain_label(QStringLiteral("يرجى مراجعة البيانات التالية قبل الأرشفة:"),
                               theme_font(FONT_FAMILY, 11), T["text2"], this);
    hint->setWordWrap(true);
    column->addWidget(hint);

    QFrame* rent_box = figure_box(this);
    rent_box->layout()->addWidget(plain_label(QStringLiteral("الإيجار الفعلي المدفوع:"),
                                              theme_font(FONT_FAMILY, 11, QFont::Bold), T["blue_light"],
                                              rent_box));
    rent_field = amount_field(whole_part_text(presets.rent), 38, rent_box);
    rent_field->setObjectName(QStringLiteral("archive_rent"));
    rent_box->layout()->addWidget(rent_field);
    column->addWidget(rent_box);

    QFrame* salary_box = figure_box(this);
    salary_box->layout()->addWidget(plain_label(QStringLiteral("الرواتب المدفوعة فعلياً:"),
                                                theme_font(FONT_FAMILY, 11, QFont::Bold), T["gold"],
                                                salary_box));
    // One row per stored salary, in the presets' order. With no salaries the box shows just its
    // title and salary_fields stays empty.
    for (const FixedCost& salary : presets.salaries) {
        auto* line = new QHBoxLayout;
        QLabel* employee = plain_label(salary.label, theme_font(FONT_FAMILY, 10), T["text"], salary_box);
        employee->setFixedWidth(120);
        line->addWidget(employee);
        QLineEdit* field = amount_field(whole_part_text(salary.value), 34, salary_box);
        field->setObjectName(QStringLiteral("archive_salary"));
        line->addWidget(field, 1);
        salary_fields.push_back(field);
        // QLayout has no addLayout, hence the cast to the type figure_box creates.
        static_cast<QVBoxLayout*>(salary_box->layout())->addLayout(line);
    }
    column->addWidget(salary_box);

    // The closing stock is for information: it is a label, not a field, and isn't part of what the
    // callback receives.
    QFrame* stock_box = figure_box(this);
    stock_box->layout()->addWidget(
        plain_label(QStringLiteral("قيمة المخزون النهائي: %1").arg(money_text(presets.stock_value)),
                    theme_font(FONT_FAMILY, 11, QFont::Bold), T["green_light"], stock_box));
    QLabel* count_hint = plain_label(QStringLiteral("تأكد من إجراء جرد نهائي للمخزون قبل الأرشفة"),
                                     theme_font(FONT_FAMILY, 9), T["text3"], stock_box);
    count_hint->setWordWrap(true);
    stock_box->layout()->addWidget(count_hint);
    column->addWidget(stock_box);

    column->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* archive_button =
        fixed_height_button(QStringLiteral("أرشفة الشهر"), QStringLiteral("gold"), 42, this);
    archive_button->setObjectName(QStringLiteral("btn_archive_month"));
    archive_button->setMinimumWidth(140);
    connect(archive_button, &QPushButton::clicked, this, [this] { archive_month(); });
    buttons->addWidget(archive_button);
    QPushButton* later = fixed_height_button(QStringLiteral("لاحقاً"), QStringLiteral("ghost"), 42, this);
    later->setObjectName(QStringLiteral("btn_archive_later"));
    later->setMinimumWidth(100);
    // Written with this-> because the plain name would find the constructor's parameter postpone,
    // which hides the method and has already been moved from.
    connect(later, &QPushButton::clicked, this, [this] { this->postpone(); });
    buttons->addWidget(later);
    column->addLayout(buttons);

    // At least 520 x 480, and taller when the polished fields need it (one line per salary).
    ensurePolished();
    // The style sheet changes the fields' sizes, so the widget is polished and the layout
    // recalculated before measuring. If the layout then needs 400 x 610, the minimum becomes 520 x
    // 610.
    layout()->activate();
    const QSize needed = layout()->totalMinimumSize();
    setMinimumSize(std::max(520, needed.width()), std::max(480, needed.height()));
}

// Passes the salary texts on as typed. Reading them happens inside the try block, so a
// std::exception from reading the amounts is shown just like one from the archive itself, and
// accept() is reached only when both have succeeded.
void ArchiveDialog::archive_month() {
    QStringList salaries;
    for (const QLineEdit* field : salary_fields) {
        salaries << field->text();
    }
    try {
        archive_(dialog_fixed_costs(rent_field->text(), stored_rent_, salaries));
    } catch (const std::exception& failure) {
        show_failure(this, failure);
        return;
    }
    accept();
}

// The postponement is stored before the dialog closes, so a failed write leaves it open for
// another attempt. Closing with Escape also ends as rejected but doesn't run the callback, so the
// result code alone can't tell a caller that the month was postponed.
void ArchiveDialog::postpone() {
    try {
        postpone_();
    } catch (const std::exception& failure) {
        show_failure(this, failure);
        return;
    }
    reject();
}

}  // namespace nuvra
