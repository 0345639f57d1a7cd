#include "admin/login_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/database.h"
#include "ui/charts.h"
#include "ui/round_picture.h"
#include "ui/theme.h"
#include "ui/touch.h"

namespace nuvra {

namespace {

const QString DEFAULT_LETTER = QStringLiteral("ن");
const QColor GLYPH_GREEN(0x05, 0x96, 0x69);

// The form's own look. Fonts are set here rather than with setFont, since the main window's style
// sheet, inherited at a lock, would override them.
QString dialog_style() {
    QStringList families;
    for (const QString& family : font_families(FONT_FAMILY)) {
        families << QLatin1Char('"') + family + QLatin1Char('"');
    }
    return QStringLiteral(
               "* { font-family: %1; }"
               "#logo_circle { background: white; border: 3px solid #059669; border-radius: 55px; }"
               "#hdr_logo { background: transparent; border: none; color: #059669; font-size: 40pt;"
               " font-weight: 700; }"
               "#lbl_brand { background: transparent; color: white; font-size: 30pt; font-weight: 700; }"
               "#glass_card { background: rgba(255, 255, 255, 0.10);"
               " border: 1px solid rgba(255, 255, 255, 0.20); border-radius: 22px; }"
               "#user_frame, #pwd_frame { background: rgba(255, 255, 255, 0.92);"
               " border: 1px solid rgba(255, 255, 255, 0.60); border-radius: 14px; }"
               "#icon_tile { background: rgba(5, 150, 105, 0.08); border: none; border-radius: 10px; }"
               "QLabel#caption { background: transparent; border: none; color: #9CA3AF; font-size: 9pt; }"
               "QPushButton#btn_switch, QPushButton#btn_show { background: transparent; border: none;"
               " color: #9CA3AF; font-size: 9pt; min-height: 26px; max-height: 26px; padding: 0 6px; }"
               "QPushButton#btn_switch:hover, QPushButton#btn_show:checked { color: #059669; }"
               "QComboBox#cmb_user { background: transparent; border: none; padding: 0; min-height: 26px;"
               " color: #1E3A5F; font-size: 14px; font-weight: 700; }"
               "QComboBox#cmb_user QLineEdit { background: transparent; border: none; padding: 0;"
               " color: #1E3A5F; font-size: 14px; font-weight: 700; }"
               "QComboBox#cmb_user::drop-down { width: 0px; border: none; }"
               "QComboBox#cmb_user::down-arrow { image: none; width: 0px; height: 0px; }"
               "QComboBox#cmb_user QAbstractItemView { background: white; border: 1px solid #C8EDDF;"
               " outline: none; }"
               "QComboBox#cmb_user QAbstractItemView::item { min-height: 36px; }"
               "QComboBox#cmb_user QAbstractItemView::item:hover { background: #F0FAF6; }"
               "QComboBox#cmb_user QAbstractItemView::item:selected { background: #E6F7F2; color: #047857; }"
               "QLineEdit#txt_pwd { background: transparent; border: none; padding: 0; min-height: 26px;"
               " color: #1E3A5F; font-size: 14pt; font-weight: 700; }"
               "#lbl_welcome { background: transparent; color: white; font-size: 16pt; font-weight: 600; }"
               "QPushButton#btn_login { min-height: 52px; border: none; border-radius: 14px; color: white;"
               " font-size: 16pt; font-weight: 700;"
               " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #10B981, stop:1 #059669); }"
               "QPushButton#btn_login:hover {"
               " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #059669, stop:1 #047857); }"
               "QPushButton#btn_login:pressed { background: #065F46; }"
               "#lbl_secure { background: transparent; color: rgba(255, 255, 255, 0.55); font-size: 10pt; }"
               "#lbl_err { background: transparent; color: #EF4444; font-size: 12px; font-weight: 700; }"
               "#footer { background: rgba(0, 0, 0, 0.35); border: none;"
               " border-top: 1px solid rgba(255, 255, 255, 0.08); }"
               "#lbl_footer { background: transparent; color: rgba(255, 255, 255, 0.60); font-size: 11px;"
               " font-weight: 600; }"
               "QPushButton#btn_close { background: transparent; border: none;"
               " color: rgba(255, 255, 255, 0.50); font-size: 20px; font-weight: 700; }"
               "QPushButton#btn_close:hover { color: white; }")
        .arg(families.join(QStringLiteral(", ")));
}

QLabel* plain_label(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// An auxiliary button: never the one that Enter presses. Its pointing hand comes with finish_setup.
QPushButton* side_button(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// The height of the picker and of the password field.
constexpr int FIELD_HEIGHT = 26;

// A white card laid out left to right whatever the dialog's direction: the text button, the column of
// the caption over the field, and the glyph's tile. The field goes into `column`, under the caption.
struct FieldCard {
    QFrame* frame;
    QVBoxLayout* column;
};

FieldCard field_card(Glyph glyph, const QString& caption, QWidget* button) {
    auto* card = new QFrame;
    card->setFixedHeight(68);
    card->setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(10);
    button->setFixedHeight(26);
    row->addWidget(button, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    QLabel* caption_label = plain_label(caption, "caption", card);
    caption_label->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    texts->addWidget(caption_label);
    row->addLayout(texts, 1);

    auto* tile = new QFrame(card);
    tile->setObjectName(QStringLiteral("icon_tile"));
    tile->setFixedSize(40, 40);
    auto* centre = new QVBoxLayout(tile);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(new LoginGlyph(glyph, GLYPH_GREEN, tile), 0, Qt::AlignCenter);
    row->addWidget(tile, 0, Qt::AlignVCenter);
    return {card, texts};
}

}  // namespace

// ---- The logo

LoginLogo login_logo(const QString& logo_path, const QString& icon_path, const QString& brand_name) {
    if (!logo_path.isEmpty() && QFileInfo::exists(logo_path)) {
        const QImage picture = read_picture(logo_path);
        if (picture.isNull()) {
            return {QImage(), DEFAULT_LETTER};
        }
        return {round_picture(picture, LOGIN_LOGO_SIDE), QString()};
    }
    if (!icon_path.isEmpty() && QFileInfo::exists(icon_path)) {
        const QImage icon = read_picture(icon_path);
        if (!icon.isNull()) {
            return {
                icon.scaled(LOGIN_LOGO_SIDE, LOGIN_LOGO_SIDE, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                QString()};
        }
    }
    return {QImage(), brand_name.isEmpty() ? DEFAULT_LETTER : brand_name.left(1)};
}

// ---- LoginGlyph

LoginGlyph::LoginGlyph(Glyph kind, const QColor& color, QWidget* parent)
    : QWidget(parent), kind_(kind), color_(color) {
    setFixedSize(30, 30);
    setStyleSheet(QStringLiteral("background: transparent;"));
}

void LoginGlyph::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    paint_glyph(p, QRectF(rect()), kind_, color_);
}

// ---- LoginDialog

LoginDialog::LoginDialog(const QString& db_path, QWidget* parent, Connection* opened)
    : QDialog(parent), db_path_(db_path) {
    setWindowTitle(APP_WORD);
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // A missing file would make Qt load every image-format plugin while looking for a reader.
    const QString background = QDir(program_dir()).filePath(QStringLiteral("login_bg.png"));
    if (QFileInfo(background).isFile()) {
        background_ = QImage(background);
    }
    _build(opened);
    // Shown before exec() runs, so the modality must be set first for it to take effect.
    setWindowModality(Qt::ApplicationModal);
    showMaximized();
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::finish_setup() {
    if (setup_finished_) {
        return;
    }
    setup_finished_ = true;
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setCursor(Qt::PointingHandCursor);
    }
    if (unplaced_picker_ == nullptr) {
        finish_picker_setup();
    }
}

void LoginDialog::place_picker() {
    if (unplaced_picker_ == nullptr) {
        return;
    }
    cmb_user->setEditable(true);
    cmb_user->lineEdit()->setReadOnly(true);
    cmb_user->lineEdit()->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    cmb_user->lineEdit()->installEventFilter(this);
    cmb_user->setMinimumHeight(FIELD_HEIGHT);
    picker_column_->addWidget(unplaced_picker_.release());
    // Tab goes from the switch button to the picker, wherever the picker joined the dialog's widgets.
    QWidget::setTabOrder(btn_switch_, cmb_user);
    if (setup_finished_) {
        finish_picker_setup();
    }
}

void LoginDialog::finish_picker_setup() {
    _fix_combobox_popups(this);
    cmb_user->lineEdit()->setCursor(Qt::PointingHandCursor);
}

void LoginDialog::open_user_list() {
    finish_setup();
    cmb_user->showPopup();
}

void LoginDialog::_build(Connection* opened) {
    setStyleSheet(dialog_style());
    const SignInStart start = opened != nullptr ? read_sign_in_start(*opened) : read_sign_in_start(db_path_);
    const Brand& brand = start.brand;

    auto* form = new QWidget(this);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(build_logo(brand), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    QLabel* brand_line = plain_label(brand.name, "lbl_brand", form);
    brand_line->setAlignment(Qt::AlignCenter);
    column->addWidget(brand_line);
    column->addSpacing(8);

    auto* card = new QFrame(form);
    card->setObjectName(QStringLiteral("glass_card"));
    card->setFixedWidth(480);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(24, 22, 24, 22);
    rows->setSpacing(12);

    unplaced_picker_ = std::make_unique<QComboBox>();
    cmb_user = unplaced_picker_.get();
    cmb_user->setObjectName(QStringLiteral("cmb_user"));
    // Enter must not pick the first entry of the same name.
    cmb_user->setInsertPolicy(QComboBox::NoInsert);
    btn_switch_ = side_button(QStringLiteral("تبديل"), "btn_switch", nullptr);
    connect(btn_switch_, &QPushButton::clicked, this, &LoginDialog::open_user_list);
    const FieldCard users_card = field_card(Glyph::Users, QStringLiteral("المستخدم"), btn_switch_);
    user_frame = users_card.frame;
    user_frame->setObjectName(QStringLiteral("user_frame"));
    picker_column_ = users_card.column;
    rows->addWidget(user_frame);

    lbl_welcome = plain_label(QString(), "lbl_welcome", card);
    lbl_welcome->setAlignment(Qt::AlignCenter);
    lbl_welcome->hide();
    rows->addWidget(lbl_welcome);

    txt_pwd = new QLineEdit;
    txt_pwd->setObjectName(QStringLiteral("txt_pwd"));
    txt_pwd->setEchoMode(QLineEdit::Password);
    txt_pwd->setPlaceholderText(QStringLiteral("أدخل كلمة المرور..."));
    txt_pwd->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    connect(txt_pwd, &QLineEdit::returnPressed, this, &LoginDialog::_login_pwd);
    QPushButton* show_password = side_button(QStringLiteral("إظهار"), "btn_show", nullptr);
    show_password->setCheckable(true);
    connect(show_password, &QPushButton::toggled, this, [this, show_password](bool shown) {
        txt_pwd->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        show_password->setText(shown ? QStringLiteral("إخفاء") : QStringLiteral("إظهار"));
    });
    const FieldCard password = field_card(Glyph::Lock, QStringLiteral("كلمة المرور"), show_password);
    txt_pwd->setMinimumHeight(FIELD_HEIGHT);
    password.column->addWidget(txt_pwd);
    QFrame* password_card = password.frame;
    password_card->setObjectName(QStringLiteral("pwd_frame"));
    rows->addWidget(password_card);

    // Enter in the password field signs in; the button must not be pressed by the same Enter as well.
    QPushButton* sign_in = side_button(QStringLiteral("←   دخول"), "btn_login", card);
    connect(sign_in, &QPushButton::clicked, this, &LoginDialog::_login_pwd);
    rows->addWidget(sign_in);

    QLabel* secure = plain_label(QStringLiteral("الوصول آمن ومشفر"), "lbl_secure", card);
    secure->setAlignment(Qt::AlignCenter);
    rows->addWidget(secure);

    lbl_err = plain_label(QString(), "lbl_err", card);
    lbl_err->setAlignment(Qt::AlignCenter);
    lbl_err->setWordWrap(true);
    rows->addWidget(lbl_err);
    column->addWidget(card, 0, Qt::AlignHCenter);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addStretch(1);
    page->addWidget(form, 0, Qt::AlignHCenter);
    page->addStretch(3);
    page->addWidget(build_footer());

    show_users(start.users);
    txt_pwd->setFocus();
}

QWidget* LoginDialog::build_logo(const Brand& brand) {
    auto* circle = new QFrame;
    circle->setObjectName(QStringLiteral("logo_circle"));
    circle->setFixedSize(110, 110);
    auto* inside = new QVBoxLayout(circle);
    inside->setContentsMargins(5, 5, 5, 5);
    hdr_logo = plain_label(DEFAULT_LETTER, "hdr_logo", circle);
    hdr_logo->setAlignment(Qt::AlignCenter);
    inside->addWidget(hdr_logo);

    const LoginLogo logo = login_logo(brand.logo_path, app_icon_path(), brand.name);
    if (logo.picture.isNull()) {
        hdr_logo->setText(logo.letter);
    } else {
        hdr_logo->setPixmap(QPixmap::fromImage(logo.picture));
    }
    return circle;
}

QWidget* LoginDialog::build_footer() {
    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("footer"));
    footer->setFixedHeight(40);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(
        plain_label(QStringLiteral("●  %1 | v%2").arg(APP_NAME, APP_VERSION), "lbl_footer", footer));
    row->addStretch(1);
    QPushButton* close = side_button(QStringLiteral("×"), "btn_close", footer);
    close->setFixedSize(28, 28);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
    return footer;
}

void LoginDialog::_load_users() {
    show_users(read_user_list(db_path_));
}

void LoginDialog::show_users(const UserList& list) {
    const std::vector<UserEntry>& users = list.users;
    users_error_ = list.failure.isEmpty() ? QString() : QStringLiteral("خطأ: ") + list.failure.left(60);
    const bool single = users.size() == 1;
    if (!single) {
        place_picker();
    }
    cmb_user->clear();
    for (const UserEntry& user : users) {
        cmb_user->addItem(user.display_name, user.username);
    }
    user_frame->setVisible(!single);
    lbl_welcome->setVisible(single);
    lbl_welcome->setText(single ? QLatin1Char(' ') + users.front().display_name : QString());
}

QString LoginDialog::_get_user() const {
    const QVariant login = cmb_user->currentData();
    return login.isValid() ? login.toString() : cmb_user->currentText();
}

void LoginDialog::_login_pwd() {
    // Without the list of users no password can be right: the reason is what the user must see.
    if (!users_error_.isEmpty()) {
        _load_users();
        if (!users_error_.isEmpty()) {
            lbl_err->setText(users_error_);
            return;
        }
    }
    const QString username = _get_user();
    const SignInResult result = check_sign_in(db_path_, username, txt_pwd->text());
    if (result.outcome == SignInResult::Outcome::SignedIn) {
        logged_user = username;
        accept();
        return;
    }
    if (result.outcome == SignInResult::Outcome::WrongPassword) {
        txt_pwd->clear();
    }
    lbl_err->setText(result.message);
}

bool LoginDialog::eventFilter(QObject* watched, QEvent* event) {
    // A click anywhere on the picker's text opens its list; it opens at the release, so that the
    // release does not fall on the list just opened and close it again.
    if (watched == cmb_user->lineEdit()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            open_user_list();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LoginDialog::paintEvent(QPaintEvent* /*event*/) {
    // What the first picture does not show waits until it is drawn: a zero timer started before would
    // run before the window reached the screen, the window system's requests being sent later.
    if (!setup_queued_) {
        setup_queued_ = true;
        QTimer::singleShot(0, this, &LoginDialog::finish_setup);
    }
    QPainter p(this);
    if (background_.isNull()) {
        p.fillRect(rect(), QColor(22, 42, 58));
        return;
    }
    if (scaled_background_.size() != size()) {
        const QImage cover =
            background_.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        scaled_background_ =
            cover.copy((cover.width() - width()) / 2, (cover.height() - height()) / 2, width(), height());
    }
    p.drawImage(0, 0, scaled_background_);
    p.fillRect(rect(), QColor(0, 0, 0, 60));
}

}  // namespace nuvra
