#include "reporting/reporting_components.h"

#include "shell/registry.h"

namespace nuvra {

void add_reporting_components(ComponentSet& /*set*/) {}

}  // namespace nuvra
