#pragma once

namespace nuvra {

struct ComponentSet;

// Adds the reports and exports's pages and controllers.
void add_reporting_components(ComponentSet& set);

}  // namespace nuvra
