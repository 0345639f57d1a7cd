#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "pos/logic/catalogue_store.h"

class QLabel;
class QLineEdit;

namespace nuvra {

class Shell;

// The item detail dialog: the item's picture, price, cost and sales figures; for an administrator
// also a new price, cost and picture and the deletion, each behind the first administrator's
// password. It only remembers the operation; the page carries it out once the dialog has closed.
class ItemDetailDialog : public QDialog {
    Q_OBJECT

public:
    enum class Operation { None, Save, Delete };

    ItemDetailDialog(Shell& shell, const ItemRecord& data, const ItemStatistics& statistics, bool admin,
                     std::function<QString()> choose_picture, QWidget* parent);

    Operation operation() const { return operation_; }
    double new_price() const { return new_price_; }
    double new_cost() const { return new_cost_; }
    // The item's picture, or the one chosen while the dialog was open.
    QString picture() const { return picture_; }

protected:
    // Return and Enter on the dialog itself press nothing and never close it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show_picture();
    void change_picture();
    void save();
    void remove();
    bool password_passes();
    void build_admin_part(QLayout* column);

    Shell& shell_;
    ItemRecord data_;
    std::function<QString()> choose_picture_;
    QLabel* picture_frame_ = nullptr;
    QLineEdit* price_field_ = nullptr;
    QLineEdit* cost_field_ = nullptr;
    QLineEdit* password_field_ = nullptr;
    QLabel* error_ = nullptr;
    Operation operation_ = Operation::None;
    double new_price_ = 0;
    double new_cost_ = 0;
    QString picture_;
};

}  // namespace nuvra
