// The cashier page's hall tables: tiles, the active table's order, adding and deleting tables.

#include <QGridLayout>
#include <QScrollArea>
#include <QTimer>

#include "core/database.h"
#include "pos/cashier/cashier_dialogs.h"
#include "pos/cashier/cashier_page.h"
#include "pos/cashier/cashier_widgets.h"
#include "pos/logic/admin_gate.h"
#include "pos/logic/hall_tables.h"
#include "shell/shell.h"

namespace nuvra {

namespace {

// Row and column of a tile come from its index: tile 8 ends row 0, tile 9 starts row 1 at column
// 0.
constexpr int TILES_PER_ROW = 9;

}  // namespace

// Writes the cart on the screen back to its table. Without an active table the cart is a walk-in
// one and nothing is stored.
void CashierPage::_cs_save_table_state() {
    if (!_cs_active_table_id) {
        return;
    }
    save_table_order(shell_.db(), *_cs_active_table_id, _cs_items, _cs_item_notes);
}

// The save must come before the id changes: afterwards the old table's lines would be stored under
// the new table's id. Because the order is read after the save, pressing the table that is already
// active brings back the lines just saved.
void CashierPage::_cs_load_table(qint64 table_id) {
    _cs_save_table_state();
    _cs_active_table_id = table_id;
    TableOrder order = table_order(shell_.db(), table_id);
    // A walk-in cart on the screen gives way to the table's order; the discount stays.
    _cs_items = std::move(order.lines);
    _cs_item_notes = std::move(order.notes);
    _refresh_cashier_table();
    _refresh_tables_grid();
}

// Rebuilds the whole grid from the database instead of updating tiles in place, so a changed
// status, name or active table shows after any call.
void CashierPage::_refresh_tables_grid() {
    // Tiles go later: the tile whose press asked for this redraw is still in its handler.
    for (const QPointer<TableTile>& tile : tiles_) {
        // The guarded pointer is null when the tile has already been destroyed elsewhere, so such
        // an entry is passed over.
        if (tile) {
            tile->hide();
            _cs_tables_grid->removeWidget(tile);
            tile->deleteLater();
        }
    }
    tiles_.clear();
    try {
        ensure_table_notes_column(shell_.db());
    } catch (const std::exception&) {
        // An older file keeps working without the notes of its tables.
    }
    const std::vector<HallTable> tables = hall_tables(shell_.db());
    for (int i = 0; i < static_cast<int>(tables.size()); ++i) {
        const HallTable& table = tables[static_cast<size_t>(i)];
        TileLook look = TileLook::Free;
        // An empty active id equals no table id, so with a walk-in cart no tile is Active. This
        // test comes first, so an active table that is also busy looks Active, not Open.
        if (_cs_active_table_id == table.id) {
            look = TileLook::Active;
        } else if (table.status == TABLE_BUSY || table.status == TABLE_PRINTED) {
            look = TileLook::Open;
        }
        auto* tile = new TableTile(table.id, table.name, table.status, look, _cs_tables_grid->parentWidget());
        // The handler outlives this function and its list of tables, so it keeps a copy of the id
        // instead of a reference to the entry.
        const qint64 id = table.id;
        connect(tile, &TableTile::pressed, this, [this, id](Qt::MouseButton button) {
            guarded(shell_, [&] {
                // Either button first makes the table active. This call redraws the grid and
                // retires the pressed tile, so what follows relies on the captured id and not on
                // the tile.
                _cs_load_table(id);
                if (button == Qt::RightButton) {
                    // The question waits until the press has returned.
                    later(0, [this, id] { _del_chosen_table(id); });
                }
            });
        });
        _cs_tables_grid->addWidget(tile, i / TILES_PER_ROW, i % TILES_PER_ROW);
        tiles_.emplace_back(tile);
    }
}

void CashierPage::_add_table() {
    add_hall_table(shell_.db());
    _refresh_tables_grid();
    // Once the new tiles are laid out, the new table (the last tile) is brought into view.
    QPointer<TableTile> added = tiles_.empty() ? nullptr : tiles_.back();
    // The guarded pointer turns null if another redraw has destroyed the tile before this call
    // runs.
    later(0, [this, added] {
        if (added) {
            // Forces the pending layout through, since scrolling needs the tile's final position.
            tables_area_->widget()->layout()->activate();
            tables_area_->ensureWidgetVisible(added, 0, 0);
        }
    });
}

// Blank or space-only input is reported as Empty without asking the database, which lets the
// dialog tell it from a wrong password.
PasswordCheck CashierPage::check_admin_password(const QString& typed) {
    if (typed.trimmed().isEmpty()) {
        return PasswordCheck::Empty;
    }
    return admin_password_ok(shell_.db(), typed, TypedPassword::Trimmed) ? PasswordCheck::Right
                                                                         : PasswordCheck::Wrong;
}

// Drops the cart without saving it. The id has to go together with the lines: if it stayed, the
// next _cs_save_table_state() would write an order for a table that no longer exists. Deleting a
// table other than the active one leaves the cart alone.
void CashierPage::forget_deleted_table(qint64 table_id) {
    if (_cs_active_table_id != table_id) {
        return;
    }
    _cs_active_table_id.reset();
    _cs_items.clear();
    _cs_item_notes.clear();
    _refresh_cashier_table();
}

void CashierPage::_del_table_dialog() {
    const int count = hall_table_count(shell_.db());
    if (count == 0) {
        shell_.show_notif(QStringLiteral("لا توجد طاولات للحذف"), QStringLiteral("warning"), QString(), 2000);
        return;
    }
    const QString question =
        QStringLiteral("حذف آخر طاولة (طاولة ") + QString::number(count) + QStringLiteral(")؟");
    TableDeleteDialog dialog(
        question,
        [this, count](const QString& typed) {
            // The result stays Failed if the guarded body ends early through an error.
            PasswordCheck check = PasswordCheck::Failed;
            guarded(shell_, [&] {
                const PasswordCheck typed_check = check_admin_password(typed);
                if (typed_check != PasswordCheck::Right) {
                    check = typed_check;
                    return;
                }
                const std::optional<qint64> deleted = delete_newest_table(shell_.db());
                // Set as soon as the deletion is done, so that trouble in the redraw below does
                // not report a finished deletion as Failed.
                check = PasswordCheck::Right;
                if (deleted) {
                    forget_deleted_table(*deleted);
                }
                _refresh_tables_grid();
                shell_.show_notif(QStringLiteral("تم حذف طاولة ") + QString::number(count),
                                  QStringLiteral("success"), QString(), 2000);
            });
            return check;
        },
        this);
    dialog.exec();
}

void CashierPage::_del_chosen_table(qint64 table_id) {
    // This runs after the press through later(), so the table is looked up again; if it has no
    // name to give by then, no question is asked.
    const std::optional<QString> name = hall_table_name(shell_.db(), table_id);
    if (!name) {
        return;
    }
    TableDeleteDialog dialog(
        QStringLiteral("حذف ") + *name + QStringLiteral("؟"),
        [this, table_id](const QString& typed) {
            PasswordCheck check = PasswordCheck::Failed;
            guarded(shell_, [&] {
                const PasswordCheck typed_check = check_admin_password(typed);
                if (typed_check != PasswordCheck::Right) {
                    check = typed_check;
                    return;
                }
                delete_hall_table(shell_.db(), table_id);
                check = PasswordCheck::Right;
                // The cart is forgotten before the redraw, because the redraw picks the Active
                // look from the active id.
                forget_deleted_table(table_id);
                _refresh_tables_grid();
            });
            return check;
        },
        this);
    dialog.exec();
}

}  // namespace nuvra
