#pragma once

namespace nuvra {

struct ComponentSet;

// Adds the administration's components: the users-and-roles dialog's controller, and the sign-in and
// first-run dialogs that the start and the lock run.
void add_admin_components(ComponentSet& set);

}  // namespace nuvra
