#pragma once

namespace nuvra {

struct ComponentSet;

// Adds the daily ledger's pages, controllers and settings card.
void add_ledger_components(ComponentSet& set);

}  // namespace nuvra
