// libsodium, opened when a secret is first protected or read.

#include <sodium.h>

#include "core/lazy_library.h"

namespace {
// The number is the library's ABI version; a system with only another one has no file of this
// name.
constexpr const char* SODIUM = "libsodium.so.23";
}  // namespace

extern "C" {

// As these have C linkage, a signature that differs from sodium.h does not compile.
int sodium_init(void) {
    NUVRA_LAZY_CALL(SODIUM, sodium_init);
}

// The one function here without a result, so the macro must also work where the return type is
// void.
void randombytes_buf(void* const buf, const size_t size) {
    NUVRA_LAZY_CALL(SODIUM, randombytes_buf, buf, size);
}

int crypto_secretbox_easy(unsigned char* c, const unsigned char* m, unsigned long long mlen,
                          const unsigned char* n, const unsigned char* k) {
    NUVRA_LAZY_CALL(SODIUM, crypto_secretbox_easy, c, m, mlen, n, k);
}

int crypto_secretbox_open_easy(unsigned char* m, const unsigned char* c, unsigned long long clen,
                               const unsigned char* n, const unsigned char* k) {
    NUVRA_LAZY_CALL(SODIUM, crypto_secretbox_open_easy, m, c, clen, n, k);
}

int crypto_generichash(unsigned char* out, size_t outlen, const unsigned char* in, unsigned long long inlen,
                       const unsigned char* key, size_t keylen) {
    NUVRA_LAZY_CALL(SODIUM, crypto_generichash, out, outlen, in, inlen, key, keylen);
}

}  // extern "C"
