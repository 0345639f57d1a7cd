#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "shell/api/admin.h"
#include "shell/registry.h"

class QColor;
class QScrollArea;

namespace nuvra {

class Connection;
class DB;
class Shell;

// One page box of the edit dialog: its permission key, its label and its place in the grid.
struct PageBox {
    const char* key;
    const char* label;
    int row;
    int column;
};
// The page boxes in table order, which is also the order of a stored list.
const std::array<PageBox, 11>& page_boxes();
// The ticked keys joined with commas in table order.
QString join_page_keys(const QStringList& ticked);
// Whether a key's box starts ticked: every box for an administrator or an unrestricted account.
bool page_box_ticked(const QString& role, const QString& allowed_pages, const QString& key);

int admin_count(Connection& db);
// True when the account is the one row with role 'admin'.
bool is_only_admin(Connection& db, qint64 id);

// The add dialog's fields as typed.
struct NewAccount {
    QString username;
    QString display_name;
    QString password;
    QString confirmation;
    QString role;
};
// The message of the first check the form fails; empty when it may be added. The user name and the
// passwords count trimmed.
QString add_account_problem(Connection& db, const NewAccount& form);
// Writes the account: trimmed names, the SHA-256 of the trimmed password, no restriction.
void add_account(DB& db, const NewAccount& form);

// The edit dialog's choices for one account.
struct AccountEdit {
    qint64 id = 0;
    QString username;
    QString display_name;
    QString new_password;  // empty after trimming keeps the stored password
    QString role;
    QStringList ticked;
};
// Why the edit may not be saved (it would leave no administrator, or a restricted account with no
// page); empty when it may.
QString edit_account_problem(Connection& db, const AccountEdit& edit);
// Writes the edit in one transaction. Throws when it would remove the last administrator.
void save_account_edit(DB& db, const AccountEdit& edit);

// Why the account may not be deleted by the signed-in user; empty when it may.
QString delete_account_problem(Connection& db, qint64 id, const QString& current_user);
// Deletes the account in one transaction. Throws when it would remove the last administrator.
void delete_account(DB& db, qint64 id);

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
