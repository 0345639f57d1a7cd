#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>

#include "pos/logic/catalogue_store.h"
#include "shell/api/pos.h"
#include "shell/registry.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace nuvra {

class Shell;

// The items page: the catalogue's categories, the add-item form with its picture and the items
// table with its search. Its tables are prepared 100 ms after it is built.
class ItemsPage : public QWidget, public ItemsComponent {
    Q_OBJECT

public:
    ItemsPage(Shell& shell, QWidget* parent);

    // ItemsComponent
    void _items_reload_table(const QString& q = QString()) override;
    QString search_text() const override;

    void _items_load();

    // The form.
    void _items_pick_image();
    void _items_clear_image();
    void _items_save();
    void _items_clear_form();
    void _items_filter(const QString& txt);

    // Categories.
    void _items_reload_cats();
    void _items_add_category();
    void _items_show_cats_dlg();
    bool _items_move_cat(const QString& cat_name, int direction);
    void _items_edit_cat_popup(const QString& cat_name, const QString& current_color);
    void _items_del_cat(const QString& name);

    // Opens the item detail dialog window-modal and returns at once.
    void _items_open_dlg(const ItemRecord& data);

    // The file-open dialog for an item picture; an empty path means the user chose nothing.
    std::function<QString()> choose_picture_file;

    QLineEdit* items_cat_input = nullptr;
    QLineEdit* items_name = nullptr;
    QComboBox* items_cat_combo = nullptr;
    QLineEdit* items_price = nullptr;
    QLineEdit* items_cost = nullptr;
    QLineEdit* items_qty = nullptr;
    QLabel* items_img_preview = nullptr;
    QString items_img_path;
    QLineEdit* items_desc = nullptr;
    QLineEdit* items_search = nullptr;
    QTableWidget* items_tbl = nullptr;
    std::map<int, ItemRecord> _items_row_data;
    // The window-modal dialog open on the page: the category deletion prompt or the item detail dialog.
    QPointer<QDialog> _active_dlg;

private:
    QWidget* build_categories_card();
    QWidget* build_form_card();
    QWidget* build_table_card();
    void show_preview(const QString& path);
    void reload_cashier_grid();
    // Runs `step` after `ms` on this page while the database is open.
    void later(int ms, std::function<void()> step);

    Shell& shell_;
    Registration<ItemsComponent> registration_;
};

// Builds the items page for slot P_ITEMS.
QWidget* _pg_items(Shell& shell, QWidget* parent);

}  // namespace nuvra
