#pragma once

// The administration's components: the launch screen's identity, the users-and-roles dialog, and the
// sign-in and first-run dialogs that the start runs before any component exists.

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace nuvra {

class Connection;
class DB;

class IdentityListener {
public:
    virtual ~IdentityListener() = default;
    // Rewrites the shop's name and logo after they changed.
    virtual void _refresh_launch_identity() = 0;
};

class UsersRolesComponent {
public:
    virtual ~UsersRolesComponent() = default;
    // Checks the users_roles permission, then runs the users-and-roles dialog modally.
    virtual void _open_users_roles_dialog() = 0;
};

// Runs the sign-in over the database file at `db_path` modally, over `parent` (none at the start): the
// login name of the user who signed in, no value when the dialog was closed. What the dialog shows as it
// opens is read over `opened` when it is given (a connection to that file, used only as the dialog
// opens), else over one of its own.
using RunSignIn =
    std::function<std::optional<QString>(const QString& db_path, Connection* opened, QWidget* parent)>;

// Runs the set-up of a database that holds no user modally: true once the shop's name and the first
// administrator are written, false when it was closed, writing nothing.
using RunFirstRun = std::function<bool(DB& db)>;

}  // namespace nuvra
