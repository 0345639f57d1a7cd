#include "shell/components.h"

namespace nuvra {

ComponentSet program_components() {
    ComponentSet set;
    return set;
}

}  // namespace nuvra
