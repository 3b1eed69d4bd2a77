// Linked into every program of a sanitizer build. SQLCipher derives each file's
// key with 64 000 rounds of PBKDF2, and OpenSSL allocates and frees small blocks
// in every round. Under AddressSanitizer each of those goes through the checked
// allocator (redzones, quarantine, the allocation's stack), which made a key
// derivation the largest cost of the whole test suite, for code that is neither
// ours nor instrumented. Before OpenSSL allocates anything, this hands its
// allocations to the C library's own allocator. Everything the project's code and
// SQLite allocate stays checked.

#include <cstddef>
#include <cstdio>
#include <dlfcn.h>

extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_realloc(void *block, std::size_t size);
void __libc_free(void *block);
}

namespace {

void *cryptoMalloc(std::size_t size, const char *, int) { return __libc_malloc(size); }
void *cryptoRealloc(void *block, std::size_t size, const char *, int) { return __libc_realloc(block, size); }
void cryptoFree(void *block, const char *, int) { __libc_free(block); }

using SetMemFunctions = int (*)(void *(*)(std::size_t, const char *, int),
                                void *(*)(void *, std::size_t, const char *, int),
                                void (*)(void *, const char *, int));

__attribute__((constructor)) void routeCryptoAllocations()
{
    // Looked up, not linked: a program without SQLCipher has no OpenSSL to route.
    const auto set = reinterpret_cast<SetMemFunctions>(dlsym(RTLD_DEFAULT, "CRYPTO_set_mem_functions"));
    if (set && !set(cryptoMalloc, cryptoRealloc, cryptoFree))
        std::fputs("OpenSSL allocated before its allocator could be set; its allocations stay checked\n", stderr);
}

} // namespace
