#pragma once

#include <QString>
#include <optional>

#include "core/json.h"

namespace nuvra {

// Reads a JSON text as the program stored it. Objects keep their members in stored order (a key
// written twice keeps its first place and its last value); whole numbers without a fraction or an
// exponent read as integers, everything else as reals (-0.0 stays -0.0). No value for a text that is
// not one valid JSON value (NaN and Infinity included), so that a damaged form is never half-read.
std::optional<Json> read_stored_json(const QString& text);

}  // namespace nuvra
