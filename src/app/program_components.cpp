/*
 * Builds the program's component set by entering two pages directly, then passing the same set
 * through each area's add function in turn before returning it.
 */
#include "app/program_components.h"

#include "admin/admin_components.h"
#include "advisor/advisor_components.h"
#include "ledger/ledger_components.h"
#include "pos/pos_components.h"
#include "reporting/reporting_components.h"
#include "shell/settings_page.h"

namespace nuvra {

ComponentSet program_components() {
    ComponentSet set;
    set.pages[P_ABOUT] = _pg_about;
    set.pages[P_SETTINGS] = _pg_settings;
    add_admin_components(set);
    add_ledger_components(set);
    add_pos_components(set);
    add_reporting_components(set);
    add_advisor_components(set);
    return set;
}

}  // namespace nuvra
