#include "admin/admin_components.h"

#include "admin/users_roles.h"
#include "shell/registry.h"

namespace nuvra {

void add_admin_components(ComponentSet& set) {
    set.controllers.push_back([](Shell& shell, QObject* parent) { return new UsersRoles(shell, parent); });
}

}  // namespace nuvra
