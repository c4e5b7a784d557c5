// SPDX-License-Identifier: MIT
// The door's operations in standard C++, for any target whose long double
// is the 80-bit extended format (significand in bytes 0-7 with its integer
// bit, sign and biased exponent in bytes 8-9).  Each gives what the x86
// doors give, bit for bit and with the same errno, in every rounding mode,
// precision and flush state: the platform's functions are called the
// ordinary way, and what plain C++ cannot read is probed or answered in the
// direction that is exact in every state.
#ifndef KEPRA_MACHINE_PORTABLE_HPP
#define KEPRA_MACHINE_PORTABLE_HPP

#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "kepra/math/tools/encoding.hpp"

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "long double is the 80-bit extended format");

namespace kepra {
namespace math {
namespace platform {

class errno_slot {
 public:
  errno_slot() : where_(&errno) {}
  int* where() const { return where_; }

 private:
  int* where_;
};

// Restores errno on scope exit.  The saved value is volatile: the compiler
// may take a platform function for one that never writes errno and would
// otherwise drop the restore as a store of the value already there.
class errno_preserver {
 public:
  errno_preserver() : where_(&errno), saved_(*where_) {}
  explicit errno_preserver(const errno_slot& slot) : where_(slot.where()), saved_(*where_) {}
  ~errno_preserver() { *where_ = saved_; }
  errno_preserver(const errno_preserver&) = delete;
  errno_preserver& operator=(const errno_preserver&) = delete;

 private:
  int* where_;
  volatile int saved_;
};

// The precision control cannot be read here: "no" makes every caller take
// the sequence that is exact in every precision.
inline bool full_precision() { return false; }

// Whether arithmetic flushes subnormals (flush-to-zero) or reads them as
// zero (denormals-are-zero), probed on doubles: the smallest normal double
// halved is an exact subnormal, and the smallest subnormal times one is
// itself.  A flush raises underflow and inexact, which the probe takes back
// by clearing those of the two that were clear before.  (MinGW-w64's
// fesetexceptflag would write the flags into MXCSR's exception masks.)
inline bool flushes_subnormals() {
  static volatile double smallest_normal = DBL_MIN;
  static volatile double smallest_subnormal = std::numeric_limits<double>::denorm_min();
  const int raised = std::fetestexcept(FE_UNDERFLOW | FE_INEXACT);
  const double halved = smallest_normal * 0.5;
  const double same = smallest_subnormal * 1.0;
  std::feclearexcept(~raised & (FE_UNDERFLOW | FE_INEXACT));
  return halved == 0 || same == 0;
}

// x, through a volatile so that no call on it is folded to a constant.
inline long double at_run_time(long double x) {
  volatile long double v = x;
  return v;
}

inline long double load_here(const long double& x) { return x; }

template <class T>
inline void keep_in_memory(T&) {}

// The correctly rounded square root; sqrtl writes errno only for a
// negative argument, which the library never gives it.
inline long double sqrt(long double x) {
  errno_preserver keep;
  return ::sqrtl(x);
}

// An integral value in the range of long long: the conversion truncates,
// which cannot move it, whatever the rounding mode.
inline long long integral_to_llong(long double r) { return static_cast<long long>(r); }

// The leading zero bits of a non-zero 64-bit word.
inline int leading_zeros(std::uint64_t w) {
  int n = 0;
  for (std::uint64_t top = std::uint64_t{1} << 63; !(w & top); top >>= 1) ++n;
  return n;
}

// x 2^n for a normal result: exact, and no errno then.
inline long double scale_exact(long double x, int n) { return std::ldexp(x, n); }

// r, or -r where negative is non-zero.  Negation changes only the sign bit.
inline long double negated_if(long double r, unsigned negative) { return negative ? -r : r; }

[[noreturn]] inline void assertion_failed(const char* expression, const char* file,
                                          unsigned line, const char* function) {
  std::fprintf(stderr, "%s:%u: %s: Assertion `%s' failed.\n", file, line, function, expression);
  std::abort();
}

}  // namespace platform
}  // namespace math
}  // namespace kepra

#include "kepra/machine/portable_arguments.hpp"

#endif
