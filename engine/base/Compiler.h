#pragma once
// The compiler-specific hints the engine uses, in one place, each with a plain fallback for compilers
// that lack it, so that no other file names a compiler extension.
//
//   E2D_PREFETCH(address)        start fetching the cache line of address (a hint; no effect on meaning)
//   E2D_TLS_INITIAL_EXEC         a thread-local in the initial-exec model: read without a call (valid
//                                for code linked into an executable, as the engine always is)
//   E2D_PRINTF_FORMAT(f, a)      the function takes a printf format at argument f, its values from a
//   E2D_SENTINEL                 a variadic function's list ends with a null pointer
//   E2D_LAYOUT_CHECKS_BEGIN/END  around static_asserts that use offsetof on classes with virtual
//                                functions, which GCC and Clang lay out like plain structs but warn of

#if defined(__GNUC__) || defined(__clang__)
#define E2D_PREFETCH(address) __builtin_prefetch(address)
#define E2D_TLS_INITIAL_EXEC __attribute__((tls_model("initial-exec")))
#define E2D_PRINTF_FORMAT(formatIndex, firstValue) __attribute__((format(printf, formatIndex, firstValue)))
#define E2D_SENTINEL __attribute__((sentinel))
#define E2D_LAYOUT_CHECKS_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
#define E2D_LAYOUT_CHECKS_END _Pragma("GCC diagnostic pop")
#else
#define E2D_PREFETCH(address) ((void)(address))
#define E2D_TLS_INITIAL_EXEC
#define E2D_PRINTF_FORMAT(formatIndex, firstValue)
#define E2D_SENTINEL
#define E2D_LAYOUT_CHECKS_BEGIN
#define E2D_LAYOUT_CHECKS_END
#endif

#include <cstddef>

namespace e2d {
// The cache line the layout comments speak of.
constexpr size_t kCacheLine = 64;
// The layouts are laid out for 64-bit pointers; with narrower ones (WebAssembly) objects only shrink,
// so exact placements are checked on 64-bit targets alone.
constexpr bool kWidePointers = sizeof(void*) == 8;
}  // namespace e2d
