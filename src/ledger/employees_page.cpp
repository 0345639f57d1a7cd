/*
 * Shows the current month's payroll and lets the user change it: salaries, sales figures, bonuses
 * and penalties. A click on a table row loads that person into the editor and the salary card, and
 * _sal_current_emp then says whom the card's buttons act on. Changes are written to the database
 * first, and _refresh_emp afterwards reads the payroll anew and rebuilds the table, the totals and
 * the pie. Changes to the list of names and salaries also run the shell's wider refresh. The month
 * is taken from the shell's clock at each step rather than stored.
 */
#include "ledger/employees_page.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/database.h"
#include "core/textforms.h"
#include "ledger/logic/finance_rules.h"
#include "ledger/logic/payroll_rules.h"
#include "ledger/logic/payroll_store.h"
#include "ledger/panel_title.h"
#include "ledger/payroll_log_dialog.h"
#include "shell/api/admin.h"
#include "ui/charts.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

// The order is that of the header labels in build_table_card, and the last entry gives the number
// of columns, 6. A new column needs its place in both.
enum Column { NAME_COL = 0, SALES_COL, BASE_COL, BONUS_COL, PENALTY_COL, NET_COL, COLUMN_COUNT };

// Stands in the salary card as long as _sal_current_emp is empty.
const QString NO_EMPLOYEE = QStringLiteral("— اختر موظفاً —");
const QString EDITOR_ACCENT = QStringLiteral("#16A085");

// The second colour serves three times: for the text, for the border, and as the background while
// the button is held down, when the text turns white.
QPushButton* tinted_button(const QString& text, const QString& tint, const QString& colour, QSize size,
                           QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFixedSize(size);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; font-size: 12px; font-weight: bold;"
                       " border: 1px solid %2; border-radius: 8px; padding: 0; }"
                       "QPushButton:pressed { background: %2; color: #FFFFFF; }")
            .arg(tint, colour));
    return button;
}

// Replaces the label's whole style sheet, so it suits only labels that have no other rules of
// their own to keep.
void set_colour(QLabel* label, const QString& colour) {
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(colour));
}

// A centred cell of the month's table; only the sales cell is editable.
QTableWidgetItem* figure_cell(const QString& text, const QString& colour, bool editable = false) {
    QTableWidgetItem* item = _ti(text, colour);
    // The flag is only ever added here; the other cells keep the flags that _ti gave them.
    if (editable) {
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    return item;
}

// The selector joins the class, with -- for the namespace's ::, and the object name. The card must
// therefore carry exactly the name passed here, or the style does not reach it. The background
// runs from white at the top to the tint at the bottom.
QString card_style(const QString& name, const QString& tint, const QString& border) {
    return QStringLiteral(
               "nuvra--Card#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF,"
               " stop:1 %2); border: 1px solid %3; border-radius: 18px; }")
        .arg(name, tint, border);
}

}  // namespace

EmployeesPage::EmployeesPage(Shell& shell, QWidget* parent)
    : QWidget(parent),
      shell_(shell),
      employees_registration_(shell.registry().employees, this),
      hook_registration_(shell.registry().pages[P_EMP], this) {
    setObjectName(QStringLiteral("_pg_employees"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#_pg_employees { background: #F8F9FD; }"));

    // The page's parts need about 700 px of height and 1150 px of width: a smaller window scrolls the
    // page instead of laying the parts over each other.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("emp_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("emp_content"));
    // Transparent, so that the page's own background shows through; the selector by name keeps the
    // rule from the widgets inside.
    content->setStyleSheet(QStringLiteral("QWidget#emp_content { background: transparent; }"));
    // The scroll area takes ownership of the content here.
    scroll->setWidget(content);

    auto* page = new QVBoxLayout(content);
    page->setContentsMargins(30, 16, 30, 20);
    page->setSpacing(14);
    // The builders create their parts with the page as parent; adding them to a layout of the
    // content moves them under it, and so into the scrolled area.
    page->addWidget(build_header());

    // Both columns have stretch 1 and share the width evenly. In the second one only the table has
    // a stretch, so it takes the spare height while the salary card keeps its own.
    auto* columns = new QHBoxLayout;
    columns->setSpacing(14);
    columns->addWidget(build_editor_card(), 1);
    auto* second = new QVBoxLayout;
    second->setSpacing(14);
    second->addWidget(build_table_card(), 1);
    second->addWidget(build_salary_card());
    columns->addLayout(second, 1);
    page->addLayout(columns, 1);
}

QWidget* EmployeesPage::build_header() {
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("EmpHeader"));
    header->setFixedHeight(58);
    header->setStyleSheet(
        QStringLiteral("QFrame#EmpHeader { background: rgba(37,99,235,38);"
                       " border: 1px solid rgba(37,99,235,75); border-radius: 15px; }"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(18, 8, 18, 8);
    row->addWidget(plain_label(QStringLiteral("إدارة الموارد البشرية"),
                               theme_font(FONT_FAMILY, 18, QFont::Bold), T["text"], header));
    row->addStretch();
    QPushButton* users =
        tinted_button(QStringLiteral("المستخدمون وإدارة الأدوار"), QStringLiteral("rgba(5,150,105,38)"),
                      QStringLiteral("#047857"), QSize(190, 34), header);
    users->setObjectName(QStringLiteral("btn_users_roles"));
    connect(users, &QPushButton::clicked, this, guard(shell_, [this] {
                // Looked up at the click, not when the page is built, so the dialog component may
                // register later; until then the button does nothing.
                if (UsersRolesComponent* dialog = shell_.registry().users_roles) {
                    dialog->_open_users_roles_dialog();
                }
            }));
    row->addWidget(users);
    return header;
}

// Creates the two fields that _add_emp reads and a row click fills, and below them the totals, the
// pie and the comparison text, which show placeholders until _refresh_emp fills them.
QWidget* EmployeesPage::build_editor_card() {
    auto* card = new Card(this, 16);
    card->setObjectName(QStringLiteral("EmpEditorCard"));
    card->setStyleSheet(
        card_style(QStringLiteral("EmpEditorCard"), QStringLiteral("#E3F6EF"), QStringLiteral("#A7DCCF")));
    QVBoxLayout* box = card->layout();
    box->addWidget(_entry_panel_title(QStringLiteral("إضافة / تعديل موظف"), EDITOR_ACCENT, card));

    txt_en = new QLineEdit(card);
    txt_en->setObjectName(QStringLiteral("txt_en"));
    txt_en->setPlaceholderText(QStringLiteral("اسم الموظف / بند المصروف..."));
    txt_en->setMinimumWidth(110);
    box->addWidget(_fr(QStringLiteral("الاسم:"), txt_en));

    txt_es = new QLineEdit(card);
    txt_es->setObjectName(QStringLiteral("txt_es"));
    txt_es->setPlaceholderText(QStringLiteral("الراتب الشهري..."));
    // Room for the whole placeholder when a narrow window squeezes the row (its caption gives way first).
    txt_es->setMinimumWidth(150);
    auto* salary_row = new QHBoxLayout;
    salary_row->setSpacing(8);
    salary_row->addWidget(_fr(QStringLiteral("الراتب (د.ع):"), txt_es), 1);
    QPushButton* save = tinted_button(QStringLiteral("حفظ"), QStringLiteral("rgba(5,150,105,38)"),
                                      QStringLiteral("#047857"), QSize(88, 32), card);
    save->setObjectName(QStringLiteral("btn_emp_save"));
    // _add_emp hands its outcome back instead of showing it. Only a failed write leads to a notice
    // here; the other outcomes pass without one.
    connect(save, &QPushButton::clicked, this, guard(shell_, [this] {
                const SaveResult result = _add_emp();
                if (result.kind == SaveResult::Kind::Failed) {
                    shell_.show_notif(result.text, QStringLiteral("error"), QString(), 4000);
                }
            }));
    salary_row->addWidget(save);
    QPushButton* remove = tinted_button(QStringLiteral("حذف"), QStringLiteral("rgba(220,38,38,30)"),
                                        QStringLiteral("#B91C1C"), QSize(88, 32), card);
    remove->setObjectName(QStringLiteral("btn_emp_delete"));
    // Acts on the table's current row, not on the name typed above, and reports its own failures.
    connect(remove, &QPushButton::clicked, this, guard(shell_, [this] { _del_emp(); }));
    salary_row->addWidget(remove);
    box->addLayout(salary_row);

    auto* summary = new QFrame(card);
    summary->setObjectName(QStringLiteral("EmpTotalsBox"));
    summary->setStyleSheet(
        QStringLiteral("QFrame#EmpTotalsBox { background: rgba(255,255,255,200);"
                       " border: 1px solid #B7E4D8; border-radius: 12px; }"));
    auto* totals = new QVBoxLayout(summary);
    totals->setContentsMargins(14, 8, 14, 8);
    totals->setSpacing(2);
    totals->addWidget(plain_label(QStringLiteral("إجمالي الرواتب"), FSM(), T["text2"], summary));
    auto* figure = new QHBoxLayout;
    figure->setSpacing(6);
    lbl_tsal =
        plain_label(QStringLiteral("0"), theme_font(FONT_FAMILY_NUM, 18, QFont::Bold), T["gold"], summary);
    lbl_tsal->setObjectName(QStringLiteral("lbl_tsal"));
    figure->addWidget(lbl_tsal);
    figure->addWidget(plain_label(QStringLiteral("د.ع"), FSM(), T["text3"], summary));
    figure->addStretch();
    totals->addLayout(figure);
    lbl_spd = plain_label(QStringLiteral("يومي: 0 د.ع"), theme_font(FONT_FAMILY, 9), T["text3"], summary);
    lbl_spd->setObjectName(QStringLiteral("lbl_spd"));
    totals->addWidget(lbl_spd);
    box->addWidget(summary);

    box->addWidget(
        _entry_panel_title(QStringLiteral("مقارنة الرواتب والإيجار بالمبيعات"), EDITOR_ACCENT, card));
    // Takes the card's spare height through its stretch, and never less than 200 px.
    emp_pie = new PieChart(card);
    emp_pie->setObjectName(QStringLiteral("emp_pie"));
    emp_pie->setMinimumHeight(200);
    box->addWidget(emp_pie, 1);

    lbl_fc_total = plain_label(QString(), theme_font(FONT_FAMILY, 12, QFont::Bold), T["text2"], card);
    lbl_fc_total->setObjectName(QStringLiteral("lbl_fc_total"));
    lbl_fc_total->setAlignment(Qt::AlignCenter);
    // The comparison text comes from compare_expenses and may be longer than the card is wide.
    lbl_fc_total->setWordWrap(true);
    lbl_fc_total->setMinimumHeight(50);
    lbl_fc_total->setStyleSheet(
        QStringLiteral("QLabel#lbl_fc_total { color: %1; background: #F4FAF8;"
                       " border: 1px solid #CFE9E1; border-radius: 10px; padding: 6px; }")
            .arg(T["text2"]));
    box->addWidget(lbl_fc_total);
    return card;
}

// The table is created without rows; _refresh_emp makes them. The signals are connected once here
// and survive each refill, since they belong to the table and not to its items.
QWidget* EmployeesPage::build_table_card() {
    auto* card = new Card(this, 16);
    card->setObjectName(QStringLiteral("EmpTableCard"));
    card->setStyleSheet(
        card_style(QStringLiteral("EmpTableCard"), QStringLiteral("#EBF1FF"), QStringLiteral("#C5D5EF")));
    QVBoxLayout* box = card->layout();
    box->addWidget(
        _entry_panel_title(QStringLiteral("جدول الموظفين والتكاليف"), QStringLiteral("#3B82F6"), card));

    tbl_emp = new QTableWidget(0, COLUMN_COUNT, card);
    tbl_emp->setObjectName(QStringLiteral("tbl_emp"));
    // The rows' area by a name of its own, for the tools that click a row.
    tbl_emp->viewport()->setObjectName(QStringLiteral("tbl_emp_rows"));
    const QDate built = shell_.clock().today();
    tbl_emp->setHorizontalHeaderLabels({QStringLiteral("الاسم"), sales_heading(built.year(), built.month()),
                                        QStringLiteral("الراتب الأساسي"), QStringLiteral("حوافز الشهر"),
                                        QStringLiteral("عقوبات الشهر"), QStringLiteral("الراتب الجديد")});
    QHeaderView* header = tbl_emp->horizontalHeader();
    header->setMinimumSectionSize(40);
    // This call sets the mode of all the columns, so the exception for the name column has to
    // follow it. In the other order the name would not stretch and the table would leave a gap
    // beside its last column.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(NAME_COL, QHeaderView::Stretch);
    tbl_emp->verticalHeader()->setVisible(false);
    tbl_emp->setShowGrid(false);
    // Whole rows, one at a time: a click on a figure marks the person, and the current row is the
    // one _del_emp works on.
    tbl_emp->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl_emp->setSelectionMode(QAbstractItemView::SingleSelection);
    tbl_emp->setAlternatingRowColors(true);
    tbl_emp->setMinimumHeight(250);
    tbl_emp->setLayoutDirection(Qt::RightToLeft);
    // Tighter than the program's tables, so that six columns of the shop's figures fit half a window.
    tbl_emp->setStyleSheet(
        QStringLiteral("QTableWidget { font-size: 13px; } QTableWidget::item { padding: 4px 5px; }"
                       " QHeaderView::section { padding: 8px 5px; font-size: 13px; }"));
    // itemChanged is emitted for changes by code as well as for edits by the user, so code that
    // fills the table has to block the table's signals, as _refresh_emp does.
    connect(tbl_emp, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        guarded(shell_, [this, item] { _on_emp_sales_changed(item); });
    });
    connect(tbl_emp, &QTableWidget::itemClicked, this,
            [this](QTableWidgetItem* item) { guarded(shell_, [this, item] { _on_emp_row_clicked(item); }); });
    box->addWidget(tbl_emp, 1);
    return card;
}

// Takes over a label made by the caller: the chip becomes its parent and so deletes it, while the
// caller keeps the pointer to change the text later. The accent is applied through set_colour,
// which overwrites any style sheet the label came with.
QFrame* EmployeesPage::_sal_chip(const QString& title, QLabel* value_lbl, const QString& accent,
                                 QWidget* parent) {
    auto* chip = new QFrame(parent);
    chip->setObjectName(QStringLiteral("SalChip"));
    chip->setStyleSheet(
        QStringLiteral("QFrame#SalChip { background: rgba(255,255,255,215);"
                       " border: 1px solid #D5E3DC; border-radius: 9px; }"));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(6);
    row->addWidget(plain_label(title, theme_font(FONT_FAMILY, 10), T["text2"], chip));
    value_lbl->setParent(chip);
    value_lbl->setTextFormat(Qt::PlainText);
    value_lbl->setFont(theme_font(FONT_FAMILY_NUM, 12, QFont::Bold));
    set_colour(value_lbl, accent);
    row->addWidget(value_lbl);
    return chip;
}

// Builds the card for one employee at a time: who it is, the entry of a bonus or penalty, and the
// resulting salary. It opens with nobody chosen, which the placeholders show and which the save
// and log handlers check for.
QWidget* EmployeesPage::build_salary_card() {
    auto* card = new Card(this, 16);
    card->setObjectName(QStringLiteral("EmpSalaryCard"));
    card->setStyleSheet(
        card_style(QStringLiteral("EmpSalaryCard"), QStringLiteral("#E3F6EF"), QStringLiteral("#A7DCCF")));
    QVBoxLayout* box = card->layout();
    box->setSpacing(8);
    box->addWidget(_entry_panel_title(QStringLiteral("تفاصيل الراتب"), QStringLiteral("#059669"), card));

    auto* who = new QHBoxLayout;
    _sal_name_lbl =
        plain_label(NO_EMPLOYEE, theme_font(FONT_FAMILY, 13, QFont::Bold), QStringLiteral("#065F46"), card);
    _sal_name_lbl->setObjectName(QStringLiteral("_sal_name_lbl"));
    who->addWidget(_sal_name_lbl, 1);
    // Made without a parent; _sal_chip gives it one two lines on.
    _sal_base_lbl = new QLabel(NO_NUMBER);
    _sal_base_lbl->setObjectName(QStringLiteral("_sal_base_lbl"));
    who->addWidget(_sal_chip(QStringLiteral("الراتب:"), _sal_base_lbl, T["gold"], card));
    _sal_sales_lbl = new QLabel(NO_NUMBER);
    _sal_sales_lbl->setObjectName(QStringLiteral("_sal_sales_lbl"));
    who->addWidget(_sal_chip(QStringLiteral("المبيعات:"), _sal_sales_lbl, T["blue_light"], card));
    box->addLayout(who);

    box->addWidget(new GDiv(card));
    box->addWidget(plain_label(QStringLiteral("إضافة قيد جديد"), theme_font(FONT_FAMILY, 11, QFont::Bold),
                               T["text2"], card));

    auto* entry = new QHBoxLayout;
    entry->setSpacing(6);
    entry->addWidget(plain_label(QStringLiteral("النوع:"), FB(), T["text2"], card));
    _adj_type = new QComboBox(card);
    _adj_type->setObjectName(QStringLiteral("_adj_type"));
    // The order counts: _save_emp_adjustment goes by the index and takes 0 for a bonus and
    // anything else for a penalty. The wording can change freely, the positions cannot.
    _adj_type->addItems({QStringLiteral("مكافأة"), QStringLiteral("خصم")});
    entry->addWidget(_adj_type);
    entry->addWidget(plain_label(QStringLiteral("المبلغ:"), FB(), T["text2"], card));
    _adj_amount = new QLineEdit(card);
    _adj_amount->setObjectName(QStringLiteral("_adj_amount"));
    _adj_amount->setPlaceholderText(QStringLiteral("0"));
    _adj_amount->setFixedWidth(100);
    _adj_amount->setAlignment(Qt::AlignCenter);
    entry->addWidget(_adj_amount);
    entry->addWidget(plain_label(QStringLiteral("السبب:"), FB(), T["text2"], card));
    _adj_reason = new QLineEdit(card);
    _adj_reason->setObjectName(QStringLiteral("_adj_reason"));
    _adj_reason->setPlaceholderText(QStringLiteral("(اختياري)..."));
    _adj_reason->setMinimumWidth(60);
    entry->addWidget(_adj_reason, 1);
    QPushButton* save = tinted_button(QStringLiteral("حفظ القيد"), QStringLiteral("rgba(5,150,105,38)"),
                                      QStringLiteral("#047857"), QSize(88, 32), card);
    save->setObjectName(QStringLiteral("btn_adj_save"));
    connect(save, &QPushButton::clicked, this, guard(shell_, [this] { _save_emp_adjustment(); }));
    entry->addWidget(save);
    box->addLayout(entry);

    auto* net = new QHBoxLayout;
    net->setSpacing(8);
    net->addWidget(plain_label(QStringLiteral("الراتب الجديد:"), FB(), T["text2"], card));
    _sal_net_lbl = plain_label(NO_NUMBER, theme_font(FONT_FAMILY_NUM, 14, QFont::Bold), T["gold"], card);
    _sal_net_lbl->setObjectName(QStringLiteral("_sal_net_lbl"));
    net->addWidget(_sal_net_lbl);
    net->addStretch();
    QPushButton* log = tinted_button(QStringLiteral("عرض السجل"), QStringLiteral("rgba(37,99,235,30)"),
                                     QStringLiteral("#1D4ED8"), QSize(100, 32), card);
    log->setObjectName(QStringLiteral("btn_salary_log"));
    connect(log, &QPushButton::clicked, this, guard(shell_, [this] { _show_salary_log(); }));
    net->addWidget(log);
    box->addLayout(net);
    return card;
}

// Rebuilds the table from the database instead of patching single cells, so earlier items and the
// current row are gone afterwards, and no pointer to an item may be kept across a call. The salary
// card is not touched; callers that change its figures update it themselves.
void EmployeesPage::_refresh_emp() {
    const QDate today = shell_.clock().today();
    DB& db = shell_.db();
    const Payroll pay = read_payroll(db, today.year(), today.month());
    {
        // Filling a cell emits itemChanged, and each sales figure would go through
        // _on_emp_sales_changed back into the database. The block covers the table's own signals
        // only; its model still tells the view what to paint. It ends with this scope.
        const QSignalBlocker quiet(tbl_emp);
        // Going down to zero rows deletes the old items first, so nothing from the previous
        // payroll stays in a cell.
        tbl_emp->setRowCount(0);
        tbl_emp->setRowCount(static_cast<int>(pay.rows.size()));
        int r = 0;
        for (const PayrollRow& row : pay.rows) {
            tbl_emp->setRowHeight(r, 42);
            auto* name = new QTableWidgetItem(row.name);
            // A new item is editable by default. The name is the key under which sales are stored
            // and entries deleted, so it must not be changed in the table.
            name->setFlags(name->flags() & ~Qt::ItemIsEditable);
            name->setForeground(QColor::fromString(row.rent ? T["blue_light"] : T["text"]));
            // The table owns the item from here on.
            tbl_emp->setItem(r, NAME_COL, name);
            // The rent is a cost without a person: sales, bonuses and penalties do not apply to it
            // and show the placeholder, and only its base and net carry figures.
            if (row.rent) {
                for (int column : {SALES_COL, BONUS_COL, PENALTY_COL}) {
                    tbl_emp->setItem(r, column, figure_cell(NO_NUMBER, T["text3"]));
                }
                tbl_emp->setItem(r, BASE_COL, figure_cell(fmt(row.base), T["blue_light"]));
                tbl_emp->setItem(r, NET_COL, figure_cell(fmt(row.net), T["blue_light"]));
            } else {
                // The one editable cell of the row; what is typed into it arrives in
                // _on_emp_sales_changed.
                tbl_emp->setItem(r, SALES_COL,
                                 figure_cell(sales_cell_text(row.sales), T["green_light"], true));
                tbl_emp->setItem(r, BASE_COL, figure_cell(fmt(row.base), T["gold"]));
                tbl_emp->setItem(
                    r, BONUS_COL,
                    figure_cell(adjustment_cell_text(row.adjustments.bonuses), T["green_light"]));
                tbl_emp->setItem(
                    r, PENALTY_COL,
                    figure_cell(adjustment_cell_text(row.adjustments.penalties), T["red_light"]));
                // Red as soon as net_below_base finds the net under the base; _calc_net_salary
                // colours the card's figure by the same test.
                tbl_emp->setItem(r, NET_COL,
                                 figure_cell(fmt(row.net),
                                             net_below_base(row.net, row.base) ? T["red_light"] : T["gold"]));
            }
            ++r;
        }
    }
    lbl_tsal->setText(fmt(pay.salaries));
    // The daily share goes by the number of days in the shell's shared fields, not by a count made
    // here.
    lbl_spd->setText(QStringLiteral("يومي: ") +
                     money_text(daily_salaries(pay.salaries, shell_.fields().days_in_month)));

    // The slices and the line of text come from one result, so the pie and the label below it
    // agree.
    const ExpenseComparison comparison = compare_expenses(db, today, pay.salaries, pay.rent);
    QList<PieSlice> slices;
    for (const ComparisonSlice& slice : comparison.slices) {
        slices.append({slice.label, slice.value, QColor::fromString(slice.colour)});
    }
    emp_pie->set_data(slices);
    lbl_fc_total->setText(comparison.text);
}

// Has three outcomes: nothing for an empty field or a salary that cannot be read, failed with the
// reason when the write throws, and saved otherwise. The fields are cleared only in the last case,
// so input that was not stored stays for correction. The rent's amount is changed this way too, as
// a click on its row fills the same two fields.
SaveResult EmployeesPage::_add_emp() {
    const QString name = txt_en->text().trimmed();
    const QString salary_text = txt_es->text().trimmed();
    // Both fields are trimmed first, so one holding nothing but spaces counts as empty.
    if (name.isEmpty() || salary_text.isEmpty()) {
        return SaveResult::nothing();
    }
    // A thousands separator makes the salary unreadable here.
    const std::optional<double> salary = read_number(salary_text, {.money = true});
    if (!salary) {
        return SaveResult::nothing();
    }
    try {
        shell_.db().upsert_fc(name, *salary);
    } catch (const std::exception& failure) {
        return SaveResult::failed(failure_text(failure));
    }
    // The row is written: the hub runs and the fields clear even when the page's own refill fails.
    guarded(shell_, [this] { _refresh_emp(); });
    shell_._refresh_all();
    txt_en->clear();
    txt_es->clear();
    return SaveResult::saved(QStringLiteral("تم حفظ بيانات التكاليف"));
}

void EmployeesPage::_del_emp() {
    // currentRow is -1 when the table has no current cell, and asking for an item is pointless
    // then.
    const int row = tbl_emp->currentRow();
    QTableWidgetItem* name_item = row >= 0 ? tbl_emp->item(row, NAME_COL) : nullptr;
    if (name_item == nullptr || name_item->text().isEmpty()) {
        return;
    }
    // A copy, because the refill further down deletes the item it comes from.
    const QString name = name_item->text();
    // The rent line has to stay: it is recognised by its label here, in the row click and in the
    // sales edit. Only its amount can be changed, through the editor.
    if (name == RENT_LABEL) {
        QMessageBox info(QMessageBox::Information, QStringLiteral("تنبيه"),
                         QStringLiteral("لا يمكن حذف بند الإيجار — يمكنك تعديل قيمته فقط."), QMessageBox::Ok,
                         shell_.window());
        info.exec();
        return;
    }
    QMessageBox question(
        QMessageBox::Question, QStringLiteral("تأكيد الحذف"),
        QStringLiteral("هل تريد حذف  '%1'  من التكاليف الثابتة؟\nلا يمكن التراجع عن هذا الإجراء.").arg(name),
        QMessageBox::Yes | QMessageBox::No, shell_.window());
    // The question contains a name that someone typed; as plain text, any markup in it is shown as
    // written.
    question.setTextFormat(Qt::PlainText);
    // With No as the default, pressing Enter by habit deletes nothing.
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes) {
        return;
    }
    try {
        shell_.db().delete_fc(name);
    } catch (const std::exception& failure) {
        // Nothing was removed, so the table and the card are left as they were.
        shell_.show_notif(failure_text(failure), QStringLiteral("error"), QString(), 4000);
        return;
    }
    // Entries made on the card now would count in the month's fixed costs for someone who has left.
    if (_sal_current_emp == name) {
        // Reached only for the person just deleted: an empty optional equals no name, so a card
        // without an employee does not get here.
        clear_salary_card();
    }
    // The page is refilled before the wider refresh, in the same order as after a save.
    guarded(shell_, [this] { _refresh_emp(); });
    shell_._refresh_all();
}

// Puts the card back into its opening state. The name is reset before _calc_net_salary runs, which
// then takes its branch for nobody chosen and blanks the net figure; with the name still set it
// would work out a salary again.
void EmployeesPage::clear_salary_card() {
    _sal_current_emp.reset();
    _sal_current_base = 0;
    _sal_name_lbl->setText(NO_EMPLOYEE);
    _sal_base_lbl->setText(NO_NUMBER);
    _sal_sales_lbl->setText(NO_NUMBER);
    _calc_net_salary();
}

// Loads the clicked row into the editor and, for an employee, into the salary card as well.
// _sal_current_emp and _sal_current_base are set together here and must always describe the same
// person.
void EmployeesPage::_on_emp_row_clicked(QTableWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    const int row = item->row();
    const QTableWidgetItem* name_item = tbl_emp->item(row, NAME_COL);
    if (name_item == nullptr || name_item->text().isEmpty()) {
        return;
    }
    const QString name = name_item->text();
    const QTableWidgetItem* base_item = tbl_emp->item(row, BASE_COL);
    // The base is read back from the text of the cell, so separators are taken out first: 750,000
    // becomes 750000. A missing cell or unreadable text counts as 0.
    const double base =
        base_item != nullptr ? read_number(base_item->text(), {.remove_commas = true}).value_or(0) : 0;
    // The rent goes into the editor alone, where its amount can be changed; the salary card keeps
    // what it showed.
    if (name == RENT_LABEL) {
        txt_en->setText(name);
        // Written with whole_number_text and not copied from the cell, because _add_emp cannot
        // read a salary with thousands separators.
        txt_es->setText(whole_number_text(base));
        return;
    }
    const QDate today = shell_.clock().today();
    // Read from the database rather than from the cell, which may hold text that was typed but
    // could not be read as a number.
    const double sales = employee_month_sales(shell_.db(), name, today.year(), today.month());
    _sal_current_emp = name;
    _sal_current_base = base;
    _sal_name_lbl->setText(name);
    _sal_base_lbl->setText(money_text(base));
    _sal_sales_lbl->setText(money_text(sales));
    // An amount or reason typed for the previous employee must not be saved under the new name.
    _adj_amount->clear();
    _adj_reason->clear();
    txt_en->setText(name);
    txt_es->setText(whole_number_text(base));
    // Last, because it works from the name and base set above.
    _calc_net_salary();
}

// Works out the net from the base kept at the row click and the month's adjustments read afresh
// from the database, so it also picks up an entry saved a moment ago without needing the table.
void EmployeesPage::_calc_net_salary() {
    if (!_sal_current_emp) {
        _sal_net_lbl->setText(NO_NUMBER);
        set_colour(_sal_net_lbl, T["gold"]);
        return;
    }
    const QDate today = shell_.clock().today();
    const double net =
        net_salary(_sal_current_base, adjustment_totals(employee_month_adjustments(
                                          shell_.db(), *_sal_current_emp, today.year(), today.month())));
    _sal_net_lbl->setText(fmt(net) + QStringLiteral("  د.ع"));
    set_colour(_sal_net_lbl, net_below_base(net, _sal_current_base) ? T["red_light"] : T["gold"]);
}

// Stores one bonus or penalty for the chosen employee in the clock's current month. Each check
// that fails shows a warning and returns before anything is written, with the typed text left in
// place.
void EmployeesPage::_save_emp_adjustment() {
    if (!_sal_current_emp) {
        shell_.show_notif(QStringLiteral("اختر موظفاً أولاً"), QStringLiteral("warning"), QString(), 2500);
        return;
    }
    // Separators are allowed here, so 25,000 is read as 25000. An empty field is read as 0 and
    // then refused by the next test, together with negative and unreadable amounts, so all of
    // these lead to the same warning.
    const std::optional<double> amount =
        read_number(_adj_amount->text(), {.remove_commas = true, .empty_is_zero = true, .money = true});
    if (!amount || *amount <= 0) {
        shell_.show_notif(QStringLiteral("أدخل مبلغاً صحيحاً"), QStringLiteral("warning"), QString(), 2500);
        return;
    }
    // The amount is positive for both kinds; whether it adds or deducts is carried by the type
    // alone.
    const Adjustment entry{_adj_type->currentIndex() == 0 ? BONUS_TYPE : PENALTY_TYPE, *amount,
                           _adj_reason->text().trimmed()};
    const QDate today = shell_.clock().today();
    try {
        add_adjustment(shell_.db(), *_sal_current_emp, today.year(), today.month(), entry);
    } catch (const std::exception& failure) {
        // The fields are not cleared on this path, so the entry can be tried again as typed.
        shell_.show_notif(failure_text(failure), QStringLiteral("error"), QString(), 4000);
        return;
    }
    _adj_amount->clear();
    _adj_reason->clear();
    // The card's net and the table are filled separately: this call updates the card, the next one
    // the employee's bonus, penalty and net cells.
    _calc_net_salary();
    _refresh_emp();
    shell_.show_notif(adjustment_saved_text(entry.type, entry.amount), QStringLiteral("success"), QString(),
                      2500);
}

// Lists the chosen employee's adjustments of the current month. They are read when the log is
// opened, and the summary is computed from that same list and the card's base, so the total
// matches the entries shown.
void EmployeesPage::_show_salary_log() {
    if (!_sal_current_emp) {
        shell_.show_notif(QStringLiteral("اختر موظفاً أولاً"), QStringLiteral("warning"), QString(), 2500);
        return;
    }
    const QDate today = shell_.clock().today();
    const std::vector<Adjustment> entries =
        employee_month_adjustments(shell_.db(), *_sal_current_emp, today.year(), today.month());
    PayrollLogDialog dialog(*_sal_current_emp, today.year(), today.month(), entries,
                            log_summary(_sal_current_base, entries), shell_.window());
    // exec returns only when the dialog is closed, which is why it can live on the stack.
    dialog.exec();
}

// Stores a sales figure typed into the table for the clock's current month. Changes in other
// columns, in the rent row and in rows without a name are passed over. A refill deletes the item,
// so none may run here before the item has been read for the last time.
void EmployeesPage::_on_emp_sales_changed(QTableWidgetItem* item) {
    if (item == nullptr || item->column() != SALES_COL) {
        return;
    }
    const QTableWidgetItem* name_item = tbl_emp->item(item->row(), NAME_COL);
    if (name_item == nullptr || name_item->text().isEmpty() || name_item->text() == RENT_LABEL) {
        return;
    }
    // A cleared cell stores 0, and 1,250,000 is read as 1250000. Text that is no number writes
    // nothing, and the stored figure stays as it was.
    const std::optional<double> sales =
        read_number(item->text(), {.remove_commas = true, .empty_is_zero = true, .money = true});
    if (!sales) {
        return;
    }
    const QDate today = shell_.clock().today();
    set_employee_sales(shell_.db(), name_item->text(), today.year(), today.month(), *sales);
}

// The caller receives a plain pointer; the page is deleted along with its parent.
QWidget* _pg_employees(Shell& shell, QWidget* parent) {
    return new EmployeesPage(shell, parent);
}

}  // namespace nuvra
