/*
 * Opens shared libraries on demand and looks up their symbols, keeping one handle per library name
 * under a mutex. Handles are not closed here, so returned addresses stay usable.
 */
#include "lazy_library.h"

#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>

namespace nuvra {

void* lazy_symbol(const char* soname, const char* symbol) {
    static std::mutex mutex;
    static std::map<std::string, void*> opened;
    const std::lock_guard<std::mutex> lock(mutex);
    // A failed dlopen leaves the entry null, so the next call tries again.
    void*& handle = opened[soname];
    if (handle == nullptr) {
        handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* reason = dlerror();
            throw std::runtime_error(std::string("cannot load ") + soname + ": " +
                                     (reason ? reason : "unknown"));
        }
    }
    dlerror();
    void* address = dlsym(handle, symbol);
    if (address == nullptr) {
        throw std::runtime_error(std::string("no ") + symbol + " in " + soname);
    }
    return address;
}

}  // namespace nuvra
