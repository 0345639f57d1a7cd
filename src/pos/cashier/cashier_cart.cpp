// The cashier page's cart: lines, notes, quantities, discount, totals, order type and the restore of
// an unfinished cart.

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <climits>

#include "core/database.h"
#include "core/textforms.h"
#include "pos/cashier/cashier_dialogs.h"
#include "pos/cashier/cashier_page.h"
#include "pos/cashier/cashier_widgets.h"
#include "pos/logic/order_types.h"
#include "shell/shell.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

// Without focus, a click on a cart button leaves the keyboard where it was; without auto-default,
// Enter does not press the button inside a dialog.
QPushButton* small_button(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

void CashierPage::_cashier_add(const QString& name, double price) {
    add_unit(_cs_items, name, price);
    _refresh_cashier_table_fast();
}

// Builds the minus, value and plus buttons for a place in the table, not for an item. The handlers
// keep only the row and look up its line when clicked, so the widget stays right when the row
// takes over another line.
QWidget* CashierPage::qty_editor(int row) {
    auto* editor = new QWidget();
    editor->setObjectName(QStringLiteral("cs_qty_editor"));
    auto* layout = new QHBoxLayout(editor);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    QPushButton* minus = small_button(QStringLiteral("−"), editor);
    minus->setObjectName(QStringLiteral("cs_qty_minus"));
    minus->setFixedSize(24, 24);
    // Left without text; _refresh_cashier_table finds this button by its object name and writes
    // the quantity, so the name must be the same in both places.
    QPushButton* shown = small_button(QString(), editor);
    shown->setObjectName(QStringLiteral("cs_qty_value"));
    shown->setFixedSize(28, 24);
    shown->setFlat(true);
    shown->setFont(theme_font(FONT_FAMILY_NUM, 11, QFont::Bold));
    QPushButton* plus = small_button(QStringLiteral("+"), editor);
    plus->setObjectName(QStringLiteral("cs_qty_plus"));
    plus->setFixedSize(24, 24);
    connect(minus, &QPushButton::clicked, this, guard(shell_, [this, row] { _cs_change_qty(row, -1); }));
    connect(shown, &QPushButton::clicked, this, guard(shell_, [this, row] { _cs_edit_qty_popup(row); }));
    connect(plus, &QPushButton::clicked, this, guard(shell_, [this, row] { _cs_change_qty(row, +1); }));
    layout->addStretch();
    layout->addWidget(minus);
    layout->addWidget(shown);
    layout->addWidget(plus);
    layout->addStretch();
    return editor;
}

// Bound to the row like qty_editor. The icon is not set here but by _refresh_cashier_table, which
// finds the button by its object name.
QWidget* CashierPage::note_cell(int row) {
    auto* holder = new QWidget();
    holder->setObjectName(QStringLiteral("cs_note_cell"));
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    QPushButton* note = small_button(QString(), holder);
    note->setObjectName(QStringLiteral("cs_note_btn"));
    note->setFlat(true);
    note->setFixedSize(24, 24);
    note->setIconSize(QSize(22, 22));
    connect(note, &QPushButton::clicked, this, guard(shell_, [this, row] { _cashier_edit_note(row); }));
    centre->addWidget(note, 0, Qt::AlignCenter);
    return holder;
}

// Brings the whole page in line with _cs_items and _cs_item_notes. Methods that change the cart
// end here, directly or through the fast variant, so totals and the active table's stored order
// follow each change. It does not touch the badges on the cards.
void CashierPage::_refresh_cashier_table(bool skip_cards) {
    // 1 and 2. One row per line. A row keeps its cell widgets, each bound to its row's place, and takes
    // the texts of its new line; rows beyond the cart go with their widgets (which the table deletes
    // later, so a button that asked for this redraw outlives its own click).
    const int rows = static_cast<int>(_cs_items.size());
    if (cs_tbl->rowCount() != rows) {
        cs_tbl->setRowCount(rows);
    }
    const auto text_cell = [this](int row, int column, const QString& text, const QString& colour) {
        // Reuses the cell where there is one; only a row that has just been added needs new items.
        if (QTableWidgetItem* cell = cs_tbl->item(row, column)) {
            cell->setText(text);
            cell->setForeground(QColor::fromString(colour));
        } else {
            cs_tbl->setItem(row, column, _ti(text, colour));
        }
    };
    for (int row = 0; row < rows; ++row) {
        const CartLine& line = _cs_items[static_cast<size_t>(row)];
        text_cell(row, 0, line.name, T["text"]);
        text_cell(row, 1, fmt(line.price), T["text2"]);
        text_cell(row, 3, fmt(line.price * line.qty), T["green_light"]);
        if (cs_tbl->cellWidget(row, 2) == nullptr) {
            cs_tbl->setCellWidget(row, 2, qty_editor(row));
        }
        if (cs_tbl->cellWidget(row, 4) == nullptr) {
            cs_tbl->setCellWidget(row, 4, note_cell(row));
        }
        cs_tbl->cellWidget(row, 2)
            ->findChild<QPushButton*>(QStringLiteral("cs_qty_value"))
            ->setText(QString::number(line.qty));
        const bool has_note = !note_of(_cs_item_notes, line.name).isEmpty();
        auto* note = cs_tbl->cellWidget(row, 4)->findChild<QPushButton*>(QStringLiteral("cs_note_btn"));
        // On a new button the property is unset, which equals neither true nor false, so the first
        // pass sets an icon. After that the icon changes only when a note appears or goes.
        if (note->property("has_note") != QVariant(has_note)) {
            note->setProperty("has_note", has_note);
            note->setIcon(has_note ? note_icons_.first : note_icons_.second);
        }
    }
    // 3. The totals.
    _cs_recalc();
    // 4. The grid, with the chosen category alone.
    if (!skip_cards) {
        _cs_apply_filter();
    }
    // 5. The active table keeps the order.
    if (_cs_active_table_id) {
        _cs_save_table_state();
    }
}

// For changes to the lines alone: the category filter is left as it is, while the badges, which
// show quantities, are brought up to date.
void CashierPage::_refresh_cashier_table_fast() {
    _refresh_cashier_table(true);
    _update_cart_badges();
}

void CashierPage::_update_cart_badges() {
    for (const QPointer<ProductCard>& card : cards_) {
        // The pointer turns null when its card has been deleted, so such entries are passed over.
        if (card.isNull()) {
            continue;
        }
        const CartLine* line = find_line(_cs_items, card->item().name);
        // No value takes the badge off, as for an item whose line has just been removed.
        card->set_badge(line != nullptr ? std::optional<int>(line->qty) : std::nullopt);
    }
}

// Works out the totals from the lines and the discount fields and shows them. Returns the net
// amount first and the discount second; both are doubles, so swapping them would go unnoticed by
// the compiler.
std::pair<double, double> CashierPage::_cs_recalc() {
    // Index 1 is percent, the same numbering that _set_disc_type writes.
    const DiscountMode mode =
        cs_disc_type->currentIndex() == 1 ? DiscountMode::Percent : DiscountMode::Amount;
    const CartTotals totals = cart_totals(_cs_items, cs_disc_val->text(), mode);
    cs_subtotal_lbl->setText(money_text(totals.subtotal));
    cs_disc_lbl->setText(QStringLiteral("الخصم:  ") + fmt(totals.discount) + QStringLiteral("  د.ع"));
    cs_disc_total_lbl->setText(money_text(totals.discount));
    cs_total_lbl->setText(money_text(totals.net));
    return {totals.net, totals.discount};
}

void CashierPage::_cs_edit_qty_popup(int row_idx) {
    // The row was fixed when the button was built, and the cart may have become shorter since.
    if (row_idx < 0 || row_idx >= static_cast<int>(_cs_items.size())) {
        return;
    }
    // Copied, because the dialog runs its own event loop while it is open. From here on the line
    // is found by name, not by row.
    const QString name = _cs_items[static_cast<size_t>(row_idx)].name;
    QtyKeypadDialog dialog(name, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const int qty = dialog.quantity();
    // Zero on the keypad removes the line along with its note, as stepping down from 1 does.
    if (qty == 0) {
        _cashier_del_item(name);
        return;
    }
    set_quantity(_cs_items, _cs_item_notes, name, qty);
    _refresh_cashier_table_fast();
}

void CashierPage::_cs_change_qty(int row_idx, int delta) {
    if (row_idx < 0 || row_idx >= static_cast<int>(_cs_items.size())) {
        return;
    }
    const CartLine line = _cs_items[static_cast<size_t>(row_idx)];
    // Added in a wider type so that a quantity of INT_MAX plus 1 does not overflow; it is then
    // capped at INT_MAX below. From 1, a step of -1 gives 0 and the line is removed.
    const long long qty = static_cast<long long>(line.qty) + delta;
    if (qty <= 0) {
        _cashier_del_item(line.name);
        return;
    }
    set_quantity(_cs_items, _cs_item_notes, line.name, static_cast<int>(std::min<long long>(qty, INT_MAX)));
    _refresh_cashier_table_fast();
}

void CashierPage::_cashier_edit_note(int row_idx) {
    if (row_idx < 0 || row_idx >= static_cast<int>(_cs_items.size())) {
        return;
    }
    const QString name = _cs_items[static_cast<size_t>(row_idx)].name;
    NoteDialog dialog(name, note_of(_cs_item_notes, name), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Clearing stores an empty text, which the redraw treats as no note. Notes are kept by item
    // name, not by row.
    set_note(_cs_item_notes, name, dialog.cleared() ? QString() : dialog.text());
    // The full redraw swaps the note icon; badges need no update, since no quantity has changed.
    _refresh_cashier_table();
}

QPixmap CashierPage::_note_icon_pixmap(bool has_note, int size) {
    return note_icon(has_note, size);
}

void CashierPage::_cashier_context_menu(const QPoint& pos) {
    // Gives -1 for a click below the last row, and then no menu opens. The position is relative to
    // the viewport, hence the viewport's mapToGlobal further down.
    const int row = cs_tbl->rowAt(pos.y());
    if (row < 0 || row >= static_cast<int>(_cs_items.size())) {
        return;
    }
    const QString name = _cs_items[static_cast<size_t>(row)].name;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("cs_cart_menu"));
    menu.setLayoutDirection(Qt::RightToLeft);
    menu.setStyleSheet(
        QStringLiteral("QMenu { background: #FFFFFF; border: 1px solid #E2E8F0; padding: 4px; }"
                       "QMenu::item { padding: 6px 18px; color: %1; }"
                       "QMenu::item:selected { background: #FEE2E2; color: %2; }")
            .arg(T["text"], T["red_light"]));
    QAction* remove = menu.addAction(QStringLiteral("🗑 حذف المادة"));
    // exec waits for the choice and returns null when the menu is dismissed, so nothing is removed
    // in that case.
    if (menu.exec(cs_tbl->viewport()->mapToGlobal(pos)) == remove) {
        _cashier_del_item(name);
    }
}

// The common end of each way to remove a line: keypad zero, minus at 1, the context menu and a
// double click. The notes are passed too, so that the item's note can go with its line.
void CashierPage::_cashier_del_item(const QString& name) {
    remove_line(_cs_items, _cs_item_notes, name);
    _refresh_cashier_table_fast();
}

void CashierPage::_on_cs_tbl_dblclick(int row, int) {
    if (row < 0 || row >= static_cast<int>(_cs_items.size())) {
        return;
    }
    _cashier_del_item(_cs_items[static_cast<size_t>(row)].name);
}

// Empties lines, notes and the discount value, but leaves the choice between amount and percent.
// With a table active, the redraw also saves this empty state to that table.
void CashierPage::_cashier_clear() {
    _cs_items.clear();
    _cs_item_notes.clear();
    cs_disc_val->setText(QStringLiteral("0"));
    _refresh_cashier_table_fast();
}

// Switches between hall and takeaway. Leaving an active table for takeaway is possible only with
// an empty cart, so a table's open order cannot turn into a takeaway one.
void CashierPage::_set_order_type(bool is_hall) {
    if (!is_hall && _cs_active_table_id) {
        if (!_cs_items.empty()) {
            // The type has not changed at this point, so repainting puts the tabs back on the one
            // still in force after the click.
            paint_order_tabs();
            show_takeaway_refusal(this);
            return;
        }
        // Saved while the table is still the active one, then released; the grid is redrawn last
        // so that it reflects the release.
        _cs_save_table_state();
        _cs_active_table_id.reset();
        _refresh_tables_grid();
    }
    _cs_order_type = is_hall ? ORDER_HALL : ORDER_TAKEAWAY;
    paint_order_tabs();
}

void CashierPage::_set_disc_type(bool is_pct) {
    paint_discount_switch(is_pct);
    // Must come before _cs_recalc, which reads the mode from this box. With a value of 10, the
    // same text then counts as 10 percent instead of an amount of 10.
    cs_disc_type->setCurrentIndex(is_pct ? 1 : 0);
    _cs_disc_unit_lbl->setText(is_pct ? QStringLiteral("%") : QStringLiteral("د.ع"));
    _cs_recalc();
}

void CashierPage::_restore_unsaved_cart() {
    // Any failure ends the offer silently and the kept cart stays for the next build.
    try {
        const std::optional<UnfinishedCart> kept = read_unfinished_cart(shell_.db());
        if (!kept) {
            return;
        }
        double total = 0;
        for (const CartLine& line : kept->lines) {
            // The sum before any discount: two at 1000 and one at 500 offer 2500. The count shown
            // beside it is of lines, so it is 2 here, not 3.
            total += line.price * line.qty;
        }
        const int count = static_cast<int>(kept->lines.size());
        RestoreDialog dialog(count, total, kept->order_type, this);
        const bool restore = dialog.exec() == QDialog::Accepted;
        // The database may have been closed while the dialog was waiting. Nothing is restored
        // then, and the kept cart is not forgotten.
        if (!shell_.db_open()) {
            return;
        }
        if (restore) {
            _cs_items = kept->lines;
            _cs_item_notes = kept->notes;
            // Any stored type other than takeaway is restored as hall.
            _set_order_type(kept->order_type != ORDER_TAKEAWAY);
            _refresh_cashier_table();
            shell_.show_notif(
                QStringLiteral("تم استعادة ") + QString::number(count) + QStringLiteral(" عنصر"),
                QStringLiteral("success"), QString(), 3000);
        }
        // Reached after either answer, so a declined cart is not offered again. It comes after the
        // restore, so that a failure on the way there leaves the kept cart in place.
        forget_unfinished_cart(shell_.db());
    } catch (...) {
    }
}

}  // namespace nuvra
