#include "admin/users_roles.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <stdexcept>
#include <vector>

#include "core/config.h"
#include "core/database.h"
#include "shell/shell.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

const QString ADMIN = QStringLiteral("admin");
const QString CASHIER = QStringLiteral("cashier");

// ---- looks shared by the dialogs

const QString DIALOG_STYLE = QStringLiteral(
    "QDialog { background: white; }"
    " QLineEdit, QComboBox { background: white; border: 1.5px solid #8BB8E8; border-radius: 8px;"
    " padding: 0 10px; color: #1E3A5F; }"
    " QLineEdit:focus, QComboBox:focus { border: 2px solid #2563EB; background: #F8FAFF; }"
    " QPushButton[look=\"confirm\"] { color: #047857; background: rgba(5,150,105,50);"
    " border: 1px solid rgba(5,150,105,78); border-radius: 8px; font-size: 12px; font-weight: 700;"
    " padding: 6px 16px; }"
    " QPushButton[look=\"dismiss\"] { color: #1D4ED8; background: rgba(37,99,235,28);"
    " border: 1px solid rgba(37,99,235,55); border-radius: 8px; font-size: 12px; font-weight: 700;"
    " padding: 6px 16px; }"
    " QFrame#user_card { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 white, stop:1 #EBF2FF);"
    " border: 1px solid #A3C4F3; border-radius: 10px; }"
    " QFrame#user_card:hover { border: 1px solid #7BAAEF; }"
    " QFrame#pages_box { background: #EBF2FF; border: 1px solid #A3C4F3; border-radius: 8px; }");

void style_dialog(QDialog* dialog, const char* name, const QString& title) {
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setWindowTitle(title);
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setStyleSheet(DIALOG_STYLE);
}

QLabel* plain_label(const QString& text, QWidget* parent = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// "confirm" for the button that acts, "dismiss" for the one that closes. Only the acting button of a
// dialog with fields is its default, so that Enter in a field does that one thing.
QPushButton* dialog_button(const QString& text, const char* look, bool is_default = false) {
    auto* button = new QPushButton(text);
    button->setProperty("look", QString::fromLatin1(look));
    button->setFixedHeight(36);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    button->setDefault(is_default);
    return button;
}

// The row under a dialog's fields: its acting button, the dialog's default, beside "إلغاء", which
// rejects the dialog. Returns the acting button.
QPushButton* add_action_row(QVBoxLayout* column, QDialog& dialog, const QString& action) {
    auto* buttons = new QHBoxLayout;
    QPushButton* act = dialog_button(action, "confirm", true);
    QPushButton* cancel = dialog_button(QStringLiteral("إلغاء"), "dismiss");
    buttons->addWidget(act, 1);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return act;
}

QLineEdit* dialog_field(const char* name, const QString& placeholder, bool hidden, int height = 34) {
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    field->setPlaceholderText(placeholder);
    field->setFixedHeight(height);
    if (hidden) {
        field->setEchoMode(QLineEdit::Password);
    }
    return field;
}

QComboBox* role_chooser(const QStringList& roles) {
    auto* chooser = new QComboBox;
    chooser->setObjectName(QStringLiteral("cmb_role"));
    chooser->addItems(roles);
    chooser->setFixedHeight(34);
    return chooser;
}

QHBoxLayout* field_row(const QString& caption, QWidget* field) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    QLabel* label = plain_label(caption);
    label->setFixedWidth(130);
    label->setStyleSheet(QStringLiteral("color: #344054;"));
    row->addWidget(label);
    row->addWidget(field, 1);
    return row;
}

QLabel* error_line() {
    QLabel* line = plain_label(QString());
    line->setObjectName(QStringLiteral("lbl_err"));
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color: #DC2626; font-size: 11px;"));
    return line;
}

QFrame* header_band(const QString& text, int height, const QString& fill, const QString& border, int radius,
                    const QFont& font, const QString& colour) {
    auto* band = new QFrame;
    band->setObjectName(QStringLiteral("header_band"));
    band->setFixedHeight(height);
    band->setStyleSheet(
        QStringLiteral("QFrame#header_band { background: %1; border: 1px solid %2; border-radius: %3px; }")
            .arg(fill, border)
            .arg(radius));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(14, 0, 14, 0);
    QLabel* title = plain_label(text, band);
    title->setObjectName(QStringLiteral("lbl_header"));
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(colour));
    row->addWidget(title);
    return band;
}

}  // namespace

// ---- pictures

QPixmap _make_trash_icon(int size, const QColor& color) {
    QPixmap canvas(size, size);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double m = 0.15 * size;
    const double w = size - 2 * m;
    const double h = w;
    const auto at = [m, w, h](double fx, double fy) {
        return QPoint(static_cast<int>(m + fx * w), static_cast<int>(m + fy * h));
    };
    const double lid = 0.18;
    const double body_top = lid + 0.08;
    p.drawLine(at(0.1, lid), at(0.9, lid));
    p.drawPolyline(QPolygon({at(0.35, lid), at(0.35, 0), at(0.65, 0), at(0.65, lid)}));
    p.drawPolyline(QPolygon({at(0.18, body_top), at(0.22, 1), at(0.78, 1), at(0.82, body_top)}));
    p.drawLine(at(0.4, body_top + 0.1), at(0.4, 1 - 0.08));
    p.drawLine(at(0.6, body_top + 0.1), at(0.6, 1 - 0.08));
    return canvas;
}

QPixmap account_avatar(bool admin) {
    QPixmap canvas(36, 36);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(admin ? QStringLiteral("#D97706") : QStringLiteral("#2563EB"));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(admin ? QStringLiteral("#FEF3C7") : QStringLiteral("#DBEAFE")));
    p.drawRoundedRect(QRectF(0, 0, 36, 36), 10, 10);
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (admin) {
        p.drawEllipse(QRectF(13, 14, 10, 10));
        p.drawLine(QPointF(18, 14), QPointF(18, 10));
        p.drawLine(QPointF(14, 14), QPointF(11, 8));
        p.drawLine(QPointF(22, 14), QPointF(25, 8));
        p.drawLine(QPointF(11, 8), QPointF(14, 11));
        p.drawLine(QPointF(25, 8), QPointF(22, 11));
        p.drawLine(QPointF(18, 10), QPointF(18, 8));
        p.setBrush(ink);
        for (const QRectF& dot : {QRectF(10, 7, 3, 3), QRectF(17, 5, 3, 3), QRectF(24, 7, 3, 3)}) {
            p.drawEllipse(dot);
        }
    } else {
        p.drawEllipse(QRectF(14, 8, 8, 8));
        p.drawArc(QRectF(10, 20, 16, 12), 0, 180 * 16);
    }
    return canvas;
}

// ---- the dialog

UsersRolesDialog::UsersRolesDialog(Shell& shell, QWidget* parent) : QDialog(parent), shell_(shell) {
    style_dialog(this, "users_roles_dialog", QStringLiteral("المستخدمون والأدوار"));
    setMinimumSize(620, 520);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    column->addWidget(header_band(QStringLiteral("المستخدمون والأدوار"), 50,
                                  QStringLiteral("rgba(37,99,235,38)"), QStringLiteral("rgba(37,99,235,75)"),
                                  12, theme_font(FONT_FAMILY, 15, QFont::Bold), QStringLiteral("#1E3A5F")));
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("users_scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    column->addWidget(scroll_, 1);
    column->addWidget(new GDiv);

    auto* buttons = new QHBoxLayout;
    QPushButton* add = dialog_button(QStringLiteral("مستخدم جديد"), "confirm");
    add->setObjectName(QStringLiteral("btn_new_user"));
    connect(add, &QPushButton::clicked, this, guard(shell_, [this] { _add_user_dialog(); }));
    QPushButton* close = dialog_button(QStringLiteral("إغلاق"), "dismiss");
    close->setObjectName(QStringLiteral("btn_close"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(add);
    buttons->addStretch();
    buttons->addWidget(close);
    column->addLayout(buttons);

    _refresh_users();
}

void UsersRolesDialog::report_failure(const std::exception& failure) {
    shell_.show_notif(failure_text(failure), QStringLiteral("error"), QString(), 4000);
}

void UsersRolesDialog::_refresh_users() {
    // A card's own button may have started this refresh: the old list goes once that click is over.
    if (QWidget* old = scroll_->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("users_list"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    scroll_->setWidget(list);
    Rows accounts;
    try {
        accounts = shell_.db().get_users();
    } catch (const std::exception& failure) {
        report_failure(failure);
    }
    if (accounts.empty()) {
        QLabel* none = plain_label(QStringLiteral("لا يوجد مستخدمون مسجلون"));
        none->setAlignment(Qt::AlignCenter);
        none->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(T["text3"]));
        column->addWidget(none);
    }
    for (const Row& account : accounts) {
        column->addWidget(
            account_card(account.integer(QStringLiteral("id")), account.text(QStringLiteral("username")),
                         account.text(QStringLiteral("display_name")), account.text(QStringLiteral("role"))));
    }
    column->addStretch();
}

QWidget* UsersRolesDialog::account_card(qint64 id, const QString& username, const QString& display_name,
                                        const QString& role) {
    const bool admin = role == ADMIN;
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("user_card"));
    card->setProperty("username", username);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);

    QLabel* avatar = plain_label(QString());
    avatar->setFixedSize(36, 36);
    avatar->setPixmap(account_avatar(admin));
    row->addWidget(avatar, 0, Qt::AlignVCenter);

    QLabel* name = plain_label(display_name.isEmpty() ? username : display_name);
    name->setObjectName(QStringLiteral("lbl_user_name"));
    name->setFont(theme_font(FONT_FAMILY, 11, QFont::Bold));
    name->setStyleSheet(QStringLiteral("color: #1E3A5F;"));
    name->setMinimumWidth(150);
    row->addWidget(name, 1, Qt::AlignVCenter);

    const QString badge_colour = admin ? QStringLiteral("#059669") : QStringLiteral("#2563EB");
    QLabel* badge = plain_label(admin ? QStringLiteral("مسؤول") : QStringLiteral("كاشير"));
    badge->setObjectName(QStringLiteral("lbl_role_badge"));
    badge->setFont(theme_font(FONT_FAMILY, 10, QFont::Bold));
    badge->setFixedWidth(70);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(
        QStringLiteral("color: %1; border: 1.5px solid %1; border-radius: 10px; padding: 3px 8px;")
            .arg(badge_colour));
    row->addWidget(badge, 0, Qt::AlignVCenter);

    auto* rights = new QPushButton(QStringLiteral("صلاحيات"));
    rights->setObjectName(QStringLiteral("btn_rights"));
    rights->setAutoDefault(false);
    rights->setFixedSize(90, 32);
    rights->setCursor(Qt::PointingHandCursor);
    rights->setStyleSheet(
        QStringLiteral("QPushButton { color: #2563EB; background: rgba(37,99,235,28); border: none;"
                       " border-radius: 8px; font-size: 11px; font-weight: 700; }"));
    connect(rights, &QPushButton::clicked, this, guard(shell_, [this, id, username, role, display_name] {
                _edit_user_dialog(id, username, role, display_name);
            }));
    row->addWidget(rights, 0, Qt::AlignVCenter);

    auto* trash = new QPushButton;
    trash->setObjectName(QStringLiteral("btn_delete_user"));
    trash->setAutoDefault(false);
    trash->setFixedSize(32, 32);
    trash->setCursor(Qt::PointingHandCursor);
    trash->setIcon(QIcon(_make_trash_icon(22, QColor(QStringLiteral("#DC2626")))));
    trash->setIconSize(QSize(22, 22));
    trash->setStyleSheet(
        QStringLiteral("QPushButton { background: rgba(220,38,38,20); border: 1px solid rgba(220,38,38,45);"
                       " border-radius: 8px; }"));
    connect(trash, &QPushButton::clicked, this,
            guard(shell_, [this, id, username] { _delete_user(id, username); }));
    row->addWidget(trash, 0, Qt::AlignVCenter);
    return card;
}

void UsersRolesDialog::_confirm_admin_then(QWidget* parent, const std::function<void()>& action) {
    QDialog prompt(parent);
    style_dialog(&prompt, "confirm_dialog", QStringLiteral("تأكيد الهوية"));
    prompt.resize(360, 190);
    auto* column = new QVBoxLayout(&prompt);
    column->setSpacing(10);
    QLabel* question =
        plain_label(QStringLiteral("أدخل كلمة مرور المسؤول (@%1) للتأكيد:").arg(shell_.current_user()));
    question->setWordWrap(true);
    column->addWidget(question);
    QLineEdit* password = dialog_field("txt_confirm_pwd", QStringLiteral("كلمة المرور..."), true, 36);
    column->addWidget(password);
    QLabel* error = error_line();
    column->addWidget(error);
    QPushButton* confirm = add_action_row(column, prompt, QStringLiteral("تأكيد"));
    connect(confirm, &QPushButton::clicked, &prompt, [this, &prompt, password, error] {
        try {
            if (shell_.db().verify_pwd(shell_.current_user(), password->text())) {
                prompt.accept();
                return;
            }
            error->setText(QStringLiteral("كلمة المرور غير صحيحة "));
        } catch (const std::exception& failure) {
            error->setText(failure_text(failure));
        }
    });
    password->setFocus();
    if (prompt.exec() == QDialog::Accepted) {
        action();
    }
}

void UsersRolesDialog::_add_user_dialog() {
    QDialog dialog(this);
    style_dialog(&dialog, "add_user_dialog", QStringLiteral("إضافة مستخدم جديد"));
    dialog.resize(440, 370);
    auto* column = new QVBoxLayout(&dialog);
    column->setSpacing(10);
    column->addWidget(header_band(QStringLiteral("إضافة مستخدم جديد"), 44,
                                  QStringLiteral("rgba(5,150,105,35)"), QStringLiteral("rgba(5,150,105,65)"),
                                  10, theme_font(FONT_FAMILY, 13, QFont::Bold), QStringLiteral("#047857")));
    QLineEdit* username = dialog_field("txt_new_user", QStringLiteral("مثال: ahmed"), false);
    QLineEdit* display_name = dialog_field("txt_new_name", QStringLiteral("الاسم الكامل"), false);
    QLineEdit* password = dialog_field("txt_new_pwd", QStringLiteral("••••••"), true);
    QLineEdit* confirmation = dialog_field("txt_new_pwd2", QStringLiteral("••••••"), true);
    QComboBox* role = role_chooser({CASHIER, ADMIN});
    column->addLayout(field_row(QStringLiteral("اسم المستخدم:"), username));
    column->addLayout(field_row(QStringLiteral("الاسم الظاهر:"), display_name));
    column->addLayout(field_row(QStringLiteral("كلمة المرور:"), password));
    column->addLayout(field_row(QStringLiteral("تأكيد كلمة المرور:"), confirmation));
    column->addLayout(field_row(QStringLiteral("الدور:"), role));
    QLabel* error = error_line();
    column->addWidget(error);
    QPushButton* add = add_action_row(column, dialog, QStringLiteral("إضافة"));
    connect(add, &QPushButton::clicked, &dialog, [&] {
        const NewAccount form{username->text(), display_name->text(), password->text(), confirmation->text(),
                              role->currentText()};
        try {
            const QString problem = add_account_problem(shell_.db(), form);
            if (!problem.isEmpty()) {
                error->setText(problem);
                return;
            }
        } catch (const std::exception& failure) {
            error->setText(failure_text(failure));
            return;
        }
        error->clear();
        _confirm_admin_then(&dialog, [&] {
            try {
                add_account(shell_.db(), form);
            } catch (const std::exception& failure) {
                report_failure(failure);
                return;
            }
            dialog.accept();
            _refresh_users();
            shell_.show_notif(QStringLiteral(" تم إضافة @%1").arg(form.username.trimmed()),
                              QStringLiteral("success"), QString(), 3000);
        });
    });
    username->setFocus();
    dialog.exec();
}

void UsersRolesDialog::_edit_user_dialog(qint64 id, const QString& username, const QString& role,
                                         const QString& display_name) {
    QString allowed_pages;
    bool only_admin = false;
    try {
        allowed_pages =
            shell_.db()
                .scalar(QStringLiteral("SELECT allowed_pages FROM users WHERE username = ?"), {username})
                .toString();
        only_admin = is_only_admin(shell_.db(), id);
    } catch (const std::exception& failure) {
        report_failure(failure);
        return;
    }
    QDialog dialog(this);
    style_dialog(&dialog, "edit_user_dialog", QStringLiteral("صلاحيات: @%1").arg(username));
    dialog.resize(480, 520);
    auto* column = new QVBoxLayout(&dialog);
    column->setSpacing(10);
    column->addWidget(header_band(
        QStringLiteral("صلاحيات المستخدم: %1").arg(display_name.isEmpty() ? username : display_name), 44,
        QStringLiteral("rgba(37,99,235,35)"), QStringLiteral("rgba(37,99,235,65)"), 10,
        theme_font(FONT_FAMILY, 12, QFont::Bold), QStringLiteral("#1D4ED8")));
    QLineEdit* name_field = dialog_field("txt_edit_name", QStringLiteral("الاسم الكامل"), false);
    name_field->setText(display_name);
    QLineEdit* password = dialog_field("txt_edit_pwd", QStringLiteral("اتركه فارغاً للإبقاء"), true);
    QComboBox* role_field = role_chooser({ADMIN, CASHIER});
    role_field->setCurrentIndex(role == ADMIN ? 0 : 1);
    // The only administrator keeps the role, whoever edits the account.
    role_field->setEnabled(!only_admin);
    column->addLayout(field_row(QStringLiteral("الاسم الظاهر:"), name_field));
    column->addLayout(field_row(QStringLiteral("كلمة مرور جديدة:"), password));
    column->addLayout(field_row(QStringLiteral("الدور:"), role_field));
    column->addWidget(new GDiv);
    QLabel* heading = plain_label(QStringLiteral("الصفحات المسموحة:"));
    heading->setFont(theme_font(FONT_FAMILY, 10, QFont::Bold));
    column->addWidget(heading);

    auto* pages = new QFrame;
    pages->setObjectName(QStringLiteral("pages_box"));
    auto* grid = new QGridLayout(pages);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setSpacing(4);
    std::vector<std::pair<QString, QCheckBox*>> boxes;
    for (const PageBox& box : page_boxes()) {
        const QString key = QString::fromLatin1(box.key);
        auto* check = new QCheckBox(QString::fromUtf8(box.label));
        check->setObjectName(QStringLiteral("chk_page_") + key);
        check->setFont(theme_font(FONT_FAMILY, 9));
        check->setStyleSheet(QStringLiteral("color: #344054;"));
        check->setChecked(page_box_ticked(role, allowed_pages, key));
        grid->addWidget(check, box.row, box.column);
        boxes.emplace_back(key, check);
    }
    column->addWidget(pages);

    QPushButton* save = add_action_row(column, dialog, QStringLiteral("حفظ"));
    connect(save, &QPushButton::clicked, &dialog, [&] {
        AccountEdit edit{id, username, name_field->text(), password->text(), role_field->currentText(), {}};
        for (const auto& [key, check] : boxes) {
            if (check->isChecked()) {
                edit.ticked << key;
            }
        }
        try {
            const QString problem = edit_account_problem(shell_.db(), edit);
            if (!problem.isEmpty()) {
                shell_.show_notif(problem, QStringLiteral("warning"), QString(), 4000);
                return;
            }
        } catch (const std::exception& failure) {
            report_failure(failure);
            return;
        }
        _confirm_admin_then(&dialog, [&] {
            try {
                save_account_edit(shell_.db(), edit);
            } catch (const std::exception& failure) {
                report_failure(failure);
                return;
            }
            _refresh_users();
            dialog.accept();
            shell_.show_notif(QStringLiteral(" تم تحديث @%1").arg(username), QStringLiteral("success"),
                              QString(), 3000);
        });
    });
    dialog.exec();
}

void UsersRolesDialog::_delete_user(qint64 id, const QString& username) {
    try {
        const QString problem = delete_account_problem(shell_.db(), id, shell_.current_user());
        if (!problem.isEmpty()) {
            shell_.show_notif(problem, QStringLiteral("warning"), QString(), 4000);
            return;
        }
    } catch (const std::exception& failure) {
        report_failure(failure);
        return;
    }
    QMessageBox question(QMessageBox::Question, QStringLiteral("تأكيد الحذف"),
                         QStringLiteral("هل تريد حذف المستخدم @%1؟").arg(username),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setTextFormat(Qt::PlainText);
    if (question.exec() != QMessageBox::Yes) {
        return;
    }
    _confirm_admin_then(this, [&] {
        try {
            delete_account(shell_.db(), id);
        } catch (const std::exception& failure) {
            report_failure(failure);
            return;
        }
        _refresh_users();
        shell_.show_notif(QStringLiteral("تم حذف @%1").arg(username), QStringLiteral("success"), QString(),
                          3000);
    });
}

// ---- the opener

UsersRoles::UsersRoles(Shell& shell, QObject* parent)
    : QObject(parent), shell_(shell), registration_(shell.registry().users_roles, this) {}

void UsersRoles::_open_users_roles_dialog() {
    if (!shell_.check_page(QStringLiteral("users_roles"))) {
        return;
    }
    UsersRolesDialog dialog(shell_, shell_.window());
    dialog.exec();
}

}  // namespace nuvra
