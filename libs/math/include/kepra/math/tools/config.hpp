// SPDX-License-Identifier: MIT
// Build-wide switches shared by every header of the library.
#ifndef KEPRA_MATH_TOOLS_CONFIG_HPP
#define KEPRA_MATH_TOOLS_CONFIG_HPP

// Marks the 26 entry points that callers may see; everything else is built
// with hidden visibility and the linker version script states the same set.
#define KEPRA_MATH_EXPORT __attribute__((visibility("default")))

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
