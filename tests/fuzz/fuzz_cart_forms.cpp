// The cart and table forms as they come back from the database, which another program or a damaged
// file may have written: a cart, an item-notes object, any stored JSON value. A form that reads must
// write out to one that reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pos/logic/cart.h"
#include "pos/logic/stored_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto lines = nuvra::read_cart_json(text)) {
        if (nuvra::read_cart_json(nuvra::cart_json(*lines)) != lines) {
            std::abort();
        }
    }
    if (const auto notes = nuvra::read_notes_json(text)) {
        if (nuvra::read_notes_json(nuvra::notes_json(*notes)) != notes) {
            std::abort();
        }
    }
    static_cast<void>(nuvra::read_stored_json(text));
    return 0;
}
