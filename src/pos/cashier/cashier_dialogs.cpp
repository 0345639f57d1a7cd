/*
 * Builds the cashier's modal dialogs and turns button presses into answers. Most only collect an
 * answer: the caller runs the dialog, looks at the accepted or rejected result and reads an
 * accessor while the dialog object still exists. The checkout dialog keeps its answer in a member
 * that starts as Back, so closing it without choosing is an answer too. The table deletion is the
 * exception, since it runs the caller's callback from inside the dialog and stays open until that
 * reports success or the user cancels.
 */
#include "pos/cashier/cashier_dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/textforms.h"
#include "pos/cashier/cashier_widgets.h"
#include "pos/logic/cart.h"
#include "pos/logic/receipt_layout.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

// The right-to-left direction passes down to child widgets that set none of their own, so the
// first button added to a row stands at its right end. Modality has to be set before the dialog is
// shown, because Qt ignores a change on a visible window.
void prepare(QDialog* dialog, const QString& title) {
    dialog->setWindowTitle(title);
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setModal(true);
}

// A push button Enter does not press unless it is made the default.
QPushButton* plain_button(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A Btn look with its own height and font size on top.
Btn* sized(Btn* button, int height, int font_px) {
    // Dialog buttons are auto-default in Qt, and the first of them would become the default when
    // the dialog is shown. In the table deletion, Enter in the password field would then press
    // Cancel as well as run confirm().
    button->setAutoDefault(false);
    button->setFixedHeight(height);
    // setStyleSheet replaces the whole sheet, so the button's own sheet is read back and extended.
    // The added rule comes last and wins over an equally specific earlier one; its min-height of 0
    // stops an earlier minimum from competing with the fixed height.
    button->setStyleSheet(
        button->styleSheet() +
        QStringLiteral("QPushButton { font-size: %1px; font-weight: bold; min-height: 0; }").arg(font_px));
    return button;
}

}  // namespace

// ---- QtyKeypadDialog

QtyKeypadDialog::QtyKeypadDialog(const QString& item_name, QWidget* parent) : QDialog(parent) {
    prepare(this, QStringLiteral("تعديل الكمية"));
    setObjectName(QStringLiteral("qty_keypad"));
    // The size is fixed, so the parts must fit it: the keys need 3 * 60 + 2 * 6 = 192 px of the
    // 216 px between the side margins, and 4 * 42 + 3 * 6 = 186 px of the 300 px of height inside
    // the margins. Larger keys or another row need a larger dialog.
    setFixedSize(240, 320);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    column->addWidget(plain_label(item_name, theme_font(FONT_FAMILY, 10, QFont::Bold),
                                  QStringLiteral("#1E3A5F"), this, Qt::AlignCenter));

    display_ = new QLineEdit(this);
    display_->setObjectName(QStringLiteral("qty_display"));
    // Typing on a real keyboard is shut out, so the text changes only through the key handlers
    // below. It starts empty, not with the line's present quantity.
    display_->setReadOnly(true);
    display_->setAlignment(Qt::AlignCenter);
    display_->setFont(theme_font(FONT_FAMILY_NUM, 18, QFont::Bold));
    column->addWidget(display_);

    // The keys read 7 8 9 from left to right, as on a telephone, whatever the direction of the dialog.
    auto* keys = new QWidget(this);
    keys->setLayoutDirection(Qt::LeftToRight);
    auto* grid = new QGridLayout(keys);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(6);
    const QStringList faces = {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                               QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                               QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                               QStringLiteral("⌫"), QStringLiteral("0"), QStringLiteral("✓")};
    // The position in the list decides the cell: index 10, the "0", lands in row 10 / 3 = 3 and
    // column 10 % 3 = 1, under the "8", "5" and "2". Reordering the faces therefore moves the
    // keys.
    for (int i = 0; i < faces.size(); ++i) {
        const QString face = faces.at(i);
        QPushButton* key = plain_button(face, keys);
        key->setObjectName(QStringLiteral("qty_key"));
        key->setFixedSize(60, 42);
        key->setFont(theme_font(FONT_FAMILY_NUM, 14, QFont::Bold));
        const bool confirm = face == QStringLiteral("✓");
        key->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: #1E3A5F; border: 1px solid #E2E8F0; "
                           "border-radius: 8px; } QPushButton:pressed { background: #DBEAFE; }")
                .arg(confirm ? QStringLiteral("#DBEAFE") : QStringLiteral("#F8FAFC")));
        grid->addWidget(key, i / 3, i % 3);
        if (confirm) {
            connect(key, &QPushButton::clicked, this, &QDialog::accept);
        } else {
            // The face is captured by value because the loop variable is gone by the time a key is
            // clicked. keypad_after receives the erase key as well as the digits and works out the
            // next text for both.
            connect(key, &QPushButton::clicked, this,
                    [this, face] { display_->setText(keypad_after(display_->text(), face)); });
        }
    }
    column->addWidget(keys, 0, Qt::AlignHCenter);
}

// Converts whatever the display holds, even after a rejection, so the caller has to check the
// dialog's result before using the number.
int QtyKeypadDialog::quantity() const {
    return keypad_quantity(display_->text());
}

// ---- NoteDialog

NoteDialog::NoteDialog(const QString& item_name, const QString& note, QWidget* parent) : QDialog(parent) {
    prepare(this, QStringLiteral("ملاحظة"));
    setObjectName(QStringLiteral("note_dialog"));
    setFixedSize(300, 180);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);
    column->addWidget(plain_label(QStringLiteral("ملاحظة — ") + item_name,
                                  theme_font(FONT_FAMILY, 11, QFont::Bold), T["text"], this,
                                  Qt::AlignCenter));
    // The field opens with the existing note, so saving without typing returns that note
    // unchanged.
    field_ = new QLineEdit(note, this);
    field_->setObjectName(QStringLiteral("note_field"));
    field_->setPlaceholderText(QStringLiteral("اكتب ملاحظة..."));
    column->addWidget(field_);

    auto* row = new QHBoxLayout();
    auto* save = sized(new Btn(QStringLiteral("حفظ"), QStringLiteral("gold"), this), 38, 13);
    save->setObjectName(QStringLiteral("note_save"));
    // The stretch gives the save button the width the 44 px clear button leaves: 300 - 28 for the
    // margins - 44 - 10 for the spacing = 218 px.
    row->addWidget(save, 1);
    QPushButton* clear = plain_button(QString(), this);
    clear->setObjectName(QStringLiteral("note_clear"));
    clear->setFixedSize(44, 38);
    clear->setIcon(QIcon(bin_icon(QStringLiteral("#DC2626"), 22)));
    clear->setIconSize(QSize(22, 22));
    clear->setStyleSheet(
        QStringLiteral("QPushButton { background: #FEF2F2; border: 1px solid #FECACA; "
                       "border-radius: 8px; }"));
    row->addWidget(clear);
    column->addLayout(row);

    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(field_, &QLineEdit::returnPressed, this, &QDialog::accept);
    // The flag is set before accept() so that it is in place when the caller resumes. The field
    // keeps its text, which means text() can still return the old note; cleared() has to be asked
    // first.
    connect(clear, &QPushButton::clicked, this, [this] {
        cleared_ = true;
        accept();
    });
    field_->setFocus();
}

QString NoteDialog::text() const {
    return field_->text();
}

// ---- TableDeleteDialog

TableDeleteDialog::TableDeleteDialog(const QString& question,
                                     std::function<PasswordCheck(const QString&)> _do_del, QWidget* parent)
    : QDialog(parent), do_del_(std::move(_do_del)) {
    prepare(this, QStringLiteral("حذف طاولة"));
    setObjectName(QStringLiteral("table_delete_dialog"));
    // Only the width is fixed; the height stays free for a question that wraps over several lines.
    setFixedWidth(320);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    QLabel* asked =
        plain_label(question, theme_font(FONT_FAMILY, 12, QFont::Bold), T["text"], this, Qt::AlignCenter);
    asked->setObjectName(QStringLiteral("table_delete_question"));
    asked->setWordWrap(true);
    column->addWidget(asked);

    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("table_delete_password"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText(QStringLiteral("كلمة مرور المدير"));
    column->addWidget(password_);

    // The label is in the layout from the start, empty, and confirm() fills it when a password is
    // missing or wrong.
    error_ = plain_label(QString(), font(), QStringLiteral("#DC2626"), this, Qt::AlignCenter);
    error_->setObjectName(QStringLiteral("table_delete_error"));
    error_->setStyleSheet(QStringLiteral("color: #DC2626; font-size: 11px; background: transparent;"));
    column->addWidget(error_);

    auto* row = new QHBoxLayout();
    auto* cancel = sized(new Btn(QStringLiteral("إلغاء"), QStringLiteral("ghost"), this), 38, 13);
    auto* remove = sized(new Btn(QStringLiteral("حذف"), QStringLiteral("ghost"), this), 38, 13);
    // This has to follow sized(): the sheet read here already contains the font rule, and adding
    // to it keeps that rule while changing the colour and border.
    remove->setStyleSheet(remove->styleSheet() +
                          QStringLiteral("QPushButton { color: #DC2626; border: 1px solid #DC2626; }"));
    row->addWidget(cancel);
    row->addWidget(remove);
    column->addLayout(row);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, &TableDeleteDialog::confirm);
    // Enter in the field takes the same path as the delete button, so both go through the password
    // check.
    connect(password_, &QLineEdit::returnPressed, this, &TableDeleteDialog::confirm);
    password_->setFocus();
}

// Hands the typed text to the callback, which checks it and deletes the table in the same call.
// The callback is invoked without a test for an empty std::function, so the caller must supply
// one. Cancel and Escape never reach it.
void TableDeleteDialog::confirm() {
    switch (do_del_(password_->text())) {
        case PasswordCheck::Empty:
            error_->setText(QStringLiteral("أدخل كلمة المرور"));
            return;
        // The rejected text is cleared and the field focused again, so the next attempt starts
        // from nothing; the dialog stays open for any number of attempts.
        case PasswordCheck::Wrong:
            error_->setText(QStringLiteral("كلمة المرور غير صحيحة"));
            password_->clear();
            password_->setFocus();
            return;
        case PasswordCheck::Right:
            // The table is already deleted here, so accepting only closes the dialog and tells the
            // caller of the success.
            accept();
            return;
        // The user has already been told of the failure, so no second message is written; the
        // dialog stays open with the typed password for another attempt.
        case PasswordCheck::Failed:
            return;
    }
}

// ---- CheckoutDialog

CheckoutDialog::CheckoutDialog(int invoice_number, double net, bool print_only_offered, QWidget* parent)
    : QDialog(parent) {
    prepare(this, QStringLiteral("ترحيل الفاتورة"));
    setObjectName(QStringLiteral("checkout_dialog"));
    setFixedWidth(360);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(10);
    QLabel* number = plain_label(QStringLiteral("طباعة فاتورة #") + invoice_number_text(invoice_number),
                                 theme_font(FONT_FAMILY, 14, QFont::Bold), T["text"], this, Qt::AlignCenter);
    number->setObjectName(QStringLiteral("checkout_number"));
    column->addWidget(number);
    QLabel* total = plain_label(QStringLiteral("الإجمالي: ") + money_text(net),
                                theme_font(FONT_FAMILY, 18, QFont::Bold), T["gold"], this, Qt::AlignCenter);
    total->setObjectName(QStringLiteral("checkout_total"));
    column->addWidget(total);

    // Makes one click handler per choice. The handler copies the dialog pointer and the choice, so
    // it outlives this local helper. It stores the choice before accept(), since the caller reads
    // choice() as soon as exec() returns.
    const auto choose = [this](CheckoutChoice choice) {
        return [this, choice] {
            choice_ = choice;
            accept();
        };
    };
    // The checkout offers this only while a table is active, because printing without posting
    // leaves the order open on that table and does nothing when there is none.
    if (print_only_offered) {
        QPushButton* print_only = plain_button(QStringLiteral("طباعة بدون ترحيل"), this);
        print_only->setFixedHeight(42);
        print_only->setStyleSheet(
            QStringLiteral("QPushButton { background: #FEF2F2; color: #DC2626; border: 1px solid "
                           "#FECACA; border-radius: 10px; font-size: 15px; font-weight: bold; }"));
        connect(print_only, &QPushButton::clicked, this, choose(CheckoutChoice::PrintOnly));
        column->addWidget(print_only);
    }
    auto* post_print = sized(new Btn(QStringLiteral("طباعة وترحيل"), QStringLiteral("gold"), this), 48, 15);
    connect(post_print, &QPushButton::clicked, this, choose(CheckoutChoice::PostAndPrint));
    column->addWidget(post_print);
    auto* post_only =
        sized(new Btn(QStringLiteral("ترحيل بدون طباعة"), QStringLiteral("ghost"), this), 42, 15);
    connect(post_only, &QPushButton::clicked, this, choose(CheckoutChoice::PostOnly));
    column->addWidget(post_only);
    auto* back = sized(new Btn(QStringLiteral(" رجوع"), QStringLiteral("primary"), this), 38, 14);
    // Rejecting leaves the choice at its initial Back, and so does Escape, so the checkout can
    // ignore the result of exec() and read choice() alone.
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(back);
}

// ---- RestoreDialog

RestoreDialog::RestoreDialog(int lines, double total, const QString& order_type, QWidget* parent)
    : QDialog(parent) {
    prepare(this, QStringLiteral("استعادة"));
    setObjectName(QStringLiteral("restore_dialog"));
    setFixedWidth(360);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(8);
    column->addWidget(
        plain_label(QStringLiteral("🔄"), theme_font(FONT_FAMILY, 26), T["text"], this, Qt::AlignCenter));
    column->addWidget(plain_label(QStringLiteral("توجد فاتورة غير مكتملة"),
                                  theme_font(FONT_FAMILY, 13, QFont::Bold), T["text"], this,
                                  Qt::AlignCenter));
    // Two lines of text: with 3 cart lines the first begins with 3 and ends with the total, and
    // the second names the order type. The number counts cart lines, not the quantities in them.
    QLabel* summary =
        plain_label(QString::number(lines) + QStringLiteral(" عنصر — الإجمالي: ") + money_text(total) +
                        QLatin1Char('\n') + QStringLiteral("النوع: ") + order_type,
                    theme_font(FONT_FAMILY, 11), T["text2"], this, Qt::AlignCenter);
    summary->setObjectName(QStringLiteral("restore_summary"));
    column->addWidget(summary);
    auto* row = new QHBoxLayout();
    auto* restore = sized(new Btn(QStringLiteral("استعادة"), QStringLiteral("gold"), this), 40, 13);
    auto* ignore = sized(new Btn(QStringLiteral("تجاهل"), QStringLiteral("ghost"), this), 40, 13);
    row->addWidget(restore);
    row->addWidget(ignore);
    column->addLayout(row);
    connect(restore, &QPushButton::clicked, this, &QDialog::accept);
    // Escape ends in the same rejection, so dismissing the dialog counts as ignoring the
    // unfinished cart.
    connect(ignore, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- the takeaway refusal

void show_takeaway_refusal(QWidget* parent) {
    // The dialog lives on the stack and takes its child widgets with it when the function returns,
    // so nothing needs deleting.
    QDialog dialog(parent);
    prepare(&dialog, QStringLiteral("تنبيه"));
    dialog.setObjectName(QStringLiteral("takeaway_refusal"));
    dialog.setFixedWidth(340);
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(8);
    column->addWidget(plain_label(QStringLiteral("⚠"), theme_font(FONT_FAMILY, 26), QStringLiteral("#D97706"),
                                  &dialog, Qt::AlignCenter));
    column->addWidget(plain_label(QStringLiteral("لا يمكن التبديل إلى سفري"),
                                  theme_font(FONT_FAMILY, 13, QFont::Bold), T["text"], &dialog,
                                  Qt::AlignCenter));
    QLabel* text =
        plain_label(QStringLiteral("يوجد طلب مفتوح على الطاولة الحالية.\nأكمل الطلب أو أفرغ الطاولة أولاً."),
                    theme_font(FONT_FAMILY, 11), T["text2"], &dialog, Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    auto* ok = sized(new Btn(QStringLiteral("حسناً"), QStringLiteral("primary"), &dialog), 38, 13);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    column->addWidget(ok);
    // Blocks until the message is closed. The result is dropped because there is nothing to
    // choose, and the order type is not touched here.
    dialog.exec();
}

}  // namespace nuvra
