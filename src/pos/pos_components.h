#pragma once

namespace nuvra {

struct ComponentSet;

// Adds the point of sale's pages and controllers.
void add_pos_components(ComponentSet& set);

}  // namespace nuvra
