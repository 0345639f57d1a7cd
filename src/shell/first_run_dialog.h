#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace nuvra {

class DB;

// What the first-run form collects, as typed.
struct FirstRunForm {
    QString store;
    QString user;
    QString name;
    QString password;
    QString confirmation;
};

// The message of the first check the form fails, in form order, with every value trimmed; empty
// when the form is complete.
QString first_run_problem(const FirstRunForm& form);

// Writes the shop name, the set-up mark, the first administrator and the rows the finance pages
// expect (rent and one salary at 0, the stock row "أخرى"), all or nothing. Throws DbError.
void write_first_run(DB& db, const FirstRunForm& form);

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
