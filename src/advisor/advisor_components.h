#pragma once

namespace nuvra {

struct ComponentSet;

// Adds the business advisor's page and settings card.
void add_advisor_components(ComponentSet& set);

}  // namespace nuvra
