#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "admin/logic/sign_in_rules.h"
#include "core/config.h"
#include "ui/launch_painters.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace nuvra {

class Connection;

// What the logo circle shows: a picture when there is one, else the letter.
struct LoginLogo {
    QImage picture;
    QString letter;
};

inline constexpr int LOGIN_LOGO_SIDE = 96;

// The shop's logo made round; a logo file that does not decode leaves the letter "ن". Without a logo
// file, the application icon fitted into the circle; without a usable icon, the first character of
// the brand name, or "ن" for an empty name.
LoginLogo login_logo(const QString& logo_path, const QString& icon_path, const QString& brand_name);

// ---- Widgets

// A small line icon of the sign-in form, 30x30 on a transparent background.
class LoginGlyph : public QWidget {
    Q_OBJECT

public:
    LoginGlyph(Glyph kind, const QColor& color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph kind_;
    QColor color_;
};

// The full-screen sign-in form. It shows itself maximised; the caller runs it modally and, once it
// is accepted, reads logged_user. The brand line and the users are read over `opened` when it is given
// (a connection to the file at `db_path`), else over a read-only connection of its own.
class LoginDialog : public QDialog {
    Q_OBJECT

public:
    explicit LoginDialog(const QString& db_path = APP_DB(), QWidget* parent = nullptr,
                         Connection* opened = nullptr);
    ~LoginDialog() override;

    // The login name of the user who signed in; no value until a sign-in succeeds.
    std::optional<QString> logged_user;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void _login_pwd();

private:
    void _build(Connection* opened);
    QWidget* build_logo(const Brand& brand);
    QWidget* build_footer();
    void _load_users();
    void show_users(const UserList& list);
    QString _get_user() const;
    // The popups' look and the pointing-hand cursors, which the first picture does not show: once,
    // right after the first picture is drawn, or before the list of users opens if that comes first.
    void finish_setup();
    // The picker, its text field made, joins its card when the card is to show. With one user the card
    // stays hidden and the picker, which still holds the login, stays out of the dialog: in it, its font
    // and its list would be made before the first picture.
    void place_picker();
    void finish_picker_setup();
    void open_user_list();

    QString db_path_;
    QString users_error_;  // why the list of users could not be read; empty when it was
    QImage background_;
    QImage scaled_background_;
    QLabel* hdr_logo = nullptr;
    QComboBox* cmb_user = nullptr;
    std::unique_ptr<QComboBox> unplaced_picker_;  // the picker while it is not in the dialog
    QVBoxLayout* picker_column_ = nullptr;
    QPushButton* btn_switch_ = nullptr;
    QFrame* user_frame = nullptr;
    QLabel* lbl_welcome = nullptr;
    QLineEdit* txt_pwd = nullptr;
    QLabel* lbl_err = nullptr;
    bool setup_queued_ = false;
    bool setup_finished_ = false;
};

}  // namespace nuvra
