#pragma once

#include "shell/registry.h"

namespace nuvra {

// Every page, controller and settings card of the program.
ComponentSet program_components();

}  // namespace nuvra
