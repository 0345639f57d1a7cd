/*
 * Shows the stock and lets the user edit it: one card changes items and the opening stock, the
 * other lists all items in a searchable table. The combo box and the table are linked, as clicking
 * a row selects that item in the combo, whose change signal loads the stored price and quantity
 * into the fields. Saving, adding and deleting write to the database first and then rebuild the
 * table and totals from it through _refresh_inv(). The opening stock is kept both in the settings
 * and in the shell's fields, and the difference line is worked out from the latter.
 */
#include "ledger/stock_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/database.h"
#include "core/settings_keys.h"
#include "core/textforms.h"
#include "ledger/logic/ledger_store.h"
#include "ledger/logic/period_rules.h"
#include "ledger/logic/stock_rules.h"
#include "ledger/panel_title.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

// The first arg() call fills %1 and %2 together, and the second puts the number into %3, the
// lowest marker left. All these buttons share the fixed 88 × 32 size, so longer captions are given
// a smaller font_px.
QPushButton* tinted_button(const QString& text, const QString& tint, const QString& colour, int font_px,
                           QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFixedSize(88, 32);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; font-size: %3px; font-weight: bold;"
                       " border: none; border-radius: 8px; }")
            .arg(tint, colour)
            .arg(font_px));
    return button;
}

// Makes a centred, read-only cell. shown.colour is a key into the theme table T, not a colour
// value itself. The item has no owner until the caller passes it to setItem(), after which the
// table deletes it.
QTableWidgetItem* shown_cell(const ShownText& shown) {
    auto* item = new QTableWidgetItem(shown.text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setForeground(QColor::fromString(T[shown.colour]));
    return item;
}

// The order must match the column numbers used in _refresh_inv(). Column 0 has to stay the item
// name, because filtering, row clicks and deletion read the name back from it.
const QStringList COLUMNS = {QStringLiteral("المادة"), QStringLiteral("سعر الوحدة"), QStringLiteral("الكمية"),
                             QStringLiteral("القيمة")};

}  // namespace

// The two registrations tie this page to the shell's registry as the stock component and as the
// hook for P_INV. The edit and table cards have the same stretch of 1, so they share the width
// equally.
StockPage::StockPage(Shell& shell, QWidget* parent)
    : QWidget(parent),
      shell_(shell),
      stock_registration_(shell.registry().stock, this),
      hook_registration_(shell.registry().pages[P_INV], this) {
    setObjectName(QStringLiteral("_pg_inventory"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(24, 16, 24, 16);
    page->setSpacing(12);
    page->addWidget(build_header());
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    cards->addWidget(build_edit_card(), 1);
    cards->addWidget(build_table_card(), 1);
    page->addLayout(cards, 1);
}

QWidget* StockPage::build_header() {
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("InvHeader"));
    header->setFixedHeight(58);
    header->setStyleSheet(
        QStringLiteral("QFrame#InvHeader { background: rgba(37,99,235,38);"
                       " border: 1px solid rgba(37,99,235,75); border-radius: 15px; }"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(18, 8, 18, 8);
    row->addWidget(plain_label(QStringLiteral("إدارة المخزون"), theme_font(FONT_FAMILY, 18, QFont::Bold),
                               T["text"], header));
    row->addStretch();
    return header;
}

// Builds the left-over parts in reading order: item fields, buttons, totals, then opening stock.
// Most widgets are created with the card as parent, but adding them to box moves them under inner,
// the widget that scrolls. They remain descendants of the card, so its QLineEdit style rules still
// reach them.
QWidget* StockPage::build_edit_card() {
    auto* card = new Card(this, 16);
    card->setObjectName(QStringLiteral("InvEditCard"));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    card->setStyleSheet(QStringLiteral(
        "nuvra--Card#InvEditCard { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #FFFFFF,"
        " stop:0.48 #E0F5EC, stop:1 #C8EDDF); border: 1px solid #6DC4A0; border-radius: 18px; }"
        "QLineEdit { background: rgba(255,255,255,225); border: 1px solid #6DC4A0; border-radius: 10px;"
        " color: #202735; padding: 4px 8px; }"
        "QLineEdit:focus { background: #FFFFFF; border: 1.5px solid #059669; }"));
    // The card's parts keep their heights; in a window too short for all of them the card scrolls.
    auto* scroll = new QScrollArea(card);
    scroll->setObjectName(QStringLiteral("InvEditScroll"));
    // Lets inner grow to fill the viewport, while its layout's minimum height still makes the card
    // scroll when there is too little room.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea#InvEditScroll { background: transparent; border: none; }"));
    // Without this the viewport could paint its own background over the card's gradient.
    scroll->viewport()->setAutoFillBackground(false);
    auto* inner = new QWidget(scroll);
    inner->setObjectName(QStringLiteral("InvEditParts"));
    inner->setStyleSheet(QStringLiteral("QWidget#InvEditParts { background: transparent; }"));
    auto* box = new QVBoxLayout(inner);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(10);
    scroll->setWidget(inner);
    card->layout()->addWidget(scroll);

    QFrame* title = _entry_panel_title(QStringLiteral("تحديث صنف"), QStringLiteral("#059669"), card);
    title->setObjectName(QStringLiteral("InvPanelTitle"));
    box->addWidget(title);

    cmb_is = new QComboBox(card);
    cmb_is->setObjectName(QStringLiteral("cmb_is"));
    // With free typing off, the current text is one of the listed names, or empty when the list is
    // empty.
    cmb_is->setEditable(false);
    // This signal is the usual way stored figures reach the two fields. It also fires on changes
    // made by code, which is why refill_item_combo() blocks it while it rebuilds the list.
    connect(cmb_is, &QComboBox::currentTextChanged, this,
            [this](const QString& name) { guarded(shell_, [this, name] { _load_inv_item(name); }); });
    txt_ip = new QLineEdit(QStringLiteral("0"), card);
    txt_ip->setObjectName(QStringLiteral("txt_ip"));
    txt_iq = new QLineEdit(QStringLiteral("0"), card);
    txt_iq->setObjectName(QStringLiteral("txt_iq"));
    box->addWidget(_fr(QStringLiteral("الصنف:"), cmb_is));
    box->addWidget(_fr(QStringLiteral("سعر الوحدة (د.ع):"), txt_ip));
    box->addWidget(_fr(QStringLiteral("الكمية:"), txt_iq));

    auto* save_row = new QHBoxLayout;
    save_row->addStretch();
    QPushButton* save = tinted_button(QStringLiteral("حفظ"), QStringLiteral("rgba(5,150,105,50)"),
                                      QStringLiteral("#047857"), 12, card);
    save->setObjectName(QStringLiteral("btn_save_inv"));
    // Only a failure is announced here. Input that cannot be read and a successful save both pass
    // without a notice; after a success the refreshed table and total show the result.
    connect(save, &QPushButton::clicked, this, guard(shell_, [this] {
                const SaveResult result = _save_inv();
                if (result.kind == SaveResult::Kind::Failed) {
                    shell_.show_notif(result.text, QStringLiteral("error"), QString(), 4000);
                }
            }));
    save_row->addWidget(save);
    box->addLayout(save_row);

    auto* item_row = new QHBoxLayout;
    item_row->addStretch();
    QPushButton* add = tinted_button(QStringLiteral("+ إضافة صنف"), QStringLiteral("rgba(5,150,105,38)"),
                                     QStringLiteral("#047857"), 11, card);
    add->setObjectName(QStringLiteral("btn_add_inv"));
    connect(add, &QPushButton::clicked, this, guard(shell_, [this] { _add_inv(); }));
    item_row->addWidget(add);
    QPushButton* remove = tinted_button(QStringLiteral("حذف الصنف"), QStringLiteral("rgba(220,38,38,38)"),
                                        QStringLiteral("#B91C1C"), 11, card);
    remove->setObjectName(QStringLiteral("btn_del_inv"));
    connect(remove, &QPushButton::clicked, this, guard(shell_, [this] { _del_inv(); }));
    item_row->addWidget(remove);
    box->addLayout(item_row);

    auto* summary = new QFrame(card);
    summary->setObjectName(QStringLiteral("InvSummary"));
    summary->setStyleSheet(
        QStringLiteral("QFrame#InvSummary { background: rgba(255,255,255,185);"
                       " border: 1px solid #6DC4A0; border-radius: 12px; }"));
    auto* summary_box = new QVBoxLayout(summary);
    summary_box->setContentsMargins(14, 12, 14, 12);
    summary_box->setSpacing(8);
    auto* total_line = new QHBoxLayout;
    total_line->addWidget(plain_label(QStringLiteral("إجمالي قيمة المخزون"), FSM(), T["text2"], summary));
    total_line->addStretch();
    lbl_it = plain_label(QStringLiteral("0 د.ع"), theme_font(FONT_FAMILY_NUM, 18, QFont::Bold),
                         T["blue_light"], summary);
    lbl_it->setObjectName(QStringLiteral("lbl_it"));
    total_line->addWidget(lbl_it);
    summary_box->addLayout(total_line);
    lbl_id = plain_label(QStringLiteral("الفارق: 0 د.ع"), theme_font(FONT_FAMILY, 9), T["text3"], summary);
    lbl_id->setObjectName(QStringLiteral("lbl_id"));
    summary_box->addWidget(lbl_id);
    box->addWidget(summary);

    box->addWidget(_entry_panel_title(QStringLiteral("مخزون الشهر السابق"), QStringLiteral("#059669"), card));
    txt_pi = new QLineEdit(card);
    txt_pi->setObjectName(QStringLiteral("txt_pi"));
    // Must come after txt_pi has been created, since it writes straight into that field.
    show_opening_stock();
    box->addWidget(_fr(QStringLiteral("الرصيد الافتتاحي (د.ع):"), txt_pi));
    auto* prev_row = new QHBoxLayout;
    prev_row->addStretch();
    QPushButton* update = tinted_button(QStringLiteral("تحديث"), QStringLiteral("rgba(5,150,105,38)"),
                                        QStringLiteral("#047857"), 12, card);
    update->setObjectName(QStringLiteral("btn_save_prev"));
    connect(update, &QPushButton::clicked, this, guard(shell_, [this] { _save_prev(); }));
    prev_row->addWidget(update);
    box->addLayout(prev_row);
    // The stretch at the end takes any spare height, so the parts above stay packed at the top.
    box->addStretch();
    return card;
}

QWidget* StockPage::build_table_card() {
    auto* card = new Card(this, 16);
    card->setObjectName(QStringLiteral("InvDataCard"));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    card->setStyleSheet(QStringLiteral(
        "nuvra--Card#InvDataCard { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #FFFFFF,"
        " stop:0.48 #E8F0FF, stop:1 #CDDEFF); border: 1px solid #7BAAEF; border-radius: 18px; }"));
    QVBoxLayout* box = card->layout();
    box->addWidget(_entry_panel_title(QStringLiteral("جدول المخزون"), QStringLiteral("#2563EB"), card));

    auto* search_row = new QHBoxLayout;
    txt_inv_search = new QLineEdit(card);
    txt_inv_search->setObjectName(QStringLiteral("txt_inv_search"));
    txt_inv_search->setPlaceholderText(QStringLiteral("بحث في المخزون..."));
    txt_inv_search->setFixedSize(200, 36);
    connect(txt_inv_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { guarded(shell_, [this, text] { _filter_inv_table(text); }); });
    search_row->addWidget(txt_inv_search);
    search_row->addStretch();
    box->addLayout(search_row);

    // Starts with no rows; _refresh_inv() fills it. Editing is turned off for the whole table, so
    // figures change through the edit card alone.
    tbl_inv = new QTableWidget(0, COLUMNS.size(), card);
    tbl_inv->setObjectName(QStringLiteral("tbl_inv"));
    tbl_inv->setHorizontalHeaderLabels(COLUMNS);
    tbl_inv->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tbl_inv->verticalHeader()->setVisible(false);
    tbl_inv->setShowGrid(false);
    tbl_inv->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl_inv->setSelectionMode(QAbstractItemView::SingleSelection);
    tbl_inv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl_inv->setAlternatingRowColors(true);
    tbl_inv->setLayoutDirection(Qt::RightToLeft);
    tbl_inv->setStyleSheet(QStringLiteral(
        "QTableWidget { background: rgba(255,255,255,210); alternate-background-color: #EBF2FF;"
        " border: 1px solid #A3C4F3; border-radius: 11px; }"
        "QTableWidget::item { border-bottom: 1px solid #D0DFFA; padding: 4px; }"
        "QTableWidget::item:selected { background: #C7DEFF; color: #1E40AF; }"
        "QHeaderView::section { background: #D6E6FF; color: #1E3A5F; font-weight: bold; border: none;"
        " padding: 6px; }"));
    // The row number is captured by value and resolved to a name when the click is handled.
    connect(tbl_inv, &QTableWidget::cellClicked, this,
            [this](int row, int) { guarded(shell_, [this, row] { select_row_item(row); }); });
    box->addWidget(tbl_inv, 1);
    return card;
}

// Rebuilds everything shown from the database: first the total and its difference from the opening
// stock, then every row. It reads fields().prev_inv, so a new opening stock has to be stored there
// before this is called. It leaves the combo box and the edit fields alone.
void StockPage::_refresh_inv() {
    DB& db = shell_.db();
    const double total = inv_total(db);
    lbl_it->setText(stock_value_text(total));
    const ShownText difference = stock_difference(total, shell_.fields().prev_inv);
    lbl_id->setText(difference.text);
    lbl_id->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; background: transparent; border: none;")
                              .arg(T[difference.colour]));

    const Rows rows = get_inv(db);
    // Dropping to zero rows first deletes all the old items, so nothing from the previous list
    // survives. Any QTableWidgetItem pointer taken before this call is dangling afterwards.
    tbl_inv->setRowCount(0);
    tbl_inv->setRowCount(static_cast<int>(rows.size()));
    int index = 0;
    for (const Row& row : rows) {
        // The name is kept exactly as stored, because it is later read back from this cell as the
        // key for loading and deleting.
        auto* name = new QTableWidgetItem(row.text(QStringLiteral("name")));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        name->setTextAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        name->setForeground(QColor::fromString(T["text"]));
        tbl_inv->setItem(index, 0, name);
        tbl_inv->setItem(index, 1, shown_cell(stock_price_cell(row.real(QStringLiteral("unit_price")))));
        tbl_inv->setItem(index, 2, shown_cell(stock_quantity_cell(row.real(QStringLiteral("quantity")))));
        tbl_inv->setItem(index, 3, shown_cell(stock_value_cell(row.real(QStringLiteral("total_value")))));
        ++index;
    }
}

// Replaces the list while trying to keep the current item, whose index refill_keep() works out
// from the remembered name. If the same name is still current afterwards, the fields are not
// reloaded, so a price or quantity typed but not yet saved survives the refill.
void StockPage::refill_item_combo(const QStringList& names) {
    const QString remembered = cmb_is->currentText();
    {
        // Without the blocker, clear() and addItems() would each emit text changes and load other
        // items over what the user has typed. The inner scope ends the blocking before the
        // comparison below.
        const QSignalBlocker quiet(cmb_is);
        cmb_is->clear();
        cmb_is->addItems(names);
        cmb_is->setCurrentIndex(refill_keep(names, remembered));
    }
    // The signal was blocked, so a changed selection has to be loaded by hand. With an empty list
    // the current text is empty and _load_inv_item() returns at once, leaving the fields as they
    // were.
    if (cmb_is->currentText() != remembered) {
        _load_inv_item(cmb_is->currentText());
    }
}

void StockPage::show_opening_stock() {
    txt_pi->setText(fmt(shell_.fields().prev_inv));
}

// Hides rows rather than removing them, so row numbers stay valid for clicks and deletion. The
// match is on any part of the name and ignores case and outer spaces: " AB " finds "Cable". An
// empty or blank search shows every row again.
void StockPage::_filter_inv_table(const QString& text) {
    const QString wanted = text.trimmed().toLower();
    for (int row = 0; row < tbl_inv->rowCount(); ++row) {
        const QTableWidgetItem* name = tbl_inv->item(row, 0);
        tbl_inv->setRowHidden(
            row, !wanted.isEmpty() && (name == nullptr || !name->text().toLower().contains(wanted)));
    }
}

// Replaces whatever is in the price and quantity fields with the stored figures. An empty name, or
// one the lookup does not find, leaves both fields untouched.
void StockPage::_load_inv_item(const QString& name) {
    if (name.isEmpty()) {
        return;
    }
    if (const std::optional<StockFigures> item = find_stock_item(shell_.db(), name)) {
        txt_ip->setText(stock_field_text(item->price));
        txt_iq->setText(stock_field_text(item->quantity));
    }
}

void StockPage::select_row_item(int row) {
    const QTableWidgetItem* name = tbl_inv->item(row, 0);
    if (name == nullptr) {
        return;
    }
    // Setting the combo to the text it already has emits no signal, so clicking the current item's
    // row loads it directly, which puts the stored figures back over unsaved typing. For another
    // item the change signal does the loading, and a direct call as well would load it twice.
    if (cmb_is->currentText() == name->text()) {
        _load_inv_item(name->text());
    } else {
        cmb_is->setCurrentText(name->text());
    }
}

// Writes the fields to the item selected in the combo and reports how it went without showing
// anything itself. With no item selected, or with figures that do not read, it returns nothing()
// and the database is left alone.
SaveResult StockPage::_save_inv() {
    const QString name = cmb_is->currentText();
    if (name.isEmpty()) {
        return SaveResult::nothing();
    }
    const std::optional<StockFigures> figures = read_stock_fields(txt_ip->text(), txt_iq->text());
    if (!figures) {
        return SaveResult::nothing();
    }
    // Only the write is covered here, and its exception becomes a failed result. The refreshes
    // come after the block, so an exception from them travels on to the caller.
    try {
        upsert_inv(shell_.db(), name, figures->price, figures->quantity);
    } catch (const std::exception& failure) {
        return SaveResult::failed(failure_text(failure));
    }
    _refresh_inv();
    // The registry's refresh component may be null; the dashboard is then skipped while the page
    // itself has already been updated.
    if (RefreshComponent* refresh = shell_.registry().refresh) {
        refresh->_refresh_dashboard();
    }
    return SaveResult::saved(QStringLiteral("تم حفظ بيانات المخزون"));
}

void StockPage::_add_inv() {
    bool accepted = false;
    const QString typed =
        QInputDialog::getText(shell_.window(), QStringLiteral("إضافة صنف"),
                              QStringLiteral("اسم المادة الجديدة:"), QLineEdit::Normal, QString(), &accepted);
    // Trimming comes before the empty check, so a name made only of spaces is treated like a
    // cancelled prompt.
    const QString name = typed.trimmed();
    if (!accepted || name.isEmpty()) {
        return;
    }
    add_stock_item(shell_.db(), name);
    // Reloads the combo lists so that they include the new name, then rebuilds this page's table.
    if (RefreshComponent* refresh = shell_.registry().refresh) {
        refresh->_pop_combos();
    }
    _refresh_inv();
}

// Deletes the item of the table's current row, not the one selected in the combo. currentRow() is
// -1 when there is no current cell, and then nothing happens.
void StockPage::_del_inv() {
    const int row = tbl_inv->currentRow();
    const QTableWidgetItem* item = row >= 0 ? tbl_inv->item(row, 0) : nullptr;
    if (item == nullptr) {
        return;
    }
    // The name is copied out before the message box runs its own event loop and before
    // _refresh_inv() deletes the table's items, so item is not needed after this point.
    const QString name = item->text();
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("تأكيد حذف الصنف"),
        QStringLiteral("هل تريد حذف الصنف  '%1'  من المخزون؟\nسيتم حذف جميع بياناته نهائياً.").arg(name),
        QMessageBox::Yes | QMessageBox::No, shell_.window());
    // Plain text makes a name containing markup, such as "<b>", appear literally in the question.
    box.setTextFormat(Qt::PlainText);
    // Enter therefore answers No, and closing the box in any way other than Yes also keeps the
    // item.
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes) {
        return;
    }
    del_inv(shell_.db(), name);
    if (RefreshComponent* refresh = shell_.registry().refresh) {
        refresh->_pop_combos();
    }
    _refresh_inv();
}

// Stores the opening stock. An empty field is read as zero and saved as 0, while text that does
// not read leaves the old value in place.
void StockPage::_save_prev() {
    const std::optional<double> opening =
        read_number(txt_pi->text(), {.remove_commas = true, .empty_is_zero = true, .money = true});
    if (!opening) {
        return;
    }
    // The setting is written before the field in memory, so if the write throws, the value in use
    // stays as it was. Both are needed: _refresh_inv() and show_opening_stock() read the field,
    // not the database.
    shell_.db().set(settings_key::prev_inventory, *opening);
    shell_.fields().prev_inv = *opening;
    if (RefreshComponent* refresh = shell_.registry().refresh) {
        refresh->_refresh_dashboard();
    }
    _refresh_inv();
}

// Returns the page as a plain widget; a non-null parent owns it, and without one the caller must
// delete it.
QWidget* _pg_inventory(Shell& shell, QWidget* parent) {
    return new StockPage(shell, parent);
}

}  // namespace nuvra
