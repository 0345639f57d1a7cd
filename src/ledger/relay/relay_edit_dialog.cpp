/*
 * Lets the user correct three figures of a relayed day in a small modal dialog. The constructor
 * reads the figures to show into fill_ and builds one row for each of them. Saving parses the
 * three fields together, hands them to the store along with the untouched fill_, and then acts on
 * the outcome. A successful save refreshes the shell before the dialog closes.
 */
#include "ledger/relay/relay_edit_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/database.h"
#include "core/textforms.h"
#include "ledger/logic/archive_rules.h"
#include "ledger/logic/day_entry.h"
#include "shell/shell.h"
#include "ui/stylesheet.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

// fill_ is read in the initialiser list, before any widget exists, because the rows below take
// their starting text from it. The window has no frame and so no title bar; the title label inside
// names the day instead.
RelayEditDialog::RelayEditDialog(Shell& shell, const QString& date, const RelayedFigures& relayed,
                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      shell_(shell),
      date_(date),
      fill_(read_relay_edit(shell.db(), date, relayed)) {
    setObjectName(QStringLiteral("relay_edit_dialog"));
    setModal(true);
    setLayoutDirection(Qt::RightToLeft);
    setFixedWidth(380);
    setStyleSheet(GSS());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);

    auto* title = new QLabel(QStringLiteral("تعديل بيانات يوم %1").arg(ltr_isolated(date)), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme_font(FONT_FAMILY, 12, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(T["gold"]));
    column->addWidget(title);
    column->addWidget(new GDiv(this));

    // Adds one caption and field line to the column and returns the field, so that the caller can
    // keep the pointer for save(). The object name identifies each field separately.
    const auto row = [this, column](const QString& caption, const QString& colour, double value,
                                    const QString& name) {
        auto* line = new QHBoxLayout;
        auto* label = new QLabel(caption, this);
        label->setTextFormat(Qt::PlainText);
        label->setFont(theme_font(FONT_FAMILY, 10, QFont::Bold));
        label->setFixedWidth(90);
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
        line->addWidget(label);
        auto* field = new QLineEdit(figure_field_text(value), this);
        field->setObjectName(name);
        field->setFixedHeight(36);
        line->addWidget(field, 1);
        column->addLayout(line);
        return field;
    };
    txt_purchases = row(QStringLiteral("المشتريات:"), T["purple_light"], fill_.shown.purchases,
                        QStringLiteral("relay_edit_purchases"));
    txt_withdrawals = row(QStringLiteral("السحوبات:"), T["red_light"], fill_.shown.withdrawals,
                          QStringLiteral("relay_edit_withdrawals"));
    txt_added = row(QStringLiteral("الإضافات:"), T["green_light"], fill_.shown.added_capital,
                    QStringLiteral("relay_edit_added"));
    column->addWidget(new GDiv(this));

    auto* buttons = new QHBoxLayout;
    auto* cancel = new Btn(QStringLiteral("إلغاء"), QStringLiteral("ghost"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    auto* save_button = new Btn(QStringLiteral("حفظ التعديلات"), QStringLiteral("gold"), this);
    save_button->setObjectName(QStringLiteral("btn_relay_save"));
    // The click goes through guard(), as the save reaches the database.
    connect(save_button, &QPushButton::clicked, this, guard(shell_, [this] { save(); }));
    buttons->addWidget(save_button);
    column->addLayout(buttons);
}

void RelayEditDialog::save() {
    // Options shared by the three reads: commas are dropped and an empty field counts as zero, so
    // "1,250" is taken as 1250 and a cleared field sets that figure to 0.
    const NumberReading typed{.remove_commas = true, .empty_is_zero = true, .money = true};
    const std::optional<double> purchases = read_number(txt_purchases->text(), typed);
    const std::optional<double> withdrawals = read_number(txt_withdrawals->text(), typed);
    const std::optional<double> added = read_number(txt_added->text(), typed);
    // All three must read before anything is stored, so a day is never saved with just some of its
    // fields taken over.
    if (!purchases || !withdrawals || !added) {
        return;
    }
    // fill_ still holds what was read when the dialog opened, so the store receives both the
    // starting figures and the typed ones.
    const RelayEditOutcome outcome =
        save_relay_edit(shell_.db(), date_, fill_, *purchases, *withdrawals, *added,
                        shell_.fields().margin_factor, shell_.clock().today());
    if (outcome == RelayEditOutcome::MonthArchived) {
        QMessageBox::warning(this, QStringLiteral("تنبيه"),
                             QStringLiteral("يمكن تعديل بيانات الشهر الحالي فقط."));
        // Closes as rejected and skips the refresh and the success notice below.
        reject();
        return;
    }
    shell_._refresh_all();
    shell_.show_notif(QStringLiteral(" تم تحديث بيانات %1").arg(ltr_isolated(date_)),
                      QStringLiteral("success"), QString(), 4000);
    accept();
}

}  // namespace nuvra
