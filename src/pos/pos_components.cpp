#include "pos/pos_components.h"

#include "shell/registry.h"

namespace nuvra {

void add_pos_components(ComponentSet& /*set*/) {}

}  // namespace nuvra
