/*
 * Runs the dialogs for a shop's item categories: the ordered list, the edit pop-up and the
 * password prompt before a deletion. The list reads the categories from the database, hands a move
 * to the function it was given and then reads them all again, so the order on the screen comes
 * from the store. Picking a category and asking for a deletion both close their dialog through
 * reject() with the result left in public members. Code that opens these two must therefore look
 * at the members, as the dialog's return code is the same as for a plain close. The prompt is
 * different: it accepts once the administrator's password is right, and deletes nothing itself.
 */
#include "pos/catalogue/items_categories.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/database.h"
#include "pos/catalogue/items_looks.h"
#include "pos/logic/admin_gate.h"
#include "pos/logic/catalogue_store.h"
#include "shell/shell.h"
#include "ui/card_parts.h"
#include "ui/stylesheet.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

QPushButton* arrow_button(const QString& arrow, bool enabled) {
    auto* button = new QPushButton(arrow);
    button->setFixedSize(28, 28);
    // Keeps the Enter key in the dialog from pressing an arrow and moving a category by accident.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setEnabled(enabled);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1;"
                                         " font-size: 14px; }"
                                         "QPushButton:hover { color: %2; }"
                                         "QPushButton:disabled { color: %3; }")
                              .arg(T["text3"], T["blue"], T["border"]));
    return button;
}

// The selected swatch is told apart by a thicker border in the text colour; the others get a
// thinner one made from their own colour. A radius of 16 px on a 32 px button makes a circle.
QString swatch_style(const QString& colour, bool selected) {
    const QString border = selected ? QStringLiteral("3px solid %1").arg(T["text"])
                                    : QStringLiteral("2px solid %1").arg(over_white(colour, 0.5));
    return QStringLiteral(
               "QPushButton { background: %1; border: %2; border-radius: 16px; }"
               "QPushButton:hover { border: 3px solid %3; }")
        .arg(over_white(colour, 0.7), border, T["gold"]);
}

}  // namespace

// ---- PressLabel

PressLabel::PressLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // Shows the text as typed, even if it contains markup characters.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
}

void PressLabel::mousePressEvent(QMouseEvent* event) {
    // Accepting the event stops it from going on to the row behind the label.
    event->accept();
    Q_EMIT pressed();
}

// ---- the categories dialog

CategoriesDialog::CategoriesDialog(Shell& shell, std::function<bool(const QString&, int)> move,
                                   QWidget* parent)
    : QDialog(parent), shell_(shell), move_(std::move(move)) {
    setObjectName(QStringLiteral("categories_dialog"));
    setWindowTitle(QStringLiteral("الأقسام / الفئات"));
    setMinimumSize(400, 360);
    setStyleSheet(GSS());
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(new STtl(QStringLiteral("الأقسام / الفئات — اسحب لإعادة الترتيب"), QString()));
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("categories_scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // Lets the list follow the width of the scroll area instead of keeping its own size.
    scroll_->setWidgetResizable(true);
    column->addWidget(scroll_, 1);
    QPushButton* close = plain_button(QStringLiteral("إغلاق"), QStringLiteral("ghost"), 34);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(close);
    // Comes last because it puts the list into scroll_, which must exist by then.
    rebuild();
}

// Builds a complete new list before taking the old one out. It serves both the first filling, when
// there is no old list, and each refresh after a move.
void CategoriesDialog::rebuild() {
    const std::vector<CategoryEntry> categories = categories_in_order(shell_.db());
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("categories_list"));
    list->setStyleSheet(QStringLiteral("QWidget#categories_list { background: transparent; }"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    // Of three categories, row 0 gets its up arrow disabled and row 2 its down arrow; a single
    // category has both disabled.
    for (size_t i = 0; i < categories.size(); ++i) {
        const CategoryEntry& category = categories[i];
        rows->addWidget(category_row(category.name, category.shown_color, static_cast<int>(i), category.items,
                                     i + 1 == categories.size()));
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    rows->addStretch();
    // The old list may hold the arrow whose press asked for this rebuild.
    if (QWidget* old = scroll_->takeWidget()) {
        // takeWidget() passes ownership back, so the old list has to be deleted here. Leaving the
        // exchange to setWidget() would destroy it at once, together with the arrow still handling
        // its click.
        old->hide();
        old->deleteLater();
    }
    scroll_->setWidget(list);
}

// Builds one row around copies of the name and colour. The position counts from zero and serves
// the shown number and the up arrow; last governs the down arrow.
QWidget* CategoriesDialog::category_row(const QString& name, const QString& colour, int position, int count,
                                        bool last) {
    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("cat_row"));
    row->setProperty("category", name);
    // Has the frame repainted as the pointer enters and leaves, which the hover rule below needs
    // to show.
    row->setAttribute(Qt::WA_Hover);
    row->setStyleSheet(
        QStringLiteral("QFrame#cat_row { background: %1; border: 1px solid %2; border-radius: 10px; }"
                       "QFrame#cat_row:hover { background: %3; }")
            .arg(rgba_text(colour, 0.1), rgba_text(colour, 0.3), rgba_text(colour, 0.2)));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 6, 10, 6);
    line->setSpacing(8);

    QLabel* number =
        plain_label(QString::number(position + 1), theme_font(FONT_FAMILY, 10, QFont::Bold), T["text3"]);
    number->setFixedWidth(22);
    number->setAlignment(Qt::AlignCenter);
    line->addWidget(number);

    auto* title = new PressLabel(name);
    title->setObjectName(QStringLiteral("cat_name"));
    title->setFont(theme_font(FONT_FAMILY, 12, QFont::Bold));
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(colour));
    // The name and colour arrive as references into the list that rebuild() drops when it returns,
    // so the handler captures copies. Both members are filled before reject(), since closing hands
    // control back to the code that opened the dialog.
    connect(title, &PressLabel::pressed, this, [this, name, colour] {
        pressed_name = name;
        pressed_color = colour;
        reject();
    });
    line->addWidget(title, 1);

    QLabel* items =
        plain_label(QStringLiteral("%1 مادة").arg(count), theme_font(FONT_FAMILY, 10), T["text2"]);
    items->setObjectName(QStringLiteral("cat_count"));
    line->addWidget(items);

    QPushButton* up = arrow_button(QStringLiteral("▲"), position > 0);
    up->setObjectName(QStringLiteral("cat_up"));
    QPushButton* down = arrow_button(QStringLiteral("▼"), !last);
    down->setObjectName(QStringLiteral("cat_down"));
    // Up moves by -1 and down by 1. The direction is copied by an explicit initialiser because
    // C++17 does not let a lambda capture a structured binding by its name.
    for (auto [button, direction] : {std::pair{up, -1}, std::pair{down, 1}}) {
        connect(button, &QPushButton::clicked, this, [this, name, direction = direction] {
            guarded(shell_, [&] {
                // The list is read again whatever move_ returns. The captured name belongs to the
                // pressed arrow's connection, which is why that arrow must stay alive until this
                // handler ends.
                move_(name, direction);
                rebuild();
            });
        });
        line->addWidget(button);
    }
    return row;
}

// ---- the edit pop-up

CategoryEditPopup::CategoryEditPopup(const QString& name, const QString& color, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), selected_color_(color) {
    setObjectName(QStringLiteral("category_edit_popup"));
    setFixedWidth(360);
    // Without a title bar, a border of its own sets it off from the window behind.
    setStyleSheet(GSS() +
                  QStringLiteral("QDialog#category_edit_popup { background: %1; border: 1px solid %2; }")
                      .arg(T["surface"], T["border2"]));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);

    QLabel* title = plain_label(QStringLiteral("تعديل قسم: %1").arg(name),
                                theme_font(FONT_FAMILY, 13, QFont::Bold), T["text"]);
    title->setObjectName(QStringLiteral("cat_edit_title"));
    column->addWidget(title);
    column->addWidget(new GDiv);

    column->addWidget(_l(QStringLiteral("اسم القسم")));
    name_field = line_field(QString(), 36);
    name_field->setObjectName(QStringLiteral("cat_edit_name"));
    // The field starts with the present name, so saving without typing keeps it.
    name_field->setText(name);
    column->addWidget(name_field);

    column->addWidget(_l(QStringLiteral("لون البطاقات")));
    auto* palette = new QHBoxLayout;
    palette->setSpacing(8);
    for (const QString& swatch_colour : CAT_COLORS) {
        auto* swatch = new QPushButton;
        swatch->setObjectName(QStringLiteral("cat_swatch"));
        // The colour travels with the button as a property; select_color() reads it back to style
        // the swatch and to find the chosen one.
        swatch->setProperty("swatch_color", swatch_colour);
        swatch->setFixedSize(32, 32);
        // Enter in the name field should not press a swatch and change the colour.
        swatch->setAutoDefault(false);
        swatch->setCursor(Qt::PointingHandCursor);
        connect(swatch, &QPushButton::clicked, this, [this, swatch_colour] { select_color(swatch_colour); });
        swatches_.push_back(swatch);
        palette->addWidget(swatch);
    }
    palette->addStretch();
    column->addLayout(palette);
    // Has to follow the loop: it gives the swatches their style sheets, and swatches_ is empty
    // before. A colour outside the palette is still kept as the selected one, with no swatch
    // marked.
    select_color(color);
    column->addWidget(new GDiv);

    auto* buttons = new QHBoxLayout;
    QPushButton* remove = plain_button(QStringLiteral("حذف القسم"), QStringLiteral("primary"), 34);
    // Cancel and delete both end in reject(); the flag, set first, is what tells them apart.
    connect(remove, &QPushButton::clicked, this, [this] {
        delete_requested = true;
        reject();
    });
    buttons->addWidget(remove);
    buttons->addStretch();
    QPushButton* cancel = plain_button(QStringLiteral("إلغاء"), QStringLiteral("primary"), 34);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    // Unlike the two buttons before it, this one gets no slot in the constructor. It is kept as a
    // member, as is the name field, so that saving can be attached from outside.
    save_button = plain_button(QStringLiteral("حفظ"), QStringLiteral("gold"), 34);
    buttons->addWidget(save_button);
    column->addLayout(buttons);
}

// Restyles all the swatches, which also clears the mark from the one chosen before. The texts are
// compared exactly, letter case included: "#2563eb" would not mark a swatch stored as "#2563EB".
void CategoryEditPopup::select_color(const QString& color) {
    selected_color_ = color;
    for (QPushButton* swatch : swatches_) {
        const QString own = swatch->property("swatch_color").toString();
        swatch->setStyleSheet(swatch_style(own, own == color));
    }
}

// ---- the deletion prompt

CategoryDeletePrompt::CategoryDeletePrompt(Shell& shell, const QString& name, QWidget* parent)
    : QDialog(parent), shell_(shell) {
    setObjectName(QStringLiteral("cat_delete_prompt"));
    setWindowTitle(QStringLiteral("تأكيد حذف القسم"));
    setFixedWidth(300);
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(GSS());
    // Blocks the window it belongs to and that window's parents, but not unrelated windows of the
    // application.
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto* icon = new QLabel;
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    QLabel* title = plain_label(QStringLiteral("حذف القسم: %1").arg(name), QFont(), T["text"]);
    title->setObjectName(QStringLiteral("cat_delete_title"));
    title->setAlignment(Qt::AlignCenter);
    // Added to the label's existing style sheet, because setting a new one would throw away the
    // colour that plain_label() was given.
    title->setStyleSheet(title->styleSheet() + QStringLiteral(" font-size: 13px; font-weight: bold;"));
    column->addWidget(title);

    password_ = line_field(QStringLiteral("كلمة مرور المدير"), 40);
    password_->setObjectName(QStringLiteral("cat_delete_password"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setAlignment(Qt::AlignCenter);
    // Enter in the field and the delete button share check(), so both ways go through the same
    // password test.
    connect(password_, &QLineEdit::returnPressed, this, &CategoryDeletePrompt::check);
    column->addWidget(password_);

    error_ = plain_label(QString(), QFont(), QStringLiteral("#EF4444"));
    error_->setObjectName(QStringLiteral("cat_delete_error"));
    error_->setAlignment(Qt::AlignCenter);
    error_->setStyleSheet(error_->styleSheet() + QStringLiteral(" font-size: 11px;"));
    column->addWidget(error_);

    auto* buttons = new QHBoxLayout;
    QPushButton* cancel = plain_button(QStringLiteral("إلغاء"), QStringLiteral("ghost"), 36);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    QPushButton* confirm = plain_button(QStringLiteral("حذف"), QStringLiteral("gold"), 36);
    connect(confirm, &QPushButton::clicked, this, &CategoryDeletePrompt::check);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    password_->setFocus();
}

// Confirms the password and closes the prompt; a wrong one leaves it open for another try.
void CategoryDeletePrompt::check() {
    guarded(shell_, [this] {
        // The prompt stays open for a moment after a right password, as accept() is only queued. A
        // second Enter or click in that time stops here instead of checking again and queuing
        // another accept().
        if (confirmed_) {
            return;
        }
        // The text is compared as typed, surrounding spaces included, whereas the deletion of hall
        // tables asks for the trimmed form. An empty field gets no message of its own and is
        // tested like any other input.
        if (admin_password_ok(shell_.db(), password_->text(), TypedPassword::AsTyped)) {
            confirmed_ = true;
            // Waits until the key press or click has been dealt with before closing. With the
            // prompt as the timer's context, the call is dropped if the prompt is destroyed first.
            QTimer::singleShot(0, this, &QDialog::accept);
            return;
        }
        error_->setText(QStringLiteral("كلمة المرور غير صحيحة "));
        // The field is emptied and focused again, so the next try can be typed straight away; the
        // message stays until the prompt closes.
        password_->clear();
        password_->setFocus();
    });
}

}  // namespace nuvra
