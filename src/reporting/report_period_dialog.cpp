/*
 * Lets the user pick a period for one report and makes the PDF export wait for a preview of
 * exactly that period. A successful preview stores its period in `previewed_` and enables the
 * export button; a change in either date combo clears both again. Preview and export both go
 * through the report centre's `_run_report_request`, told apart by the preview flag and the output
 * path. The kitchen export needs a valid period but no preview.
 */
#include "reporting/report_period_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "reporting/kitchen_export_dialog.h"
#include "reporting/report_box.h"
#include "reporting/report_centre.h"
#include "shell/shell.h"
#include "ui/stylesheet.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

// Selects `preferred` when it is in the list, otherwise the last or the first entry: with three
// dates and no match, `last` gives index 2 and its absence index 0. The list is expected to hold
// at least one date.
QComboBox* date_combo(const QStringList& dates, const QString& preferred, bool last, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setFixedHeight(40);
    combo->addItems(dates);
    const int preferred_index = combo->findText(preferred);
    combo->setCurrentIndex(preferred_index >= 0 ? preferred_index : (last ? int(dates.size()) - 1 : 0));
    return combo;
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

ReportPeriodDialog::ReportPeriodDialog(Shell& shell, ReportCentre& centre, const QString& report_type,
                                       const QString& title, const QStringList& dates, QWidget* parent)
    : QDialog(parent), shell_(shell), centre_(centre), report_type_(report_type) {
    setObjectName(QStringLiteral("report_period_dialog"));
    setWindowTitle(QStringLiteral("إعداد ") + title);
    setFixedSize(500, 300);
    setStyleSheet(GSS());
    setLayoutDirection(Qt::RightToLeft);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(12);
    column->addWidget(new STtl(title, QString(), this));

    auto* hint =
        new QLabel(QStringLiteral("حدّد الفترة المطلوبة، ثم افتح المعاينة قبل تصدير التقرير النهائي."), this);
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(T["text2"]));
    column->addWidget(hint);

    auto* dates_row = new QHBoxLayout;
    // Both combos start from the shell's current period; dates missing from the list widen it to
    // the first and last recorded date.
    date_from = date_combo(dates, shell_.period().from(), false, this);
    date_to = date_combo(dates, shell_.period().to(), true, this);
    date_from->setObjectName(QStringLiteral("report_date_from"));
    date_to->setObjectName(QStringLiteral("report_date_to"));
    dates_row->addWidget(caption(QStringLiteral("من تاريخ:"), this));
    dates_row->addWidget(date_from, 1);
    dates_row->addWidget(caption(QStringLiteral("إلى تاريخ:"), this));
    dates_row->addWidget(date_to, 1);
    column->addLayout(dates_row);

    status = new QLabel(this);
    status->setObjectName(QStringLiteral("report_status"));
    status->setTextFormat(Qt::PlainText);
    status->setAlignment(Qt::AlignCenter);
    set_status(QStringLiteral("يجب إجراء المعاينة قبل التصدير"), false);
    column->addWidget(status);
    column->addStretch(1);

    auto* actions = new QHBoxLayout;
    auto* cancel = new Btn(QStringLiteral("إلغاء"), QStringLiteral("ghost"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    actions->addStretch(1);
    // For the other reports `btn_kitchen` stays null, so code that uses it must check it first.
    if (report_type == QStringLiteral("items")) {
        btn_kitchen = new Btn(QStringLiteral("تصدير لنوفرا مطبخ"), QStringLiteral("primary"), this);
        connect(btn_kitchen, &QPushButton::clicked, this, guard(shell_, [this] { export_kitchen(); }));
        actions->addWidget(btn_kitchen);
    }
    btn_preview = new Btn(QStringLiteral("معاينة التقرير"), QStringLiteral("gold"), this);
    btn_export = new Btn(QStringLiteral("تصدير PDF"), QStringLiteral("success"), this);
    // Disabled until `preview_report` succeeds, in step with `previewed_`, which starts empty.
    btn_export->setEnabled(false);
    connect(btn_preview, &QPushButton::clicked, this, guard(shell_, [this] { preview_report(); }));
    connect(btn_export, &QPushButton::clicked, this, guard(shell_, [this] { export_report(); }));
    actions->addWidget(btn_preview);
    actions->addWidget(btn_export);
    column->addLayout(actions);

    // Connected last on purpose: filling the combos and setting their starting index also emits
    // this signal, and `period_changed` needs `btn_export` and `status` to exist. It would also
    // replace the opening status text with the one about a changed period.
    connect(date_from, &QComboBox::currentTextChanged, this, guard(shell_, [this] { period_changed(); }));
    connect(date_to, &QComboBox::currentTextChanged, this, guard(shell_, [this] { period_changed(); }));
}

ReportPeriod ReportPeriodDialog::period() const {
    return {date_from->currentText(), date_to->currentText()};
}

bool ReportPeriodDialog::period_is_valid() {
    const ReportPeriod chosen = period();
    // Compares dates, not texts. Equal dates pass, so a report of one day, such as 2024-03-05 to
    // 2024-03-05, is allowed.
    if (chosen.first_date() > chosen.last_date()) {
        report_box(this, QMessageBox::Warning, QStringLiteral("فترة غير صحيحة"),
                   QStringLiteral("تاريخ البداية يجب أن يسبق تاريخ النهاية."));
        return false;
    }
    return true;
}

void ReportPeriodDialog::period_changed() {
    // The preview is forgotten even if the user then returns to the previewed dates: going from
    // March to April and back to March needs a new preview.
    previewed_.reset();
    btn_export->setEnabled(false);
    set_status(QStringLiteral("تغيّرت الفترة؛ أعد المعاينة قبل التصدير"), false);
}

void ReportPeriodDialog::preview_report() {
    if (!period_is_valid()) {
        return;
    }
    const ReportPeriod chosen = period();
    const QString preview_file = centre_.create_preview_file();
    // The period is read once and kept in `chosen`, so what is recorded below is what was
    // previewed. On failure the centre's report code has shown its own box, and the state of an
    // earlier preview of the same period stays as it was.
    if (!centre_._run_report_request(report_type_, chosen, preview_file, true)) {
        return;
    }
    previewed_ = chosen;
    btn_export->setEnabled(true);
    set_status(QStringLiteral("فُتحت المعاينة في المتصفح؛ يمكنك طباعتها أو تصدير PDF"), true);
}

void ReportPeriodDialog::export_report() {
    if (!period_is_valid()) {
        return;
    }
    const ReportPeriod chosen = period();
    // The handler is public and can be called without the button, so the disabled button alone
    // does not enforce the rule; the stored period is compared with the current one again.
    if (!previewed_ || previewed_->first != chosen.first || previewed_->last != chosen.last) {
        report_box(this, QMessageBox::Information, QStringLiteral("المعاينة مطلوبة"),
                   QStringLiteral("عاين التقرير للفترة الحالية قبل التصدير."));
        return;
    }
    // The empty path makes the centre ask where to save. The dialog closes only after a saved
    // report; a cancelled save or an error leaves it open with the preview still valid, so the
    // export can be tried again.
    if (centre_._run_report_request(report_type_, chosen, QString(), false)) {
        accept();
    }
}

void ReportPeriodDialog::export_kitchen() {
    if (!period_is_valid()) {
        return;
    }
    const ReportPeriod chosen = period();
    _export_kitchen(shell_, this, chosen.first, chosen.last);
}

// The success style uses its first colour for both text and border, so it takes two values where
// the neutral style takes three.
void ReportPeriodDialog::set_status(const QString& text, bool success) {
    status->setText(text);
    status->setStyleSheet(
        success
            ? QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %1; border-radius: 6px;"
                             " padding: 8px; }")
                  .arg(T["green"], T["tint_ok"])
            : QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 6px;"
                             " padding: 8px; }")
                  .arg(T["text3"], T["surface2"], T["border"]));
}

}  // namespace nuvra
