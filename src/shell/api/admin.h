#pragma once

// The administration's components: the launch screen's identity and the users-and-roles dialog.

namespace nuvra {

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

}  // namespace nuvra
