#pragma once

namespace nuvra {

struct ComponentSet;

// Adds the administration's components: the users-and-roles dialog's controller.
void add_admin_components(ComponentSet& set);

}  // namespace nuvra
