#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace nuvra {

class Connection;
class DB;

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

}  // namespace nuvra
