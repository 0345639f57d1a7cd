#pragma once

// Shared libraries that only some pages need (printing, workbooks, pictures, secrets), opened at the first
// call of one of their functions instead of at the start. Each such library has one file of stand-ins that
// define its functions, as its header declares them, by calling the real ones found here.

#include <stdexcept>

namespace nuvra {

// The address of `symbol` in the shared library `soname`, opening the library at the first call. Throws
// std::runtime_error when the library or the symbol cannot be found. Safe from any thread.
void* lazy_symbol(const char* soname, const char* symbol);

template <typename Function>
Function* lazy_function(const char* soname, const char* symbol) {
    return reinterpret_cast<Function*>(lazy_symbol(soname, symbol));
}

}  // namespace nuvra

// The body of a stand-in: finds the real function of the same name once and calls it.
#define NUVRA_LAZY_CALL(soname, name, ...)                                                    \
    static auto* const real_function = ::nuvra::lazy_function<decltype(name)>(soname, #name); \
    return real_function(__VA_ARGS__)
