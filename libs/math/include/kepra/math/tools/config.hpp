// SPDX-License-Identifier: MIT
// Build-wide switches shared by every header of the library.
#ifndef KEPRA_MATH_TOOLS_CONFIG_HPP
#define KEPRA_MATH_TOOLS_CONFIG_HPP

// Marks the 26 entry points that callers may see; everything else is built
// with hidden visibility and the linker version script states the same set.
// On Windows the DLL exports exactly what is marked dllexport; the static
// library marks nothing, so that it adds no exports to a DLL it is linked
// into.
#if defined(_WIN32)
#if defined(KEPRA_MATH_BUILDING_DLL)
#define KEPRA_MATH_EXPORT __declspec(dllexport)
#else
#define KEPRA_MATH_EXPORT
#endif
#else
#define KEPRA_MATH_EXPORT __attribute__((visibility("default")))
#endif

// An extern "C" function of the library's own that its asm calls by name:
// kept, and not exported (a DLL exports only what is marked).
#if defined(_WIN32)
#define KEPRA_MATH_LOCAL __attribute__((used))
#else
#define KEPRA_MATH_LOCAL __attribute__((visibility("hidden"), used))
#endif

// Hints to the compiler, in one place so that the algorithms name none of
// its own: the likely and unlikely side of a test; a helper that is always
// inlined (one step of an algorithm, given its own name for the reader but
// the code of its caller), one that never is (a rare path that would
// otherwise keep a value in memory on the common one), one that is cold;
// and a static object kept though nothing names it.
#if defined(__GNUC__)
#define KEPRA_MATH_LIKELY(c) __builtin_expect(!!(c), 1)
#define KEPRA_MATH_UNLIKELY(c) __builtin_expect(!!(c), 0)
#define KEPRA_MATH_ALWAYS_INLINE [[gnu::always_inline]] inline
#define KEPRA_MATH_NOINLINE __attribute__((noinline))
#define KEPRA_MATH_COLD __attribute__((noinline, cold))
#define KEPRA_MATH_KEPT __attribute__((used))
#else
#define KEPRA_MATH_LIKELY(c) (c)
#define KEPRA_MATH_UNLIKELY(c) (c)
#define KEPRA_MATH_ALWAYS_INLINE inline
#define KEPRA_MATH_NOINLINE
#define KEPRA_MATH_COLD
#define KEPRA_MATH_KEPT
#endif

// Load-time initializers report what they evaluate when the library is built
// with KEPRA_MATH_TRACE_INITIALIZERS (a test-only build); otherwise this
// expands to nothing.
#ifdef KEPRA_MATH_TRACE_INITIALIZERS
extern "C" void kepra_math_trace_init(const char* family, long double arg);
#define KEPRA_MATH_INIT_TRACE(family, arg) ::kepra_math_trace_init(family, static_cast<long double>(arg))
#else
#define KEPRA_MATH_INIT_TRACE(family, arg) ((void)0)
#endif

#endif
