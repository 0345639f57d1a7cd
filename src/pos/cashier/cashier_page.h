#pragma once

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "pos/logic/cart.h"
#include "pos/logic/product_grid.h"
#include "pos/logic/sale_service.h"

class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;

namespace nuvra {

class ProductCard;
class Shell;
class TableTile;
enum class PasswordCheck;

// The point of sale: the product grid with its category chips, the hall tables, the cart with its
// discount and order type, the totals and the checkout. Built on the first visit of its slot and
// alive until the window closes.
class CashierPage : public QWidget {
    Q_OBJECT

public:
    // The build: the point-of-sale tables, today's invoices, the layout, and the grid, tiles and the
    // offer of an unfinished cart 100, 150 and 200 ms later.
    CashierPage(Shell& shell, QWidget* parent);

    // ---- the product grid
    // Reloads the groups and colours from the catalogue, draws the chosen category (all when none is
    // chosen) and the chips, then today's figures.
    void _load_cashier_products();
    void _rebuild_cat_chips(const QStringList& cats);
    void _cs_filter_cat(const QString& cat_key);
    void _cs_apply_filter();
    void _render_cashier_by_cats(const std::vector<GridGroup>& cats_dict, const QString& active_cat);
    ProductCard* _make_card(const GridItem& item, const QString& price_colour);

    // ---- the cart
    void _cashier_add(const QString& name, double price);
    // The cart table and totals; without skip_cards the grid as well; saves the active table.
    void _refresh_cashier_table(bool skip_cards = false);
    void _refresh_cashier_table_fast();
    void _update_cart_badges();
    // Shows the totals and returns (net, discount), unrounded.
    std::pair<double, double> _cs_recalc();
    void _cs_edit_qty_popup(int row_idx);
    void _cs_change_qty(int row_idx, int delta);
    void _cashier_edit_note(int row_idx);
    static QPixmap _note_icon_pixmap(bool has_note, int size = 22);
    void _cashier_context_menu(const QPoint& pos);
    void _cashier_del_item(const QString& name);
    void _on_cs_tbl_dblclick(int row, int column);
    void _cashier_clear();
    void _set_order_type(bool is_hall);
    void _set_disc_type(bool is_pct);
    void _restore_unsaved_cart();

    // ---- hall tables
    void _cs_save_table_state();
    void _cs_load_table(qint64 table_id);
    void _refresh_tables_grid();
    void _add_table();
    // "−": deletes the newest table behind the first administrator's password.
    void _del_table_dialog();
    // A right-click on a tile: deletes that table behind the same password.
    void _del_chosen_table(qint64 table_id);

    // ---- the checkout
    void _cashier_confirm_sale();
    void _load_invoices_from_db();

    // ---- today's figures and the report tiles (the daily report and the invoice history)
    // Refills the day relay fields from today's day record.
    void _cs_refresh_day_report();
    void _open_daily_report();
    void _open_invoice_history();

    // At close: the active table's order, or an unfinished walk-in cart kept for the next run. Never
    // throws; a failure is logged.
    void save_open_order();

    // The cart: its lines in the order first added, one note per item name, the order type.
    std::vector<CartLine> _cs_items;
    ItemNotes _cs_item_notes;
    QString _cs_order_type;
    // The hall table whose order is in the cart; none for a walk-in cart.
    std::optional<qint64> _cs_active_table_id;
    // The grid's chosen category, '' for all.
    QString _cs_active_cat;
    std::vector<GridGroup> _all_items_by_cat;
    QHash<QString, QString> _cat_colors_map;
    // Today's invoices in posting order, each with its invoices row id; the day they belong to.
    std::vector<InvoiceEntry> _cs_invoices;
    QString _cs_invoices_date;

    // The day relay fields: hidden, never laid out; today's sales, purchases, withdrawals and added
    // capital as whole-number text, '' for zero.
    QLineEdit* cs_fld_sales = nullptr;
    QLineEdit* cs_fld_purch = nullptr;
    QLineEdit* cs_fld_wd = nullptr;
    QLineEdit* cs_fld_add = nullptr;

    QGridLayout* cs_prod_layout = nullptr;
    QHBoxLayout* _cs_cats_row1 = nullptr;
    QHBoxLayout* _cs_cats_row2 = nullptr;
    QWidget* _cs_cats_row2_widget = nullptr;
    QFrame* _cs_tables_card = nullptr;
    QGridLayout* _cs_tables_grid = nullptr;
    QTableWidget* cs_tbl = nullptr;
    QPushButton* _cs_btn_hall = nullptr;
    QPushButton* _cs_btn_takeaway = nullptr;
    QLineEdit* cs_disc_val = nullptr;
    QComboBox* cs_disc_type = nullptr;
    QPushButton* _disc_btn_pct = nullptr;
    QPushButton* _disc_btn_amt = nullptr;
    QLabel* _cs_disc_unit_lbl = nullptr;
    QLabel* cs_disc_lbl = nullptr;
    QLabel* cs_subtotal_lbl = nullptr;
    QLabel* cs_disc_total_lbl = nullptr;
    QLabel* cs_total_lbl = nullptr;

    // The cards and tiles on show.
    std::vector<QPointer<ProductCard>> cards() const;
    std::vector<QPointer<TableTile>> tiles() const;

private:
    QWidget* build_product_card();
    QWidget* build_tables_card();
    QWidget* build_bill_column();
    QWidget* build_cart_frame();
    QWidget* build_discount_frame();
    QWidget* build_bill_frame();
    QWidget* build_report_card();
    QFrame* _tot_box(const QString& caption, const char* value_name, bool main, QLabel** value);
    QWidget* _mk_top_bar_btn(const QString& caption, std::function<void()> action);
    QWidget* qty_editor(int row);
    QWidget* note_cell(int row);
    void paint_order_tabs();
    void paint_discount_switch(bool is_pct);

    // The deletion of one table once the password is right; returns whether it was the active one.
    void forget_deleted_table(qint64 table_id);
    PasswordCheck check_admin_password(const QString& typed);

    // Checkout steps.
    struct SaleMoment {
        QDateTime at;
        QString date;
        QString time;
        int number = 0;
        double net = 0;
        double discount = 0;
    };
    void print_without_posting(const SaleMoment& moment);
    void post(const SaleMoment& moment, bool printing);
    // `not_printed` runs when the receipt does not reach the printer.
    void print_receipt(const SaleMoment& moment, const QString& table_name,
                       std::function<void()> not_printed = {});
    void play_beep_when_enabled();
    void _post_sale_refresh(std::optional<qint64> sold_table);

    // Runs `step` after `ms` with this page as context, while the database is open, guarded.
    void later(int ms, std::function<void()> step);
    // A step after a posted sale: a failure is logged and stops nothing that follows.
    void after_commit(const char* step_name, const std::function<void()>& step);

    Shell& shell_;
    // The note button's icons: with a note, without one.
    std::pair<QIcon, QIcon> note_icons_;
    QScrollArea* product_area_ = nullptr;
    QScrollArea* tables_area_ = nullptr;
    QWidget* product_grid_widget_ = nullptr;
    std::vector<QPointer<ProductCard>> cards_;
    std::vector<QPointer<TableTile>> tiles_;
    std::vector<QPointer<QWidget>> chips_;
};

}  // namespace nuvra
