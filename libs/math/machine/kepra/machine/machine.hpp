// SPDX-License-Identifier: MIT
// The library's one door to the machine.
//
// Everything that depends on the x86 calling conventions, on the choice
// of x87 instructions, on GNU asm or on the C library's internals is behind
// the operations declared here, in namespace kepra::math::platform:
//
//   errno_slot, errno_preserver  where errno lives, and its restore on
//                                scope exit around the platform's calls
//   at_run_time(x)               x, hidden from constant folding
//   load_here(x)                 x loaded where this stands
//   arg_copy                     a copy of an argument's bytes, passed on
//                                by address
//   staged, *_unguarded(staged)  an argument stored well before the call of
//                                expl, logl, log1pl or powl
//   full_precision()             the x87 precision control is at 64 bits
//   flushes_subnormals()         flush-to-zero or denormals-are-zero is on
//   sqrt(x)                      the correctly rounded square root
//   integral_to_llong(r)         an integral value as long long, exactly
//   leading_zeros(w)             the leading zero bits of a 64-bit word
//   scale_exact(x, n)            x 2^n for a normal result, exactly
//   negated_if(r, negative)      -r where negative is non-zero, else r
//   keep_in_memory(x)            x kept one object in memory
//   assertion_failed(...)        the report of a broken invariant
//   KEPRA_MACHINE_LOG1PL_ENTRY   the body of the log1p export's entry
//
// Each has a plain long double meaning, which portable.hpp writes in
// standard C++; the x86 doors give the same results faster.  x87.hpp holds
// the operations that both x86 ABIs allow (the x87 instructions, MXCSR,
// glibc's assertion report); x86_64.hpp adds the psABI's passing of
// arguments, and i386.hpp takes that part from portable_arguments.hpp.  The
// portable form is chosen by KEPRA_MATH_PORTABLE, and is the only one
// elsewhere (an i386 build without SSE, which has no MXCSR to read, too, and
// Windows, whose x64 convention passes and returns a long double by
// reference in memory).
#ifndef KEPRA_MACHINE_MACHINE_HPP
#define KEPRA_MACHINE_MACHINE_HPP

#if defined(KEPRA_MATH_PORTABLE) && KEPRA_MATH_PORTABLE
#include "kepra/machine/portable.hpp"
#elif defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#include "kepra/machine/x86_64.hpp"
#elif defined(__i386__) && defined(__GNUC__) && defined(__SSE__)
#include "kepra/machine/i386.hpp"
#else
#include "kepra/machine/portable.hpp"
#endif

#endif
