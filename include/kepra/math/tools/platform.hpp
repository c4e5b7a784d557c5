// SPDX-License-Identifier: MIT
// The one door to the platform's math library.
//
// The platform's long double functions write errno on their own in places
// (expl on underflow to zero, ldexpl when the result is zero, logl(0)); this
// library's errno effects are only its own reports.  Every platform call goes
// through here and leaves errno as it found it.  floor and ceil are exact
// primitives of our own, and so are frexp and ldexp on the normal range
// (frexp on the subnormals too): the platform's out-of-line versions are
// slow.
#ifndef KEPRA_MATH_TOOLS_PLATFORM_HPP
#define KEPRA_MATH_TOOLS_PLATFORM_HPP

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kepra {
namespace math {
namespace platform {

// Restores errno on scope exit.  Also guards the first build of a dynamic
// function-local static: a thread that waits on the runtime's guard can come
// back with errno changed by the wait.
class errno_preserver {
 public:
  errno_preserver() : saved_(errno) {
    // Nor may the read move below the call it guards.
    __asm__ __volatile__("" ::: "memory");
  }
  ~errno_preserver() {
    // The compiler takes some platform functions (sinl) for ones that never
    // write errno and would drop the restore as a store of the value already
    // there; the barrier keeps it.
    __asm__ __volatile__("" ::: "memory");
    errno = saved_;
  }
  errno_preserver(const errno_preserver&) = delete;
  errno_preserver& operator=(const errno_preserver&) = delete;

 private:
  int saved_;
};

// The platform's results are part of this library's: a call whose argument
// the compiler can see must still be made at run time, not folded to a
// correctly rounded constant that the platform need not give.  The empty asm
// hides the value (it stays on the x87 stack, at no cost).
inline long double at_run_time(long double x) {
  __asm__("" : "+t"(x));
  return x;
}

inline long double exp(long double x) {
  errno_preserver keep;
  return ::expl(at_run_time(x));
}
inline long double log(long double x) {
  errno_preserver keep;
  return ::logl(at_run_time(x));
}
inline long double pow(long double x, long double y) {
  errno_preserver keep;
  return ::powl(at_run_time(x), at_run_time(y));
}
inline long double sin(long double x) {
  errno_preserver keep;
  return ::sinl(at_run_time(x));
}
inline long double log1p(long double x) {
  errno_preserver keep;
  return ::log1pl(at_run_time(x));
}
namespace detail {

// The two fields of the format: the significand (bytes 0-7) and the sign and
// biased exponent (bytes 8-9).
struct fields {
  std::uint64_t sig;
  std::uint16_t se;
};
inline fields split(long double x) {
  fields f;
  std::memcpy(&f.sig, &x, 8);
  std::memcpy(&f.se, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return f;
}
// Both fields are written, so x needs no value first: a zero stored there
// would only be overwritten.
inline long double join(std::uint64_t sig, std::uint16_t se) {
  long double x;
  std::memcpy(&x, &sig, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &se, 2);
  return x;
}
// A normal value: exponent field neither 0 nor all ones, integer bit set.
inline bool is_normal_encoding(const fields& f) {
  unsigned be = f.se & 0x7fffu;
  return be != 0 && be != 0x7fffu && (f.sig >> 63) != 0;
}
// A subnormal value: exponent field 0, integer bit clear, significand not
// zero.  (A set integer bit there is a pseudo-denormal, left to the platform.)
inline bool is_subnormal_encoding(const fields& f) {
  return (f.se & 0x7fffu) == 0 && f.sig != 0 && (f.sig >> 63) == 0;
}
// 2^n for -1022 <= n <= 1022, built as a double: one 8-byte store and load,
// which the processor forwards, where a value built from its two fields
// waits for both stores to retire.
inline long double power_of_two(int n) {
  std::uint64_t b = static_cast<std::uint64_t>(n + 1023) << 52;
  double d;
  std::memcpy(&d, &b, 8);
  return d;
}

}  // namespace detail

// frexp and ldexp are exact.  For a normal value whose result is normal they
// only move the exponent, which is what the platform does too, without the
// call: frexp by editing the exponent field, ldexp by a multiplication with
// a power of two where one fits a double and by editing the field
// otherwise.  frexp of a subnormal only shifts its leading one up to the
// integer bit.  Zeros, infinities, NaNs, the other encodings and ldexp
// results outside the normal range go to the platform.
inline long double frexp(long double x, int* e) {
  detail::fields f = detail::split(x);
  if (detail::is_normal_encoding(f)) {
    *e = static_cast<int>(f.se & 0x7fffu) - 0x3ffe;
    return detail::join(f.sig, static_cast<std::uint16_t>((f.se & 0x8000u) | 0x3ffeu));
  }
  if (detail::is_subnormal_encoding(f)) {
    // x = sig 2^-16445, and sig has lz leading zeros out of 64.
    int lz = __builtin_clzll(f.sig);
    *e = -16381 - lz;
    return detail::join(f.sig << lz, static_cast<std::uint16_t>((f.se & 0x8000u) | 0x3ffeu));
  }
  errno_preserver keep;
  return ::frexpl(x, e);
}
inline long double ldexp(long double x, int e) {
  // x 2^e by one multiplication, kept when the product lies strictly
  // inside the normal range: rounding never carries a value across min or
  // max, so the exact product is normal too and the multiplication, under
  // the processor's 64-bit precision, lost nothing.  NaNs, infinities,
  // zeros and the encodings the processor rejects all fail the test; the
  // bit path below takes the larger shifts, the platform the rest.
  if (e >= -1022 && e <= 1022) {
    long double p = x * detail::power_of_two(e);
    long double a = std::fabs(p);
    if (a > std::numeric_limits<long double>::min() && a < std::numeric_limits<long double>::max())
      return p;
  }
  detail::fields f = detail::split(x);
  if (detail::is_normal_encoding(f)) {
    long be = static_cast<long>(f.se & 0x7fffu) + e;
    if (be >= 1 && be <= 0x7ffe)
      return detail::join(f.sig, static_cast<std::uint16_t>((f.se & 0x8000u) | be));
  }
  errno_preserver keep;
  return ::ldexpl(x, e);
}
// Correctly rounded square root (the processor's fsqrt); the library only
// asks for it at non-negative arguments and NaN.
inline long double sqrt(long double x) {
  errno_preserver keep;
  return ::sqrtl(x);
}
inline int fpclassify(long double x) { return std::fpclassify(x); }

// Exact floor and ceil.  Below 2^63 in magnitude, adding and removing 2^63
// rounds x to the nearest integer (the spacing there is exactly 1); one
// comparison then moves it to the right side.  Larger values, zeros, NaNs and
// infinities are already integral and come back unchanged.
inline long double nearest_integer_below_2_63(long double x) {
  constexpr long double two63 = 0x1p63L;
  return x > 0 ? (x + two63) - two63 : (x - two63) + two63;
}

inline long double floor(long double x) {
  if (!(std::fabs(x) < 0x1p63L) || x == 0) return x;
  long double r = nearest_integer_below_2_63(x);
  if (r > x) r -= 1;
  // Zero only for 0 < x < 1, where floorl gives +0; rounding downward makes
  // the difference above an exact -0.
  if (r == 0) return 0.0L;
  return r;
}

inline long double ceil(long double x) {
  if (!(std::fabs(x) < 0x1p63L) || x == 0) return x;
  long double r = nearest_integer_below_2_63(x);
  if (r < x) r += 1;
  if (r == 0) return -0.0L;  // -1 < x < 0 rounds up to -0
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

}  // namespace platform
}  // namespace math
}  // namespace kepra

#endif
