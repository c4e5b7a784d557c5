// SPDX-License-Identifier: MIT
// The door's operations for x86-64 (the System V psABI, x87 long double,
// SSE MXCSR) with GNU asm and glibc: those of x87.hpp, and the passing of
// arguments that the psABI allows.  Each gives what portable.hpp gives, in
// fewer instructions, or with fewer stores that the processor cannot
// forward to the loads after them.
#ifndef KEPRA_MACHINE_X86_64_HPP
#define KEPRA_MACHINE_X86_64_HPP

#include <cmath>
#include <cstdint>
#include <cstring>

#include "kepra/machine/x87.hpp"
#include "kepra/math/tools/encoding.hpp"

namespace kepra {
namespace math {
namespace platform {

// The words of a long double argument moved with integer moves: x never
// visits the x87 stack, and the callee's 8-byte loads are forwarded from
// 8-byte stores (the upper word is written whole, sign and exponent in its
// low 16 bits).  Read by asm from x's memory: from a memcpy the compiler
// would learn that x is made of these two words and rebuild it from them
// (partial stores, then an 80-bit load) where x itself is needed.
namespace detail {
inline void read_argument_words(const long double& x, std::uint64_t* lo, std::uint64_t* hi) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&x);
  std::uint32_t se;
  __asm__("movq %1, %0" : "=r"(*lo) : "m"(*reinterpret_cast<const std::uint64_t*>(bytes)));
  __asm__("movzwl %1, %0" : "=r"(se) : "m"(*reinterpret_cast<const std::uint16_t*>(bytes + 8)));
  *hi = se;
}
inline void write_argument_words(long double* v, std::uint64_t lo, std::uint64_t hi) {
  std::memcpy(v, &lo, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(v) + 8, &hi, 8);
}
}  // namespace detail
}  // namespace platform
}  // namespace math
}  // namespace kepra

#include "kepra/machine/arg_copy.hpp"

namespace kepra {
namespace math {
namespace platform {

// A computed argument of a platform call, stored well before the call.
// Passed the ordinary way, a computed value is stored with fstpt just
// before the call and loaded by the callee at once; the processor cannot
// forward an 80-bit store to that load, which then waits until the store
// has retired, some 40 cycles.  A staged value is stored where it is
// computed; with other work between, the store has retired by the time of
// the call, and the value is copied to the argument slot by 8-byte moves,
// which forward.  The struct of one long double is passed exactly as a
// long double is (in memory, same size, same alignment), so the platform's
// functions are declared here under their own symbols with it as argument.
// The store is an asm, so the compiler cannot see the value: a constant
// argument is still given to the platform at run time.
struct staged {
  struct box {
    long double value;
  } arg;
  explicit staged(long double x) { set(x); }
  // For an array of arguments, each set before it is used.
  staged() = default;
  void set(long double x) { __asm__("fstpt %0" : "=m"(arg.value) : "t"(x) : "st"); }
  staged(const staged&) = delete;
  staged& operator=(const staged&) = delete;
};
namespace boxed {
extern "C" long double kepra_platform_boxed_expl(staged::box) __asm__("expl");
extern "C" long double kepra_platform_boxed_logl(staged::box) __asm__("logl");
extern "C" long double kepra_platform_boxed_log1pl(staged::box) __asm__("log1pl");
extern "C" long double kepra_platform_boxed_powl(staged::box, staged::box) __asm__("powl");
}  // namespace boxed
// Unguarded, for a caller whose errno_preserver spans the call.
inline long double exp_unguarded(const staged& x) {
  return boxed::kepra_platform_boxed_expl(x.arg);
}
inline long double log_unguarded(const staged& x) {
  return boxed::kepra_platform_boxed_logl(x.arg);
}
inline long double log1p_unguarded(const staged& x) {
  return boxed::kepra_platform_boxed_log1pl(x.arg);
}
inline long double pow_unguarded(const staged& x, const staged& y) {
  return boxed::kepra_platform_boxed_powl(x.arg, y.arg);
}

}  // namespace platform
}  // namespace math
}  // namespace kepra

// The entry of kepra_log1pl, for a function declared with
// KEPRA_MACHINE_LOG1PL_ENTRY_ATTRIBUTES: arguments whose sign-and-exponent
// word (bytes 8-9 of x, at 16(%rsp) on entry) is 0xbfff or more, x <= -1
// and the negative NaNs, jump to CHECKED, all others straight to the
// platform's log1pl with x in place.  Read from the caller's store: from C
// the compilers load x to test it and store it again before the jump, and
// the platform's load of that store waits for it, 3-5 ns a call.
#define KEPRA_MACHINE_LOG1PL_ENTRY_ATTRIBUTES __attribute__((naked))
#define KEPRA_MACHINE_LOG1PL_ENTRY(x, checked) \
  __asm__(                                     \
      "movzwl 16(%rsp), %eax\n\t"              \
      "cmpl $0xbfff, %eax\n\t"                 \
      "jae " #checked "\n\t"                   \
      "jmp log1pl@PLT")

#endif
