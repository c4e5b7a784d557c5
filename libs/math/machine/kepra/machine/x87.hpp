// SPDX-License-Identifier: MIT
// The door's operations on the x87 unit and MXCSR, with GNU asm and glibc,
// for both x86 targets: x86-64 and 32-bit x86 (i386, with SSE for MXCSR).
// They hold in either ABI, as they touch only the x87 stack, the control
// words and memory the compiler names.  Each gives what portable.hpp gives,
// in fewer instructions, or with fewer stores that the processor cannot
// forward to the loads after them.  The passing of arguments, which is the
// ABI's, is the including door's: x86_64.hpp or i386.hpp.
#ifndef KEPRA_MACHINE_X87_HPP
#define KEPRA_MACHINE_X87_HPP

#include <sys/cdefs.h>
#include <xmmintrin.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>


// glibc's assertion report, as <assert.h> declares it when NDEBUG is not
// defined.
extern "C" void __assert_fail(const char* assertion, const char* file, unsigned int line,
                              const char* function) __THROW __attribute__((__noreturn__));

namespace kepra {
namespace math {
namespace platform {

// Where errno lives, asked for before any x87 value is live.  The address
// comes from a call, which the compiler hoists to the first point that
// dominates its uses; made there while values sit on the x87 stack, it has
// them stored around it and loaded again at once, which the processor
// cannot forward.  The barrier keeps the call ahead of the loads that
// follow it.
class errno_slot {
 public:
  errno_slot() : where_(&errno) { __asm__ __volatile__("" : "+r"(where_) : : "memory"); }
  int* where() const { return where_; }

 private:
  int* where_;
};

// Restores errno on scope exit.  Also guards the first build of a dynamic
// function-local static: a thread that waits on the runtime's guard can come
// back with errno changed by the wait.
class errno_preserver {
 public:
  errno_preserver() : where_(&errno), saved_(*where_) {
    // Nor may the read move below the call it guards.
    __asm__ __volatile__("" ::: "memory");
  }
  explicit errno_preserver(const errno_slot& slot) : where_(slot.where()), saved_(*where_) {
    __asm__ __volatile__("" ::: "memory");
  }
  ~errno_preserver() {
    // The compiler takes some platform functions (sinl) for ones that never
    // write errno and would drop the restore as a store of the value already
    // there; the barrier keeps it.
    __asm__ __volatile__("" ::: "memory");
    *where_ = saved_;
  }
  errno_preserver(const errno_preserver&) = delete;
  errno_preserver& operator=(const errno_preserver&) = delete;

 private:
  int* where_;
  int saved_;
};

// Whether the x87 precision control is at its 64-bit default.
inline bool full_precision() {
  unsigned short cw;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  return (cw & 0x300u) == 0x300u;
}

// MXCSR bit 15 (flush-to-zero) or bit 6 (denormals-are-zero) set in the
// calling thread.  MXCSR is per thread and may change between calls, so it
// is read every time.
inline bool flushes_subnormals() { return (_mm_getcsr() & 0x8040u) != 0; }

// The empty asm hides the value from constant folding (it stays on the x87
// stack, at no cost).
inline long double at_run_time(long double x) {
  __asm__("" : "+t"(x));
  return x;
}

// x loaded onto the x87 stack where this stands.  The loads of one x on
// several branches the compiler would merge into one ahead of the branches,
// whose value, live across the calls of some of them, it keeps in memory
// from there: stored and loaded again at once, which the processor cannot
// forward.  The asm is volatile, so each load stays on its branch.
inline long double load_here(const long double& x) {
  long double r;
  __asm__ __volatile__("fldt %1" : "=t"(r) : "m"(x));
  return r;
}

// x kept one object in memory, so that an edit of its bytes is made there
// in place; otherwise the compiler rebuilds it from pieces of the value and
// writes the whole value back in several stores, which the reload of x must
// wait for.
template <class T>
inline void keep_in_memory(T& x) {
  __asm__("" : "+m"(x));
}

// Correctly rounded square root (the processor's fsqrt); the library only
// asks for it at non-negative arguments and NaN.  sqrtl is what the
// compiler makes of a call to it, too: the instruction, and the call only
// for a NaN result, which alone needs the errno save.
inline long double sqrt(long double x) {
  long double r;
  __asm__("fsqrt" : "=t"(r) : "0"(x));
  if (__builtin_expect(r != r, 0)) {
    errno_preserver keep;
    return ::sqrtl(x);
  }
  return r;
}

// An integral value in the range of long long, converted exactly.  fistp
// rounds by the current rounding mode, which cannot move an integral value;
// a cast would switch the control word to truncation and back around the
// store.
inline long long integral_to_llong(long double r) {
  long long i;
  __asm__("fistpll %0" : "=m"(i) : "t"(r) : "st");
  return i;
}

// The leading zero bits of a non-zero 64-bit word (bsr).
inline int leading_zeros(std::uint64_t w) { return __builtin_clzll(w); }

// x 2^n by the processor's fscale, exact for a normal result: it rounds at
// no precision, where ldexp would edit the exponent field through memory
// for |n| > 1022.
inline long double scale_exact(long double x, int n) {
  const long double k = n;
  long double r;
  __asm__("fscale" : "=t"(r) : "0"(x), "u"(k));
  return r;
}

// r, or -r where negative is non-zero, as fcmov: no branch on a random
// sign, and nothing stored to be loaded again.  fchs touches only the sign
// bit, for every encoding.
inline long double negated_if(long double r, unsigned negative) {
  __asm__(
      "fld %%st(0)\n\t"
      "fchs\n\t"
      "test %1, %1\n\t"
      "fcmove %%st(1), %%st\n\t"
      "fstp %%st(1)"
      : "+t"(r)
      : "r"(negative)
      : "cc");
  return r;
}

// A fault of the library, never of the caller: the program stops through
// the C library's assertion report, kept even when NDEBUG turns assert()
// off.
[[noreturn]] inline void assertion_failed(const char* expression, const char* file,
                                          unsigned line, const char* function) {
  __assert_fail(expression, file, line, function);
}

}  // namespace platform
}  // namespace math
}  // namespace kepra

#endif
