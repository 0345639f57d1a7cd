/*
 * Builds the item detail window and turns a press on save or delete into a recorded operation;
 * nothing here writes the item's record. The constructor lays out the heading, picture and sales
 * figures, then either a close button or, for an administrator, the editing part. save() and
 * remove() both go through password_passes(), set operation_ and queue accept(), so the result is
 * read once the dialog has finished. The editing widgets stay null unless build_admin_part() has
 * run, so those three methods may be reached only from the connections made there.
 */
#include "pos/catalogue/items_detail_dialog.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/database.h"
#include "core/textforms.h"
#include "pos/catalogue/items_looks.h"
#include "pos/logic/admin_gate.h"
#include "pos/logic/catalogue_pictures.h"
#include "shell/shell.h"
#include "ui/card_parts.h"
#include "ui/stylesheet.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

// The first two characters of the name, or the whole name when it is shorter.
QString initials(const QString& name) {
    // Counted in UCS-4 so that a character outside the basic plane, which takes two UTF-16 units,
    // is not cut in half. An empty name gives an empty string.
    const QList<uint> characters = name.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                             std::min<qsizetype>(2, characters.size()));
}

// Captions share one width of 140 pixels, so the values of successive rows line up. The row is
// created without a parent; the layout it is added to takes it over.
QHBoxLayout* value_row(const QString& caption, const QString& value, const QString& colour,
                       const char* name) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    QLabel* label = _l(caption, T["text2"]);
    label->setFixedWidth(140);
    row->addWidget(label);
    QLabel* shown = plain_label(value, theme_font(FONT_FAMILY, 13, QFont::Bold), colour);
    shown->setObjectName(QString::fromLatin1(name));
    // Beside its caption whatever the direction of its text.
    shown->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(shown, 1);
    return row;
}

// The field takes the width its 120-pixel caption leaves, so the three input rows line up with
// each other.
QHBoxLayout* field_row(const QString& caption, QLineEdit* field) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    QLabel* label = _l(caption, T["text2"]);
    label->setFixedWidth(120);
    row->addWidget(label);
    row->addWidget(field, 1);
    return row;
}

// save() reads this text back, so even an untouched field returns its text parsed again, not the
// double it was filled from. The left-to-right direction keeps the figure's characters in order
// inside the right-to-left dialog, and the alignment holds them at the right edge.
QLineEdit* figure_field(const char* name, double value) {
    QLineEdit* field = line_field(QString(), 34);
    field->setObjectName(QString::fromLatin1(name));
    field->setText(whole_number_text(value));
    field->setLayoutDirection(Qt::LeftToRight);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return field;
}

}  // namespace

// The record is copied into data_ because the dialog goes on using it after the constructor
// returns. picture_ starts as the stored path, so saving without choosing another picture hands
// the same path back.
ItemDetailDialog::ItemDetailDialog(Shell& shell, const ItemRecord& data, const ItemStatistics& statistics,
                                   bool admin, std::function<QString()> choose_picture, QWidget* parent)
    : QDialog(parent),
      shell_(shell),
      data_(data),
      choose_picture_(std::move(choose_picture)),
      picture_(data.image_path) {
    setObjectName(QStringLiteral("item_detail_dialog"));
    setWindowTitle(QStringLiteral(" ") + data.name);
    setMinimumWidth(440);
    setStyleSheet(GSS());
    setLayoutDirection(Qt::RightToLeft);
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(10);

    const QString category = data.cat.isEmpty() ? QStringLiteral("بدون قسم") : data.cat;
    QLabel* heading = plain_label(data.name + QStringLiteral(" — ") + category,
                                  theme_font(FONT_FAMILY, 13, QFont::Bold), T["text"]);
    heading->setObjectName(QStringLiteral("dlg_heading"));
    column->addWidget(heading);

    auto* picture_row = new QHBoxLayout;
    picture_row->setSpacing(12);
    picture_frame_ = new QLabel;
    picture_frame_->setObjectName(QStringLiteral("dlg_picture"));
    picture_frame_->setTextFormat(Qt::PlainText);
    picture_frame_->setFixedSize(76, 76);
    picture_frame_->setAlignment(Qt::AlignCenter);
    picture_frame_->setFont(theme_font(FONT_FAMILY, 18, QFont::Bold));
    picture_frame_->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 12px;"
                       " color: #94A3B8; }")
            .arg(T["surface2"], T["border"]));
    picture_row->addWidget(picture_frame_);
    QPushButton* change = plain_button(QStringLiteral("تغيير الصورة"), QStringLiteral("ghost"), 30);
    connect(change, &QPushButton::clicked, this, [this] { guarded(shell_, [this] { change_picture(); }); });
    picture_row->addWidget(change);
    picture_row->addStretch();
    column->addLayout(picture_row);
    // Runs after the frame is built, since it writes straight into picture_frame_.
    show_picture();

    column->addWidget(new GDiv);
    column->addLayout(
        value_row(QStringLiteral("سعر البيع:"), money_text(data.price), T["gold"], "dlg_price"));
    // A cost of exactly 0 is shown as NO_NUMBER, not as an amount. The sale price has no such
    // case: 0 goes through money_text() like other values.
    column->addLayout(value_row(QStringLiteral("التكلفة:"),
                                data.cost == 0 ? NO_NUMBER : money_text(data.cost), T["text3"], "dlg_cost"));

    column->addWidget(new GDiv);
    column->addWidget(plain_label(QStringLiteral("إحصائيات المبيعات"),
                                  theme_font(FONT_FAMILY, 11, QFont::Bold), T["text"]));
    column->addLayout(value_row(QStringLiteral("المبيعات اليوم:"), whole_number_text(statistics.today),
                                T["green_light"], "dlg_sold_today"));
    column->addLayout(value_row(QStringLiteral("مبيعات الشهر:"), whole_number_text(statistics.month),
                                T["green_light"], "dlg_sold_month"));
    column->addLayout(value_row(QStringLiteral("إجمالي المبيعات:"), whole_number_text(statistics.all),
                                T["gold"], "dlg_sold_all"));
    column->addLayout(value_row(QStringLiteral("إجمالي الإيرادات:"), money_text(statistics.revenue),
                                T["gold"], "dlg_revenue"));

    // The administrator's part ends with its own cancel and save buttons, so leaving here keeps
    // the close button below from being added as well.
    if (admin) {
        build_admin_part(column);
        return;
    }
    column->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* close = plain_button(QStringLiteral("إغلاق"), QStringLiteral("ghost"), 38);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    column->addLayout(buttons);
}

// The layout passed in must be the constructor's QVBoxLayout: the cast is unchecked, and rows are
// appended after those already there.
void ItemDetailDialog::build_admin_part(QLayout* layout) {
    auto* column = static_cast<QVBoxLayout*>(layout);
    column->addWidget(new GDiv);
    price_field_ = figure_field("dlg_new_price", data_.price);
    cost_field_ = figure_field("dlg_new_cost", data_.cost);
    password_field_ = line_field(QStringLiteral("••••••••"), 34);
    password_field_->setObjectName(QStringLiteral("dlg_password"));
    password_field_->setEchoMode(QLineEdit::Password);
    column->addLayout(field_row(QStringLiteral("سعر البيع الجديد:"), price_field_));
    column->addLayout(field_row(QStringLiteral("التكلفة الجديدة:"), cost_field_));
    column->addLayout(field_row(QStringLiteral("كلمة مرور المدير:"), password_field_));
    // Enter in one of the three fields does the same as the save button, so an Enter after typing
    // the password is enough.
    for (QLineEdit* field : {price_field_, cost_field_, password_field_}) {
        connect(field, &QLineEdit::returnPressed, this, [this] { guarded(shell_, [this] { save(); }); });
    }

    error_ = plain_label(QString(), QFont(), T["red_light"]);
    error_->setObjectName(QStringLiteral("dlg_error"));
    error_->setStyleSheet(error_->styleSheet() + QStringLiteral(" font-size: 11px;"));
    column->addWidget(error_);
    column->addStretch();

    auto* buttons = new QHBoxLayout;
    QPushButton* remove_button = plain_button(QStringLiteral("حذف"), QStringLiteral("ghost"), 38);
    // The colour rule is appended, not set, because replacing the sheet would drop the look and
    // height rules plain_button() put there. A later rule of equal weight wins over an earlier
    // one.
    remove_button->setStyleSheet(
        remove_button->styleSheet() +
        QStringLiteral("QPushButton { color: %1; border: 1px solid %1; }").arg(T["red_light"]));
    connect(remove_button, &QPushButton::clicked, this, [this] { guarded(shell_, [this] { remove(); }); });
    buttons->addWidget(remove_button);
    buttons->addStretch();
    QPushButton* cancel = plain_button(QStringLiteral("إلغاء"), QStringLiteral("ghost"), 38);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    QPushButton* save_button = plain_button(QStringLiteral("حفظ"), QStringLiteral("gold"), 38);
    connect(save_button, &QPushButton::clicked, this, [this] { guarded(shell_, [this] { save(); }); });
    buttons->addWidget(save_button);
    column->addLayout(buttons);
}

// QLineEdit passes Return on to its parent after emitting returnPressed, so the key arrives here
// even when a field has already handled it. It is accepted and dropped; other keys, such as
// Escape, keep the behaviour of QDialog.
void ItemDetailDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ItemDetailDialog::show_picture() {
    // An empty path, a file that is gone and a file Qt can't decode all end as a null pixmap, and
    // the frame then shows the initials.
    const QPixmap picture = QFileInfo::exists(picture_) ? QPixmap(picture_) : QPixmap();
    if (picture.isNull()) {
        picture_frame_->setPixmap(QPixmap());
        picture_frame_->setText(initials(data_.name));
        return;
    }
    // The text is cleared first because a QLabel holds one kind of content: setText() after
    // setPixmap() would remove the picture. Scaling to 72 in a frame of 76 leaves room for the
    // border, and the aspect ratio is kept, so a 144x72 picture is drawn as 72x36.
    picture_frame_->setText(QString());
    picture_frame_->setPixmap(picture.scaled(72, 72, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// An empty choice leaves the present picture as it is. Otherwise picture_ takes the path
// copy_item_picture() returns, not the chosen one, and the frame is redrawn at once; the item
// itself is untouched at this point.
void ItemDetailDialog::change_picture() {
    const QString chosen = choose_picture_();
    if (chosen.isEmpty()) {
        return;
    }
    picture_ = copy_item_picture(chosen, shell_.db().path(), shell_.clock().now());
    show_picture();
}

// Reports its own failure: the message is shown, the field is emptied and the cursor goes back to
// it, so callers just return on false.
bool ItemDetailDialog::password_passes() {
    if (admin_password_ok(shell_.db(), password_field_->text(), TypedPassword::AsTyped)) {
        return true;
    }
    error_->setText(QStringLiteral(" كلمة المرور غير صحيحة"));
    password_field_->clear();
    password_field_->setFocus();
    return false;
}

// Checks run in a fixed order: price, cost, then password. A wrong figure therefore stops the save
// before the password is looked at, and what was typed there stays. A second press while the
// queued accept() is pending finds operation_ already set and does nothing.
void ItemDetailDialog::save() {
    if (operation_ != Operation::None) {
        return;
    }
    error_->clear();
    // Gives the figure, or nothing after showing the error and moving the cursor to the field.
    // Commas are dropped, so "1,500" reads as 1500; "0" passes, while "-5" and an empty field are
    // refused.
    const auto read_figure = [this](QLineEdit* field, const QString& label) -> std::optional<double> {
        const std::optional<double> value =
            read_number(field->text().trimmed(),
                        NumberReading{.remove_commas = true, .empty_is_zero = false, .money = true});
        if (!value || *value < 0) {
            error_->setText(QStringLiteral(" أدخل %1 صحيحاً غير سالب").arg(label));
            field->setFocus();
            return std::nullopt;
        }
        return value;
    };
    const std::optional<double> price = read_figure(price_field_, QStringLiteral("سعر بيع"));
    if (!price) {
        return;
    }
    const std::optional<double> cost = read_figure(cost_field_, QStringLiteral("تكلفة"));
    // The order of the condition matters: password_passes() isn't called when the cost was
    // refused, so its message can't replace the one about the cost.
    if (!cost || !password_passes()) {
        return;
    }
    new_price_ = *price;
    new_cost_ = *cost;
    // Set only after both figures are stored, as it marks them as valid for the caller. accept()
    // waits for the event loop so that the key or click being handled ends before the dialog
    // closes.
    operation_ = Operation::Save;
    QTimer::singleShot(0, this, &QDialog::accept);
}

// Needs the password but no valid figures: what stands in the price and cost fields is ignored,
// and new_price_ and new_cost_ keep their zeros. It shares operation_ with save(), so whichever
// succeeds first shuts out the other.
void ItemDetailDialog::remove() {
    if (operation_ != Operation::None) {
        return;
    }
    error_->clear();
    if (!password_passes()) {
        return;
    }
    operation_ = Operation::Delete;
    QTimer::singleShot(0, this, &QDialog::accept);
}

}  // namespace nuvra
