/*
 * Shows the stored print settings in a modal panel and writes them back together on save. Small
 * builders make the widgets, whose object names and look property are what the style sheet selects
 * by, so a renamed one must change in both places. The numeric settings stay text from the store
 * to the fields and back. Cancelling writes nothing.
 */
#include "pos/printing/printer_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/database.h"
#include "core/settings_keys.h"
#include "platform/platform.h"
#include "pos/logic/print_settings.h"
#include "shell/shell.h"
#include "ui/theme.h"

namespace nuvra {

namespace {

// Set on the dialog and inherited by its children. The panel paints the white background and the
// rounded corners, as the window itself is translucent.
const QString STYLE = QStringLiteral(
    "QFrame#printer_settings_panel { background: white; border: 1px solid #E2E8F0; border-radius: 14px; }"
    " QLabel { background: transparent; color: #1E3A5F; font-size: 14px; }"
    " QLabel#printer_settings_title { font-size: 18px; font-weight: 800; }"
    " QLineEdit, QComboBox { background: white; border: 1.5px solid #CBD5E0; border-radius: 8px;"
    " padding: 0 10px; color: #1E3A5F; font-size: 14px; }"
    " QLineEdit:focus, QComboBox:focus { border: 2px solid #2563EB; }"
    " QPushButton { border-radius: 8px; font-size: 14px; font-weight: 700; padding: 0 16px; }"
    " QPushButton[look=\"save\"] { background: #2563EB; color: white; border: none; }"
    " QPushButton[look=\"save\"]:hover { background: #1D4ED8; }"
    " QPushButton[look=\"cancel\"] { background: white; color: #374151; border: 1px solid #CBD5E0; }"
    " QPushButton[look=\"cancel\"]:hover { background: #F7FAFC; }"
    " QPushButton[look=\"test\"] { background: #059669; color: white; border: none; }"
    " QPushButton[look=\"test\"]:hover { background: #047857; }");

// Plain text keeps QLabel from guessing a format, so a caption with angle brackets shows them
// instead of being read as markup. The label has no parent yet; the layout it joins gives it one.
QLabel* plain(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* button(const QString& text, const char* look, const char* name) {
    auto* pressed = new QPushButton(text);
    pressed->setObjectName(QString::fromLatin1(name));
    // Picks the colours: the style sheet has rules for "save", "cancel" and "test", and another
    // value gets only the common button rule. It is set before the button is first styled, as a
    // later change would need the style applied again.
    pressed->setProperty("look", QString::fromLatin1(look));
    pressed->setFixedHeight(38);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text field
    // would then press one of them, such as the sound test or save.
    pressed->setAutoDefault(false);
    pressed->setCursor(Qt::PointingHandCursor);
    return pressed;
}

// Shows the stored text without parsing it, so a value appears in the field as it was saved.
QLineEdit* field(const char* name, const QString& value) {
    auto* input = new QLineEdit(value);
    input->setObjectName(QString::fromLatin1(name));
    input->setAlignment(Qt::AlignCenter);
    input->setFixedHeight(34);
    return input;
}

// A label 140 wide, the input, and its unit in the faint text colour when it has one. The unit's place
// is kept in every row, so that the inputs line up.
QHBoxLayout* field_row(const QString& caption, QWidget* input, const QString& unit = QString()) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    QLabel* label = plain(caption);
    label->setFixedWidth(140);
    row->addWidget(label);
    // The input takes what the fixed parts leave: of the 392 pixels between the panel's margins,
    // 140 go to the caption, 44 to the unit and 20 to the two gaps, so about 188 remain.
    row->addWidget(input, 1);
    QLabel* unit_label = plain(unit);
    unit_label->setFixedWidth(44);
    unit_label->setStyleSheet(QStringLiteral("color: %1;").arg(T[QStringLiteral("text3")]));
    row->addWidget(unit_label);
    return row;
}

// Only the exact text "true" ticks the box; "True", "1" and an empty text leave it off.
QCheckBox* switch_box(const char* name, const QString& text, const QString& stored) {
    auto* box = new QCheckBox(text);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(stored == QStringLiteral("true"));
    return box;
}

// " 3 " gives "3", while an empty field or one of blanks gives the fallback.
QString trimmed_or(const QLineEdit* input, const QString& fallback) {
    const QString text = input->text().trimmed();
    return text.isEmpty() ? fallback : text;
}

// The spelling must match what switch_box compares with, or a saved switch would come back off.
const QString TRUE_TEXT = QStringLiteral("true");
const QString FALSE_TEXT = QStringLiteral("false");

}  // namespace

PrinterSettingsDialog::PrinterSettingsDialog(Shell& shell, std::function<void()> play_beep, QWidget* parent)
    : QDialog(parent), shell_(shell) {
    setObjectName(QStringLiteral("printer_settings_dialog"));
    setWindowTitle(QStringLiteral("إعدادات الطابعة"));
    // Without a frame and with a translucent background, nothing of the window shows around the
    // panel's rounded corners.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    setFixedSize(440, 520);
    // Mirrors the rows for Arabic: captions stand at the right, units at the left, and the first
    // button added is the rightmost.
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(STYLE);

    DB& db = shell_.db();
    // A setting never stored comes up with its default. save() puts the same defaults in place of
    // cleared number fields, so both cases end alike.
    const auto stored = [&db](SettingKey key, const QString& fallback) { return db.get(key, fallback); };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("printer_settings_panel"));
    outer->addWidget(panel);
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(24, 20, 24, 20);
    box->setSpacing(12);

    QLabel* title = plain(QStringLiteral("إعدادات الطابعة"));
    title->setObjectName(QStringLiteral("printer_settings_title"));
    title->setAlignment(Qt::AlignCenter);
    box->addWidget(title);

    text_w_ = field("txt_print_text_w", stored(settings_key::print_text_w, DEFAULT_TEXT_W));
    copies_ = field("txt_print_copies", stored(settings_key::print_copies, DEFAULT_COPIES));
    delay_ = field("txt_print_delay", stored(settings_key::print_delay, DEFAULT_DELAY));
    box->addLayout(field_row(QStringLiteral("عدد أحرف السطر"), text_w_, QStringLiteral("حرف")));
    box->addLayout(field_row(QStringLiteral("عدد النسخ"), copies_));
    box->addLayout(field_row(QStringLiteral("تأخير بين النسخ"), delay_, QStringLiteral("ثانية")));

    printer_ = new QComboBox;
    printer_->setObjectName(QStringLiteral("cmb_print_printer"));
    printer_->setFixedHeight(34);
    platform::RawPrinter& printers = shell_.platform().printer();
    // The list is read once and serves both for filling the box and for choosing the entry, so the
    // indexes below fit what the box shows.
    const QStringList names = printers.printers();
    printer_->addItems(names);
    const QString chosen = stored(settings_key::print_printer, QString());
    if (names.contains(chosen)) {
        printer_->setCurrentText(chosen);
    } else if (!names.isEmpty()) {
        // The stored printer is not in the list, so the system's default is preselected, or else
        // the first. With printers A and B and C stored, a default of B selects index 1 and a
        // default of D index 0. Saving then stores the selection in place of C.
        const QString fallback = printers.default_printer();
        printer_->setCurrentIndex(names.contains(fallback) ? names.indexOf(fallback) : 0);
    }
    box->addLayout(field_row(QStringLiteral("الطابعة"), printer_));

    auto_ = switch_box("chk_print_auto", QStringLiteral("طباعة تلقائية بدون نافذة حوار"),
                       stored(settings_key::print_auto, TRUE_TEXT));
    sound_ = switch_box("chk_print_sound", QStringLiteral("تشغيل صوت عند الطباعة"),
                        stored(settings_key::print_sound, TRUE_TEXT));
    drawer_ = switch_box("chk_print_drawer", QStringLiteral("فتح درج النقود مع الطباعة"),
                         stored(settings_key::print_drawer, TRUE_TEXT));
    QPushButton* test_sound = button(QStringLiteral("تجربة الصوت"), "test", "btn_test_sound");
    // The callback is moved into the connection because the dialog keeps no copy of its own.
    connect(test_sound, &QPushButton::clicked, this, guard(shell_, std::move(play_beep)));
    box->addWidget(auto_);
    auto* sound_row = new QHBoxLayout;
    sound_row->addWidget(sound_, 1);
    sound_row->addWidget(test_sound);
    box->addLayout(sound_row);
    box->addWidget(drawer_);
    // Takes up the spare height of the fixed window, which keeps the buttons at the bottom.
    box->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    QPushButton* save_button = button(QStringLiteral("حفظ"), "save", "btn_print_save");
    QPushButton* cancel_button = button(QStringLiteral("إلغاء"), "cancel", "btn_print_cancel");
    buttons->addWidget(save_button, 1);
    buttons->addWidget(cancel_button, 1);
    box->addLayout(buttons);
    connect(save_button, &QPushButton::clicked, this, guard(shell_, [this] { save(); }));
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

// The settings change together or not at all. When a write throws, the commit, the message and
// accept() are all skipped, so the dialog is not closed as saved.
void PrinterSettingsDialog::save() {
    DB& db = shell_.db();
    {
        Transaction transaction(db);
        db.set(settings_key::print_text_w, trimmed_or(text_w_, DEFAULT_TEXT_W));
        db.set(settings_key::print_copies, trimmed_or(copies_, DEFAULT_COPIES));
        db.set(settings_key::print_delay, trimmed_or(delay_, DEFAULT_DELAY));
        // With no printers listed the box has no current text, and an empty name is stored.
        db.set(settings_key::print_printer, printer_->currentText());
        db.set(settings_key::print_auto, auto_->isChecked() ? TRUE_TEXT : FALSE_TEXT);
        db.set(settings_key::print_sound, sound_->isChecked() ? TRUE_TEXT : FALSE_TEXT);
        db.set(settings_key::print_drawer, drawer_->isChecked() ? TRUE_TEXT : FALSE_TEXT);
        transaction.commit();
    }
    // Comes after the block that holds the transaction, so success is announced only for settings
    // already committed.
    shell_.show_notif(QStringLiteral(" تم حفظ إعدادات الطابعة"), QStringLiteral("success"), QString(), 3000);
    accept();
}

}  // namespace nuvra
