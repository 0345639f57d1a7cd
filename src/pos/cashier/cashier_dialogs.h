#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;

namespace nuvra {

// "تعديل الكمية": the quantity keypad of one cart line. Accepted with "✓"; quantity() is the display as
// a whole number (0 when empty).
class QtyKeypadDialog : public QDialog {
    Q_OBJECT

public:
    QtyKeypadDialog(const QString& item_name, QWidget* parent);
    int quantity() const;
    QLineEdit* display() const { return display_; }

private:
    QLineEdit* display_;
};

// "ملاحظة": the note of one cart line. Accepted with "حفظ" (text() then holds the typed note) or with
// the clear button (cleared() is true).
class NoteDialog : public QDialog {
    Q_OBJECT

public:
    NoteDialog(const QString& item_name, const QString& note, QWidget* parent);
    QString text() const;
    bool cleared() const { return cleared_; }

private:
    QLineEdit* field_;
    bool cleared_ = false;
};

// What the deletion of a table answers to a typed password: nothing typed, the wrong password, the
// right one (the table is deleted), or a failure already shown to the user.
enum class PasswordCheck { Empty, Wrong, Right, Failed };

// "حذف طاولة": the question, the first administrator's password and "حذف". The check runs the deletion
// when the password is right; the dialog then closes, otherwise it says why and waits.
class TableDeleteDialog : public QDialog {
    Q_OBJECT

public:
    TableDeleteDialog(const QString& question, std::function<PasswordCheck(const QString& typed)> _do_del,
                      QWidget* parent);

private:
    void confirm();

    std::function<PasswordCheck(const QString&)> do_del_;
    QLineEdit* password_;
    QLabel* error_;
};

// "ترحيل الفاتورة": how to go on with the checkout.
enum class CheckoutChoice { Back, PrintOnly, PostAndPrint, PostOnly };

class CheckoutDialog : public QDialog {
    Q_OBJECT

public:
    CheckoutDialog(int invoice_number, double net, bool print_only_offered, QWidget* parent);
    CheckoutChoice choice() const { return choice_; }

private:
    CheckoutChoice choice_ = CheckoutChoice::Back;
};

// "استعادة": the offer of the walk-in cart the last run left unfinished; accepted means restore.
class RestoreDialog : public QDialog {
    Q_OBJECT

public:
    RestoreDialog(int lines, double total, const QString& order_type, QWidget* parent);
};

// "تنبيه": the refusal to switch to takeaway while the active table holds an order.
void show_takeaway_refusal(QWidget* parent);

}  // namespace nuvra
