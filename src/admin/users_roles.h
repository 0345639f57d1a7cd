#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "admin/logic/users_roles_rules.h"
#include "shell/api/admin.h"
#include "shell/registry.h"

class QColor;
class QScrollArea;

namespace nuvra {

class Connection;
class DB;
class Shell;

// The delete button's trash can, and the 36x36 avatar of an administrator (a crown) or of another
// account (a person).
QPixmap _make_trash_icon(int size, const QColor& color);
QPixmap account_avatar(bool admin);

// The users-and-roles dialog: the account cards, and the add, edit and delete actions, each confirmed
// by the signed-in user's own password.
class UsersRolesDialog : public QDialog {
    Q_OBJECT

public:
    UsersRolesDialog(Shell& shell, QWidget* parent);

    void _refresh_users();
    void _add_user_dialog();
    void _edit_user_dialog(qint64 id, const QString& username, const QString& role,
                           const QString& display_name);
    void _delete_user(qint64 id, const QString& username);
    // Asks for the signed-in user's password over `parent`; runs `action` only once it is right.
    void _confirm_admin_then(QWidget* parent, const std::function<void()>& action);

private:
    QWidget* account_card(qint64 id, const QString& username, const QString& display_name,
                          const QString& role);
    void report_failure(const std::exception& failure);

    Shell& shell_;
    QScrollArea* scroll_ = nullptr;
};

// Opens the users-and-roles dialog for a signed-in user whose rights allow it.
class UsersRoles : public QObject, public UsersRolesComponent {
    Q_OBJECT

public:
    UsersRoles(Shell& shell, QObject* parent);
    void _open_users_roles_dialog() override;

private:
    Shell& shell_;
    Registration<UsersRolesComponent> registration_;
};

}  // namespace nuvra
