// A typed number as the text forms read it. What reads is finite, a comma reads only where commas
// are allowed, and the stored text of what was read reads back to the same number.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/textforms.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const bool remove_commas : {false, true}) {
        for (const bool empty_is_zero : {false, true}) {
            const std::optional<double> value = nuvra::read_number(text, {remove_commas, empty_is_zero});
            if (!value) {
                continue;
            }
            if (!std::isfinite(*value) || (!remove_commas && text.contains(QLatin1Char(',')))) {
                std::abort();
            }
            const std::optional<double> again = nuvra::read_number(nuvra::real_text(*value));
            if (!again || *again != *value || std::signbit(*again) != std::signbit(*value)) {
                std::abort();
            }
        }
    }
    return 0;
}
