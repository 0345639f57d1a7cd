#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include "shell/api/ledger.h"
#include "shell/registry.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace nuvra {

class Shell;

// The stock page (slot P_INV): the owner's valuation of the goods on hand, item by item, its total,
// and the month's opening stock with the difference between the two.
class StockPage : public QWidget, public StockComponent, public PageHook {
    Q_OBJECT

public:
    StockPage(Shell& shell, QWidget* parent);

    // StockComponent
    // Refills the stock value, the difference line and the table; the search is not applied again.
    void _refresh_inv() override;
    // Keeps the selected name while it is there. When the selection moves to another item (the first,
    // after the selected one was deleted or when the list was empty), that item is loaded into the
    // fields, so that they never show one item's figures under another's name.
    void refill_item_combo(const QStringList& names) override;
    void show_opening_stock() override;

    // PageHook: Ctrl+S saves the item.
    bool has_quick_save() const override { return true; }
    SaveResult quick_save() override { return _save_inv(); }

    void _filter_inv_table(const QString& text);
    void _load_inv_item(const QString& name);
    // Stores the selected item's price and quantity: saved when written, nothing without an item or
    // with a field that does not read, failed with the error when the write failed. The fields keep the
    // saved figures.
    SaveResult _save_inv();
    void _add_inv();
    void _del_inv();
    void _save_prev();

    QComboBox* cmb_is = nullptr;
    QLineEdit* txt_ip = nullptr;
    QLineEdit* txt_iq = nullptr;
    QLabel* lbl_it = nullptr;
    QLabel* lbl_id = nullptr;
    QLineEdit* txt_pi = nullptr;
    QLineEdit* txt_inv_search = nullptr;
    QTableWidget* tbl_inv = nullptr;

private:
    QWidget* build_header();
    QWidget* build_edit_card();
    QWidget* build_table_card();
    void select_row_item(int row);

    Shell& shell_;
    Registration<StockComponent> stock_registration_;
    Registration<PageHook> hook_registration_;
};

// Builds the stock page for its slot.
QWidget* _pg_inventory(Shell& shell, QWidget* parent);

}  // namespace nuvra
