/*
 * Shows one day's sales, expenses and cash in a modal dialog, lets the user record entries for
 * that day, and relays the day into a report that can be copied or printed. The dialog keeps the
 * figures read when it opened. After a withdrawal or expense is stored, it reads the day's
 * expenses back from the database and rewrites the summary from them. Relaying and saving both
 * take their three amounts from the purchases, withdrawals and additions fields, so those texts
 * are the shared state between the handlers. The log list and the report preview are separate
 * dialogs run on top of this one, each blocking its caller until it closes.
 */
#include "pos/history/daily_report_dialog.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "core/clock.h"
#include "core/database.h"
#include "core/errorlog.h"
#include "core/textforms.h"
#include "pos/cashier/cashier_page.h"
#include "pos/history/history_dialog.h"
#include "pos/logic/daily_report_store.h"
#include "shell/api/pos.h"
#include "shell/registry.h"
#include "shell/shell.h"
#include "ui/stylesheet.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

// Plain text format matters because entry notes typed by the user pass through here: a note such
// as "<b>milk</b>" is shown as typed instead of being read as markup. The style argument holds
// bare declarations only, since the QLabel rule is wrapped around them here.
QLabel* text_label(const QString& text, const QString& style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("QLabel { background: transparent; border: none; %1 }").arg(style));
    return label;
}

QLabel* heading(const QString& text, QWidget* parent) {
    return text_label(text, QStringLiteral("color: %1; font-size: 17px; font-weight: bold;").arg(T["text"]),
                      parent);
}

// Both values go into one arg call, which fills the two places in a single pass, so nothing inside
// the colour text can be taken for a place marker.
QLabel* caption(const QString& text, const QString& colour, QWidget* parent, bool bold = false) {
    return text_label(text,
                      QStringLiteral("color: %1; font-size: 14px; %2")
                          .arg(colour, bold ? QStringLiteral("font-weight: bold;") : QString()),
                      parent);
}

// The rule selects the frame by its object name because QLabel is itself a QFrame: a plain QFrame
// rule would draw the border and background around each caption inside the box as well. The name
// must therefore be usable as a style sheet identifier.
QFrame* box(const char* name, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
            .arg(frame->objectName(), T["surface2"], T["border"]));
    return frame;
}

Btn* button(const QString& text, const QString& style, const char* name, QWidget* parent) {
    auto* made = new Btn(text, style, parent);
    made->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter pressed in an
    // amount or note field could click one of them and record an entry.
    made->setAutoDefault(false);
    // Appended after the sheet the button already has, so these sizes win over an earlier rule
    // with the same selector while its other declarations stay in force.
    made->setStyleSheet(
        made->styleSheet() +
        QStringLiteral("QPushButton { min-height: 36px; padding: 0 18px; font-size: 14px; }"));
    return made;
}

// A typed amount: commas removed, an empty field 0; none when it does not read as a number.
std::optional<double> typed(const QLineEdit* field) {
    return read_number(field->text(), {.remove_commas = true, .empty_is_zero = true, .money = true});
}

// An amount to record: one that does not read counts as 0.
double typed_or_zero(const QLineEdit* field) {
    return typed(field).value_or(0.0);
}

// When shown is false the value is ignored and the text is "0". The caller picks the test, so one
// figure can be shown only above zero and another whenever it is not zero.
QString integer_or_zero(double value, bool shown) {
    return shown ? integer_part_text(value) : QStringLiteral("0");
}

// 'Courier New' where it is installed, else the machine's fixed-width fonts.
QFont report_font() {
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono"),
                      QStringLiteral("Liberation Mono"), QStringLiteral("Noto Sans Mono"),
                      QStringLiteral("monospace")});
    // The hint guides font matching when none of the families listed above is installed.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(11);
    return font;
}

// A polished field at least as wide as its placeholder, drawn inside the field's border, padding and
// the two-pixel margins of the text.
void fit_placeholder(QLineEdit* field) {
    QStyleOptionFrame option;
    option.initFrom(field);
    const QRect text_room = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    // Only the difference between the field and its text area counts, so the field's present width
    // does not affect the result. For a field 200 wide with a text area of 176, around is 24 + 4 =
    // 28; a hint 90 pixels long then gives a minimum width of 90 + 28 + 1 = 119.
    const int around = field->width() - text_room.width() + 2 * 2;
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(field->placeholderText()) + around + 1);
}

// One section of a box: its title, then the amount and its text on one row.
struct Section {
    QString title;
    QString colour;
    // The two field pointers are borrowed: the widgets belong to their Qt parent, and the section
    // only tells fill_sections where to place them.
    QLineEdit* amount;
    QString text_caption;
    QLineEdit* text;
};

// Lays out a box that has no layout yet. Each section takes two grid rows, a title across four
// columns and then the amount and text pair, and the action button goes below them. With two
// sections the titles land on rows 0 and 2, the fields on rows 1 and 3, and the button on row 4.
void fill_sections(QFrame* frame, const std::vector<Section>& sections, QWidget* action) {
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(14, 10, 14, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    int row = 0;
    for (const Section& section : sections) {
        grid->addWidget(caption(section.title, section.colour, frame, true), row++, 0, 1, 4);
        grid->addWidget(caption(QStringLiteral("المبلغ:"), T["text2"], frame), row, 0);
        grid->addWidget(section.amount, row, 1);
        grid->addWidget(caption(section.text_caption, T["text2"], frame), row, 2);
        grid->addWidget(section.text, row++, 3);
    }
    grid->addWidget(action, row, 0, 1, 4);
    // The text field's column takes the spare width, so the amounts and captions stay compact when
    // the dialog grows.
    grid->setColumnStretch(3, 1);
}

}  // namespace

// The date is read once and handed to each step, so the page and the dialog work on the same day
// even if midnight passes meanwhile. The page's invoices are brought to that day first because
// relaying later counts and prints the page's list, not one of its own. The call returns only when
// the dialog is closed.
void open_daily_report(Shell& shell, CashierPage& page) {
    const QString today = sale_date_text(shell.clock().now());
    bring_invoices_to(shell, page, today);
    page._cs_refresh_day_report();
    DailyReportDialog dialog(shell, page, today);
    dialog.exec();
}

DailyReportDialog::DailyReportDialog(Shell& shell, CashierPage& page, const QString& date)
    : QDialog(&page), shell_(shell), page_(page), date_(date), opening_(read_day_opening(shell.db(), date)) {
    // The day's opening figures are already loaded at this point, in the initialiser list, because
    // the summary column built below writes them into its labels. Both build calls also create the
    // input fields, so they must run before the starting values are set.
    setObjectName(QStringLiteral("daily_report"));
    setWindowTitle(QStringLiteral("التقرير اليومي"));
    setWindowFlag(Qt::WindowCloseButtonHint, true);
    setMinimumSize(750, 520);
    setStyleSheet(GSS());
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(12);
    auto* columns = new QHBoxLayout();
    columns->setSpacing(16);
    columns->addWidget(build_summary_column(), 1);
    columns->addWidget(build_entries_column(), 1);
    column->addLayout(columns, 1);

    // Has no place in the layout and stays hidden: it carries the day's purchases as text, so that
    // relaying and saving can read them in the same way as the two visible amounts. Code alone
    // writes to it, here and in _update_summary_numbers.
    purch_field = new QLineEdit(this);
    purch_field->setObjectName(QStringLiteral("dr_purch_field"));
    purch_field->hide();

    auto* bottom = new QHBoxLayout();
    bottom->addStretch();
    Btn* relay = button(QStringLiteral("ترحيل وطباعة"), QStringLiteral("gold"), "dr_relay", this);
    Btn* save = button(QStringLiteral("حفظ الإدخالات"), QStringLiteral("success"), "dr_save_ops", this);
    // This replaces the whole sheet made by button(), sizes included, which is why the height and
    // padding are given again.
    save->setStyleSheet(
        QStringLiteral("QPushButton { background: rgba(16,185,129,38); color: %1; "
                       "border: 1px solid rgba(16,185,129,110); min-height: 36px; "
                       "padding: 0 18px; font-size: 15px; font-weight: 700; border-radius: 8px; }"
                       "QPushButton:hover { background: rgba(16,185,129,70); }")
            .arg(T["green"]));
    Btn* close = button(QStringLiteral("إغلاق"), QStringLiteral("ghost"), "dr_close", this);
    bottom->addWidget(relay);
    bottom->addWidget(save);
    bottom->addWidget(close);
    column->addLayout(bottom);
    connect(relay, &QPushButton::clicked, this, guard(shell_, [this] { _do_relay_print(); }));
    connect(save, &QPushButton::clicked, this, guard(shell_, [this] { _save_ops_only(); }));
    // Closing writes nothing. Amounts typed but not yet added, saved or relayed are dropped with
    // the fields.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // The starting values.
    const DayExpenses& expenses = opening_.expenses;
    // Withdrawals are filled in only above zero, while added capital and purchases are filled in
    // whenever they are not zero, so a negative figure in those two is not replaced by "0".
    wd_field->setText(integer_or_zero(expenses.withdrawal_notes, expenses.withdrawal_notes > 0));
    add_field->setText(integer_or_zero(opening_.added_capital, opening_.added_capital != 0));
    purch_field->setText(integer_or_zero(opening_.purchases, opening_.purchases != 0));
    // Must follow the three setText calls, because the figures are taken from the field texts.
    // _save_ops_only hands this result to the store next to the amounts then in the fields. The
    // order inside the braces is purchases, withdrawals, added.
    entries_opening_ = read_entries_opening(
        shell_.db(), date_, {typed_or_zero(purch_field), typed_or_zero(wd_field), typed_or_zero(add_field)});

    // The fields show their texts whole: each note field is as wide as its hint, and the dialog is never
    // smaller than its parts need (a screen too small for its usual size gives it its minimum).
    ensurePolished();
    // Measured after polishing, when the fonts and padding from the style sheet apply; before that
    // the widths would come from the default font.
    for (QLineEdit* note : {wd_reason, purchase_note, variable_note, box_out_note, box_in_note}) {
        fit_placeholder(note);
    }
    // Runs after the note fields are widened, since their minimum widths feed the layout's
    // minimum. Each dimension takes the larger value: a layout that needs 790 by 480 turns 750 by
    // 520 into 790 by 520.
    setMinimumSize(minimumSize().expandedTo(layout()->totalMinimumSize()));
}

// The parent must already have a QVBoxLayout, because the row is added to it through the cast
// below. The returned label starts empty, and the caller keeps it to fill in the figure.
QLabel* DailyReportDialog::summary_row(QWidget* parent, const QString& label, const char* name,
                                       const QString& colour) {
    auto* row = new QHBoxLayout();
    row->addWidget(caption(label, T["text2"], parent));
    row->addStretch();
    QLabel* value = text_label(QString(), QString(), parent);
    value->setObjectName(QString::fromLatin1(name));
    value->setProperty("colour", colour);
    value->setStyleSheet(
        QStringLiteral("QLabel { background: transparent; border: none; color: %1; font-size: 16px; "
                       "font-weight: bold; }")
            .arg(colour));
    row->addWidget(value);
    qobject_cast<QVBoxLayout*>(parent->layout())->addLayout(row);
    return value;
}

// The validator accepts an empty text so the user can clear the field before typing; typed() then
// reads it as 0. It limits what the user enters, not setText, so figures written by code are not
// checked against the ten-digit limit.
QLineEdit* DailyReportDialog::amount_input(const char* name, QWidget* parent) {
    auto* field = new QLineEdit(QStringLiteral("0"), parent);
    field->setObjectName(QString::fromLatin1(name));
    // Whole numbers from 0 to 9,999,999,999 in Western or either Arabic-Indic digits.
    static const QRegularExpression WHOLE_AMOUNT(
        QStringLiteral("[0-9\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}]{0,10}"));
    field->setValidator(new QRegularExpressionValidator(WHOLE_AMOUNT, field));
    field->setAlignment(Qt::AlignCenter);
    field->setMinimumWidth(110);
    return field;
}

QLineEdit* DailyReportDialog::text_input(const char* name, const QString& placeholder, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setPlaceholderText(placeholder);
    return field;
}

// Creates wd_field, wd_reason and add_field as well as the summary, and leaves the amounts at "0"
// for the constructor to fill in. The value labels are kept as members so later entries can
// rewrite them.
QWidget* DailyReportDialog::build_summary_column() {
    auto* side = new QWidget(this);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QLabel* title = heading(QStringLiteral("التقرير اليومي — ") + date_, side);
    title->setObjectName(QStringLiteral("dr_title"));
    column->addWidget(title);

    QFrame* summary = box("dr_summary_box", side);
    auto* rows = new QVBoxLayout(summary);
    rows->setContentsMargins(14, 10, 14, 10);
    rows->setSpacing(6);
    sales_value_ = summary_row(summary, QStringLiteral("المبيعات"), "dr_sales", T["green_light"]);
    purchases_value_ = summary_row(summary, QStringLiteral("المشتريات"), "dr_purchases", T["red_light"]);
    withdrawals_value_ = summary_row(summary, QStringLiteral("السحوبات"), "dr_withdrawals", T["gold"]);
    variable_value_ = summary_row(summary, QStringLiteral("م. متغيرة"), "dr_variable", T["gold"]);
    cash_value_ = summary_row(summary, QStringLiteral("الكاش"), "dr_cash", T["green_light"]);
    profit_value_ = summary_row(summary, QStringLiteral("الربح التقديري"), "dr_profit", T["purple_light"]);
    column->addWidget(summary);

    sales_value_->setText(money_text(opening_.sales));
    purchases_value_->setText(money_text(opening_.purchases));
    withdrawals_value_->setText(money_text(opening_.withdrawals));
    variable_value_->setText(money_text(opening_.expenses.variable));
    // Goes through show_cash instead of setText because the colour depends on the sign, replacing
    // the green given when the row was made.
    show_cash(opening_.cash());
    profit_value_->setText(money_text(opening_.profit()));

    Btn* logs = button(QStringLiteral("عرض السجلات"), QStringLiteral("ghost"), "dr_show_logs", side);
    connect(logs, &QPushButton::clicked, this, guard(shell_, [this] { _show_logs_popup(); }));
    column->addWidget(logs);

    column->addWidget(heading(QStringLiteral("إدخالات مطلوبة"), side));
    QFrame* entries = box("dr_entries_box", side);
    auto* grid = new QGridLayout(entries);
    grid->setContentsMargins(14, 10, 14, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    wd_field = amount_input("dr_wd_field", entries);
    wd_reason = text_input("dr_wd_reason", QStringLiteral("سبب السحب..."), entries);
    add_field = amount_input("dr_add_field", entries);
    Btn* add_withdrawal =
        button(QStringLiteral("إضافة سحب"), QStringLiteral("gold"), "dr_add_withdrawal", entries);
    grid->addWidget(caption(QStringLiteral("سحوبات:"), T["gold"], entries, true), 0, 0);
    grid->addWidget(wd_field, 0, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("ملاحظة:"), T["text2"], entries), 1, 0);
    grid->addWidget(wd_reason, 1, 1);
    grid->addWidget(add_withdrawal, 1, 2);
    grid->addWidget(caption(QStringLiteral("إضافات:"), T["blue_light"], entries, true), 2, 0);
    grid->addWidget(add_field, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    connect(add_withdrawal, &QPushButton::clicked, this, guard(shell_, [this] { _add_withdrawal(); }));
    column->addWidget(entries);
    column->addStretch();
    return side;
}

// Both boxes follow one pattern: two amounts with their notes and a single button that submits the
// pair. Either amount may stay at 0, and the handler refuses only when neither is above zero.
QWidget* DailyReportDialog::build_entries_column() {
    auto* side = new QWidget(this);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    column->addWidget(heading(QStringLiteral(" إضافة مصاريف"), side));
    QFrame* expenses = box("dr_expenses_box", side);
    purchase_amount = amount_input("dr_purchase_amount", expenses);
    purchase_note = text_input("dr_purchase_note", QStringLiteral("حليب، سكر..."), expenses);
    variable_amount = amount_input("dr_variable_amount", expenses);
    variable_note = text_input("dr_variable_note", QStringLiteral("صيانة، إنترنت..."), expenses);
    Btn* add_expense = button(QStringLiteral("إضافة"), QStringLiteral("gold"), "dr_add_expense", expenses);
    // The initialisers follow the order of Section's members: title, colour, amount field, caption
    // of the text, text field. The two field pointers have the same type, so swapping them would
    // compile and put the inputs in the wrong places.
    fill_sections(expenses,
                  {{QStringLiteral(" مشتريات"), T["red_light"], purchase_amount, QStringLiteral("ملاحظة:"),
                    purchase_note},
                   {QStringLiteral(" مصاريف متغيرة"), T["gold"], variable_amount, QStringLiteral("النوع:"),
                    variable_note}},
                  add_expense);
    connect(add_expense, &QPushButton::clicked, this, guard(shell_, [this] { _add_expense(); }));
    column->addWidget(expenses);

    column->addWidget(heading(QStringLiteral("عمليات القاصة"), side));
    QFrame* cash_box = box("dr_cash_box_box", side);
    box_out_amount = amount_input("dr_box_out_amount", cash_box);
    box_out_note = text_input("dr_box_out_note", QStringLiteral("سبب السحب..."), cash_box);
    box_in_amount = amount_input("dr_box_in_amount", cash_box);
    box_in_note = text_input("dr_box_in_note", QStringLiteral("إضافة رأس مال..."), cash_box);
    Btn* save_box = button(QStringLiteral("حفظ"), QStringLiteral("gold"), "dr_save_cash_box", cash_box);
    fill_sections(cash_box,
                  {{QStringLiteral("سحب من القاصة"), T["red_light"], box_out_amount,
                    QStringLiteral("ملاحظة:"), box_out_note},
                   {QStringLiteral("إضافة للقاصة"), T["green_light"], box_in_amount,
                    QStringLiteral("ملاحظة:"), box_in_note}},
                  save_box);
    connect(save_box, &QPushButton::clicked, this, guard(shell_, [this] { _save_cash_box(); }));
    column->addWidget(cash_box);
    column->addStretch();
    return side;
}

// Zero counts as positive: cash of 0 is green, and only a figure below zero turns red.
void DailyReportDialog::show_cash(double cash) {
    cash_value_->setText(money_text(cash));
    cash_value_->setStyleSheet(
        QStringLiteral("QLabel { background: transparent; border: none; color: %1; font-size: 16px; "
                       "font-weight: bold; }")
            .arg(cash >= 0 ? T["green_light"] : T["red_light"]));
}

// Reads the day's expenses back from the database instead of adding to the displayed figures, so
// the rows match what is stored. It also overwrites purch_field and wd_field with the day's
// totals, which relaying and saving then read. add_field is left alone, so an addition typed there
// survives.
void DailyReportDialog::_update_summary_numbers() {
    const DayExpenses expenses = read_day_expenses(shell_.db(), date_);
    purch_field->setText(integer_part_text(expenses.purchases));
    wd_field->setText(integer_part_text(expenses.withdrawal_notes));
    purchases_value_->setText(money_text(expenses.purchases));
    withdrawals_value_->setText(money_text(expenses.withdrawal_notes));
    variable_value_->setText(money_text(expenses.variable));
    // Sales and added capital still come from the opening figures; only the expenses are fresh. An
    // amount typed into add_field therefore does not move the displayed cash.
    show_cash(summary_cash(opening_.sales, opening_.added_capital, expenses));
}

void DailyReportDialog::_add_withdrawal() {
    const double amount = typed_or_zero(wd_field);
    // An empty field, a zero and a text that does not read as a number all arrive here as 0 and
    // are refused before the database is touched.
    if (amount <= 0) {
        shell_.show_notif(QStringLiteral("أدخل مبلغ السحب"), QStringLiteral("error"), QString(), 2000);
        return;
    }
    // The store call comes before the fields are cleared, so if it throws, the amount and its
    // reason are still there to try again.
    add_withdrawal_note(shell_.db(), date_, amount, wd_reason->text(), shell_.clock().now());
    wd_field->setText(QStringLiteral("0"));
    wd_reason->clear();
    _update_summary_numbers();
    shell_.show_notif(QStringLiteral("تم تسجيل سحب ") + money_text(amount), QStringLiteral("success"),
                      QString(), 2000);
}

void DailyReportDialog::_add_expense() {
    const double purchase = typed_or_zero(purchase_amount);
    const double variable = typed_or_zero(variable_amount);
    // One positive amount is enough. With purchases of 5000 and variable expenses of 0 the check
    // passes, and both amounts go to the store in one call with their notes.
    if (purchase <= 0 && variable <= 0) {
        shell_.show_notif(QStringLiteral("أدخل مبلغاً"), QStringLiteral("error"), QString(), 2000);
        return;
    }
    add_expenses(shell_.db(), date_, purchase, purchase_note->text(), variable, variable_note->text(),
                 shell_.clock().now());
    purchase_amount->setText(QStringLiteral("0"));
    variable_amount->setText(QStringLiteral("0"));
    purchase_note->clear();
    variable_note->clear();
    // Comes after the store call so that the new rows are included in the totals it reads.
    _update_summary_numbers();
    shell_.show_notif(QStringLiteral("تم إضافة المصروف"), QStringLiteral("success"), QString(), 2000);
}

void DailyReportDialog::_save_cash_box() {
    const double withdrawal = typed_or_zero(box_out_amount);
    const double deposit = typed_or_zero(box_in_amount);
    if (withdrawal <= 0 && deposit <= 0) {
        shell_.show_notif(QStringLiteral("أدخل مبلغاً"), QStringLiteral("error"), QString(), 2000);
        return;
    }
    // Both directions go out in one call sharing one timestamp. The summary is not refreshed
    // afterwards, since the cash shown there is worked out from sales, added capital and expenses,
    // not from these moves.
    add_cash_box_moves(shell_.db(), date_, withdrawal, box_out_note->text(), deposit, box_in_note->text(),
                       shell_.clock().now());
    box_out_amount->setText(QStringLiteral("0"));
    box_in_amount->setText(QStringLiteral("0"));
    box_out_note->clear();
    box_in_note->clear();
    shell_.show_notif(QStringLiteral("تم حفظ عملية القاصة"), QStringLiteral("success"), QString(), 2000);
}

// Called once the relay has been recorded. Exceptions stop here because, if they reached
// _do_relay_print, its handler would announce a failed relay and skip the preview just because the
// page's fields could not be updated.
void DailyReportDialog::set_relay_fields(double sales, double purchases, double withdrawals, double added) {
    try {
        // The clock is read again because the dialog may outlive its day: opened at 23:55 and
        // relayed at 00:05, its date no longer equals today.
        if (date_ == sale_date_text(shell_.clock().now())) {
            page_.cs_fld_sales->setText(integer_part_text(sales));
            page_.cs_fld_purch->setText(integer_part_text(purchases));
            page_.cs_fld_wd->setText(integer_part_text(withdrawals));
            page_.cs_fld_add->setText(integer_part_text(added));
        } else {
            // The fields hold today's figures, not those of the dialog's day.
            page_._cs_refresh_day_report();
        }
    } catch (...) {
        // The fields are refilled at the next grid load or sale.
    }
}

void DailyReportDialog::_do_relay_print() {
    const std::optional<double> purchases = typed(purch_field);
    const std::optional<double> withdrawals = typed(wd_field);
    const std::optional<double> added = typed(add_field);
    // Each field must read as a number before anything is written. An empty field passes as 0,
    // unlike in typed_or_zero, where an unreadable text would also pass.
    if (!purchases || !withdrawals || !added) {
        shell_.show_notif(QStringLiteral("تحقق من الأرقام"), QStringLiteral("error"), QString(), 3000);
        return;
    }
    try {
        // Sales are the figure read when the dialog opened; the other three come from the fields
        // as they stand now. The figures returned feed both the page's fields and the report text,
        // so the two agree. The invoice count comes from the page's list, which open_daily_report
        // brought to this day.
        const RelayedDay day =
            relay_day_report(shell_.db(), date_, opening_.sales, {*purchases, *withdrawals, *added},
                             static_cast<int>(page_._cs_invoices.size()));
        set_relay_fields(day.sales, day.purchases, day.withdrawals, day.added);
        shell_._refresh_all();
        const QString text = read_daily_report_text(shell_.db(), date_, day, page_._cs_invoices);
        ReportPreviewDialog preview(shell_, text, this);
        // Blocks until the preview is closed, so the success message below appears after that,
        // whether or not the report was printed.
        preview.exec();
    } catch (const std::exception& failure) {
        const QString message = QString::fromUtf8(failure.what());
        error_log::error(QStringLiteral("Relay error: ") + message);
        error_log::error(QStringLiteral("error"), failure);
        shell_.show_notif(QStringLiteral(" خطأ ترحيل: ") + message, QStringLiteral("error"), QString(), 5000);
        // Leaves before the success message, so a failure shows only the error notice.
        return;
    }
    shell_.show_notif(QStringLiteral(" تم الترحيل والحفظ بنجاح"), QStringLiteral("success"), QString(), 4000);
}

void DailyReportDialog::_save_ops_only() {
    const std::optional<double> withdrawals = typed(wd_field);
    const std::optional<double> added = typed(add_field);
    const std::optional<double> purchases = typed(purch_field);
    if (!purchases || !withdrawals || !added) {
        shell_.show_notif(QStringLiteral("تحقق من الأرقام"), QStringLiteral("error"), QString(), 2000);
        return;
    }
    // The amounts must be in the order purchases, withdrawals, added, as in the opening figures
    // beside them. All three are doubles, so a swapped pair would still compile.
    save_day_entries(shell_.db(), date_, entries_opening_, {*purchases, *withdrawals, *added});
    // Runs after the save, so that the page's day report is refreshed with the saved figures in
    // place.
    page_._cs_refresh_day_report();
    shell_.show_notif(QStringLiteral("تم حفظ السحوبات والإضافات"), QStringLiteral("success"), QString(),
                      3000);
}

// A new dialog is built on each click and reads the log in its constructor, so entries added since
// the last look are included.
void DailyReportDialog::_show_logs_popup() {
    DayLogsDialog logs(shell_, date_, this);
    logs.exec();
}

// ---- DayLogsDialog

DayLogsDialog::DayLogsDialog(Shell& shell, const QString& date, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("day_logs"));
    setWindowTitle(QStringLiteral("سجل العمليات"));
    setMinimumSize(500, 400);
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    // Limited to the dialog by its object name; a bare background rule would also reach the labels
    // and the button inside.
    setStyleSheet(QStringLiteral("QDialog#day_logs { background: #FFFFFF; }"));

    const DayLogs logs = read_day_logs(shell.db(), date);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("day_logs_list"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it together with its labels.
    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("day_logs_rows"));
    list->setStyleSheet(QStringLiteral("QWidget#day_logs_rows { background: #FFFFFF; }"));
    auto* rows = new QVBoxLayout(list);
    rows->setSpacing(4);

    // Adds one group of rows, or nothing at all for an empty list, so no heading stands without
    // entries. The heading carries the count and the sum: entries of 1000, 2500 and 500 give a
    // count of 3 and a total of 4000.
    const auto section = [list, rows](const QString& title, const QString& colour,
                                      const std::vector<LoggedEntry>& entries) {
        if (entries.empty()) {
            return;
        }
        double total = 0;
        for (const LoggedEntry& entry : entries) {
            total += entry.amount;
        }
        QLabel* header = text_label(
            QStringLiteral("%1 (%2) — المجموع: ").arg(title).arg(entries.size()) + money_text(total),
            QStringLiteral("color: %1; font-size: 15px; font-weight: bold; padding-top: 6px;").arg(colour),
            list);
        header->setObjectName(QStringLiteral("day_logs_section"));
        rows->addWidget(header);
        for (const LoggedEntry& entry : entries) {
            auto* line = new QHBoxLayout();
            line->setSpacing(0);
            // The note is joined on with + and never passes through arg, so a note containing "%1"
            // is shown as typed. The space at its end is the gap before the time, since the row's
            // own spacing is 0.
            QLabel* text = text_label(QStringLiteral("  ") + money_text(entry.amount) +
                                          QStringLiteral(" — ") + entry.note + QLatin1Char(' '),
                                      QStringLiteral("color: %1; font-size: 14px;").arg(T["text2"]), list);
            text->setObjectName(QStringLiteral("day_logs_entry"));
            line->addWidget(text);
            QLabel* time = text_label(entry_time(entry.created_at),
                                      QStringLiteral("color: %1; font-size: 13px;").arg(T["text3"]), list);
            time->setObjectName(QStringLiteral("day_logs_time"));
            line->addWidget(time);
            line->addStretch();
            rows->addLayout(line);
        }
    };
    section(QStringLiteral("سجل المشتريات"), T["red"], logs.purchases);
    section(QStringLiteral("سجل السحوبات"), QStringLiteral("#D97706"), logs.withdrawal_notes);
    section(QStringLiteral("المصاريف المتغيرة"), QStringLiteral("#D97706"), logs.variable);
    // Shown only when none of the three sections added rows. The message takes the stretch and
    // centres itself in the free space; otherwise a stretch at the end keeps the rows at the top.
    if (logs.purchases.empty() && logs.withdrawal_notes.empty() && logs.variable.empty()) {
        QLabel* empty = text_label(QStringLiteral("لا توجد عمليات مسجلة لهذا اليوم"),
                                   QStringLiteral("color: %1; font-size: 15px;").arg(T["text3"]), list);
        empty->setObjectName(QStringLiteral("day_logs_empty"));
        empty->setAlignment(Qt::AlignCenter);
        rows->addWidget(empty, 1);
    } else {
        rows->addStretch();
    }
    area->setWidget(list);
    column->addWidget(area, 1);

    auto* close = button(QStringLiteral("إغلاق"), QStringLiteral("ghost"), "day_logs_close", this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Qt mirrors layout alignment in a right-to-left dialog, so AlignLeft places the button at the
    // right edge.
    column->addWidget(close, 0, Qt::AlignLeft);
}

// ---- ReportPreviewDialog

ReportPreviewDialog::ReportPreviewDialog(Shell& shell, const QString& text, QWidget* parent)
    : QDialog(parent), shell_(shell), text_(text) {
    // The dialog keeps the report in text_, and copying and printing both use that string, not the
    // contents of the text box.
    setObjectName(QStringLiteral("report_preview"));
    setWindowTitle(QStringLiteral("طباعة التقرير"));
    setMinimumSize(440, 400);
    resize(520, 640);
    setStyleSheet(GSS());
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    auto* column = new QVBoxLayout(this);
    auto* box_text = new QPlainTextEdit(this);
    box_text->setObjectName(QStringLiteral("report_preview_text"));
    box_text->setReadOnly(true);
    box_text->setFont(report_font());
    // Every line reads from the right, the rules and the lines without Arabic letters included.
    QTextOption lines_from_right = box_text->document()->defaultTextOption();
    lines_from_right.setTextDirection(Qt::RightToLeft);
    // Without AlignAbsolute, Qt would mirror AlignRight in right-to-left text and put the lines at
    // the left edge.
    lines_from_right.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    box_text->document()->setDefaultTextOption(lines_from_right);
    box_text->setPlainText(text);
    // A font given in a style sheet takes precedence over setFont, so the fixed-width families and
    // the 11 point size are stated here too. Change them together with report_font.
    box_text->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; color: %3; "
                       "font-family: 'Courier New', 'DejaVu Sans Mono', monospace; "
                       "font-size: 11pt; }")
            .arg(T["surface"], T["border"], T["text"]));
    column->addWidget(box_text, 1);

    auto* row = new QHBoxLayout();
    Btn* copy = button(QStringLiteral("نسخ"), QStringLiteral("ghost"), "report_preview_copy", this);
    Btn* print = button(QStringLiteral("طباعة"), QStringLiteral("gold"), "report_preview_print", this);
    Btn* close = button(QStringLiteral("إغلاق"), QStringLiteral("ghost"), "report_preview_close", this);
    row->addWidget(copy);
    row->addWidget(print);
    row->addWidget(close);
    column->addLayout(row);

    connect(copy, &QPushButton::clicked, this,
            guard(shell_, [this] { QGuiApplication::clipboard()->setText(text_); }));
    connect(print, &QPushButton::clicked, this, guard(shell_, [this] {
                // With no printing component registered, the click does nothing and the preview
                // stays open.
                if (PrintComponent* printing = shell_.registry().printing) {
                    // The preview lives on the stack of _do_relay_print and may be gone by the
                    // time the callback runs. The QPointer is then null and the callback does
                    // nothing. Otherwise accept() closes the preview and lets the relay go on to
                    // its success message.
                    QPointer<ReportPreviewDialog> self(this);
                    printing->_print_daily_report(text_, [self] {
                        if (self) {
                            self->accept();
                        }
                    });
                }
            }));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace nuvra
