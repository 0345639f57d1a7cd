#pragma once

#include <QDialog>
#include <QString>

#include "admin/logic/first_run_rules.h"

class QLabel;
class QLineEdit;

namespace nuvra {

class DB;

// The set-up of a new database: the shop's name and the first administrator's account. Accepted
// once the rows are written; rejected by its close button, writing nothing.
class FirstRunDialog : public QDialog {
    Q_OBJECT

public:
    explicit FirstRunDialog(DB& db, QWidget* parent = nullptr);

private Q_SLOTS:
    void _create_account();

private:
    QWidget* build_header();
    QWidget* build_body();

    DB& db_;
    QLineEdit* txt_store = nullptr;
    QLineEdit* txt_user = nullptr;
    QLineEdit* txt_name = nullptr;
    QLineEdit* txt_pin = nullptr;
    QLineEdit* txt_pwd = nullptr;
    QLabel* lbl_err = nullptr;
};

}  // namespace nuvra
