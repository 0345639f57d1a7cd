/*
 * Registers builders for the settings and about slots and one page-less controller; nothing is
 * built until a factory runs.
 */
#include "shell/components.h"
#include "shell/settings_page.h"
#include "shell/users_roles.h"

namespace nuvra {

ComponentSet program_components() {
    ComponentSet set;
    set.pages[P_ABOUT] = _pg_about;
    set.pages[P_SETTINGS] = _pg_settings;
    set.controllers.push_back([](Shell& shell, QObject* parent) { return new UsersRoles(shell, parent); });
    return set;
}

}  // namespace nuvra
