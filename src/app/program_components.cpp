/*
 * Assembles one ComponentSet by entering two pages and a controller here, then passing the same
 * set through four functions that may add to it.
 */
#include "app/program_components.h"

#include "advisor/advisor_components.h"
#include "ledger/ledger_components.h"
#include "pos/pos_components.h"
#include "reporting/reporting_components.h"
#include "shell/settings_page.h"
#include "shell/users_roles.h"

namespace nuvra {

ComponentSet program_components() {
    ComponentSet set;
    set.pages[P_ABOUT] = _pg_about;
    set.pages[P_SETTINGS] = _pg_settings;
    // Stored as a factory: no UsersRoles exists until this is called.
    set.controllers.push_back([](Shell& shell, QObject* parent) { return new UsersRoles(shell, parent); });
    add_ledger_components(set);
    add_pos_components(set);
    add_reporting_components(set);
    add_advisor_components(set);
    return set;
}

}  // namespace nuvra
