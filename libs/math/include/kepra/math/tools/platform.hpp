// SPDX-License-Identifier: MIT
// The library's calls of the platform's math library, and its exact
// primitives.  What depends on the machine is behind kepra/machine.
//
// The platform's long double functions write errno on their own in places
// (expl on underflow to zero, ldexpl when the result is zero, logl(0)); this
// library's errno effects are only its own reports.  Every platform call goes
// through here and leaves errno as it found it.  floor, ceil and trunc are
// exact primitives of our own, and so are frexp and ldexp on the normal
// range (frexp on the subnormals too): the platform's out-of-line versions
// are slow.
//
// The caller owns the x87 control word and MXCSR, and may have reduced the
// precision or changed the rounding mode.  The exact primitives give the
// platform's result in every such state: they work on the bits, and the
// only x87 instructions they use on a value (loads, comparisons, fild and
// fistp of integers) are exact whatever the state.
#ifndef KEPRA_MATH_TOOLS_PLATFORM_HPP
#define KEPRA_MATH_TOOLS_PLATFORM_HPP

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "kepra/machine/machine.hpp"
#include "kepra/math/tools/config.hpp"
#include "kepra/math/tools/encoding.hpp"

namespace kepra {
namespace math {
namespace platform {

inline long double exp(long double x) {
  errno_preserver keep;
  return ::expl(at_run_time(x));
}
// For a caller whose own errno_preserver spans several calls, or is made
// before the argument is computed: made after, it would have the x87 values
// stored around its call and loaded again.
inline long double exp_unguarded(long double x) { return ::expl(at_run_time(x)); }
inline long double log_unguarded(long double x) { return ::logl(at_run_time(x)); }
inline long double log1p_unguarded(long double x) { return ::log1pl(at_run_time(x)); }
inline long double pow_unguarded(long double x, long double y) {
  return ::powl(at_run_time(x), at_run_time(y));
}
inline long double sqrt_unguarded(long double x) { return ::sqrtl(x); }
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

// The same calls on an argument passed on as it came: the platform gets the
// caller's bytes by two 8-byte moves.  By value the argument would be
// loaded onto the x87 stack and stored again with fstpt just before the
// callee loads it, which the processor cannot forward.  A value the
// compiler cannot see needs no at_run_time.
inline long double exp(const arg_copy& x) {
  errno_preserver keep;
  return ::expl(*x.address());
}
inline long double log1p(const arg_copy& x) {
  errno_preserver keep;
  return ::log1pl(*x.address());
}
// For a caller whose own errno_preserver spans several calls.
inline long double log1p_unguarded(const arg_copy& x) { return ::log1pl(*x.address()); }
inline long double log_unguarded(const arg_copy& x) { return ::logl(*x.address()); }
// The platform's logl rounds its argument to the caller's precision on the
// way in.  In a reduced precision, rounding to nearest or upward, an
// argument in the top binade can round past LDBL_MAX and raise FE_OVERFLOW,
// though its logarithm is finite and comes out the same.  For the
// arguments of that binade the call runs with the exceptions held, and the
// flags it raised but that one are raised again after.
inline long double log_unguarded_any_binade(const arg_copy& x) {
  if (KEPRA_MATH_LIKELY(x.biased_exponent() != 0x7ffe)) return ::logl(*x.address());
  std::fenv_t env;
  std::feholdexcept(&env);
  long double r = ::logl(*x.address());
  std::feclearexcept(FE_OVERFLOW);
  std::feupdateenv(&env);
  return r;
}
namespace detail {

// The format's fields, from the library's one reading of the encoding.
using encoding::fields;
using encoding::split;
using encoding::join;
using encoding::biased_exponent;
using encoding::sign_bit;
using encoding::integer_bit;
using encoding::exponent_bias;

// A normal value: exponent field neither 0 nor all ones, integer bit set.
inline bool is_normal_encoding(const fields& f) {
  unsigned be = biased_exponent(f);
  return be != 0 && be != encoding::top_exponent && integer_bit(f);
}
// What the processor takes for a finite value: zeros, subnormals and
// pseudo-denormals (exponent field 0) and the normal values.  Infinities,
// NaNs and the encodings it rejects (integer bit clear above the zero
// exponent) are not.
inline bool is_finite_encoding(const fields& f) {
  return biased_exponent(f) == 0 || is_normal_encoding(f);
}
// 1 <= |x| < 2^63, normal: the integer part of |x| is the significand
// shifted right by fraction_bits, 1 to 63, and fits a long long.
inline bool has_integer_part_below_2_63(const fields& f) {
  return biased_exponent(f) - exponent_bias < 63u && integer_bit(f);
}
inline int fraction_bits(const fields& f) {
  return static_cast<int>(exponent_bias + 63 - biased_exponent(f));
}
// 0 < |x| < 1: a subnormal, pseudo-denormal or normal value below 1.
inline bool is_nonzero_below_one(const fields& f) {
  unsigned be = biased_exponent(f);
  return be < exponent_bias && (be == 0 ? f.sig != 0 : integer_bit(f));
}
// 0.5 <= |x| < 2^63, normal: |x| rounded to the nearest integer, halfway
// cases away from zero, is at most 2^63.
inline bool rounds_to_at_most_2_63(const fields& f) {
  return biased_exponent(f) - (exponent_bias - 1) < 64u && integer_bit(f);
}
inline std::uint64_t rounded_magnitude(const fields& f) {
  // The significand down to one fraction bit, the halving bit, which
  // rounds up when set.
  std::uint64_t t = f.sig >> (fraction_bits(f) - 1);
  return (t >> 1) + (t & 1);
}
// m with the sign of x, m <= 2^63, in two's complement without a branch on
// the sign: -2^63 fits, and +2^63 is never asked for.
inline long long with_sign(std::uint64_t m, const fields& f) {
  std::uint64_t s = 0 - static_cast<std::uint64_t>(sign_bit(f));
  return static_cast<long long>((m ^ s) - s);
}
// A subnormal value: exponent field 0, integer bit clear, significand not
// zero.  (A set integer bit there is a pseudo-denormal.)
inline bool is_subnormal_encoding(const fields& f) {
  return biased_exponent(f) == 0 && f.sig != 0 && !integer_bit(f);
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
// integer bit, and so does that of a pseudo-denormal: the platform's
// frexpl scales those by 2^65 first, which a reduced precision rounds.
// Zeros, infinities, NaNs, the other encodings and ldexp results outside the
// normal range go to the platform.
inline long double frexp(long double x, int* e) {
  detail::fields f = detail::split(x);
  if (detail::is_normal_encoding(f)) {
    *e = static_cast<int>(detail::biased_exponent(f)) - 0x3ffe;
    return detail::join(f.sig, static_cast<std::uint16_t>((f.se & encoding::sign_mask) | 0x3ffeu));
  }
  if (detail::biased_exponent(f) == 0 && f.sig != 0) {
    // x = sig 2^-16445, and sig has lz leading zeros out of 64 (none for a
    // pseudo-denormal, which the processor reads the same way).
    int lz = leading_zeros(f.sig);
    *e = -16381 - lz;
    return detail::join(f.sig << lz,
                        static_cast<std::uint16_t>((f.se & encoding::sign_mask) | 0x3ffeu));
  }
  errno_preserver keep;
  return ::frexpl(x, e);
}
inline long double ldexp(long double x, int e) {
  // x 2^e by one multiplication, kept when the product lies strictly
  // inside the normal range (rounding never carries a value across min or
  // max, so the exact product is normal too) and scales back to x: then it
  // lost nothing, which at 64-bit precision always holds, and in a reduced
  // precision holds when x has no more bits than it keeps.  Multiplying back
  // costs less than reading the control word.  NaNs, infinities, zeros and
  // the encodings the processor rejects all fail the test; the bit path
  // below takes the larger shifts and the rounded products, the platform
  // the rest.
  if (e >= -1022 && e <= 1022) {
    long double p = x * detail::power_of_two(e);
    long double a = std::fabs(p);
    if (a > std::numeric_limits<long double>::min() && a < std::numeric_limits<long double>::max() &&
        p * detail::power_of_two(-e) == x)
      return p;
  }
  detail::fields f = detail::split(x);
  if (detail::is_normal_encoding(f)) {
    long be = static_cast<long>(detail::biased_exponent(f)) + e;
    if (be >= 1 && be <= 0x7ffe)
      return detail::join(f.sig, static_cast<std::uint16_t>((f.se & encoding::sign_mask) | be));
  }
  errno_preserver keep;
  return ::ldexpl(x, e);
}
// Exact floor, ceil and trunc, from the bits.  For 1 <= |x| < 2^63 the
// integer part m of |x| and m + 1 fit a long long and come back through
// fild, exact in every state.  0 < |x| < 1 gives 0 or 1 with the sign of x,
// the zeros as floorl and ceill give them (floor(0.3) = +0, ceil(-0.3) =
// -0).  Larger values, zeros, NaNs, infinities and the encodings the
// processor rejects come back unchanged.
inline long double floor(long double x) {
  detail::fields f = detail::split(x);
  if (detail::has_integer_part_below_2_63(f)) {
    int n = detail::fraction_bits(f);
    std::uint64_t up = (f.sig << (64 - n)) != 0;  // a fraction: one more below zero
    return static_cast<long double>(
        detail::with_sign((f.sig >> n) + (up & detail::sign_bit(f)), f));
  }
  if (detail::is_nonzero_below_one(f)) return detail::sign_bit(f) ? -1.0L : 0.0L;
  return x;
}

// -floor(-x), so that the integer is never +2^63.
inline long double ceil(long double x) {
  detail::fields f = detail::split(x);
  if (detail::has_integer_part_below_2_63(f)) {
    int n = detail::fraction_bits(f);
    std::uint64_t up = (f.sig << (64 - n)) != 0;
    detail::fields minus_x = {f.sig, encoding::negated(f.se)};
    return -static_cast<long double>(
        detail::with_sign((f.sig >> n) + (up & detail::sign_bit(minus_x)), minus_x));
  }
  if (detail::is_nonzero_below_one(f)) return detail::sign_bit(f) ? -0.0L : 1.0L;
  return x;
}

// Truncation toward zero: floor for x >= 0 and ceil below, in one step and
// without a branch on the sign.  -1 < x < 0 gives -0, 0 <= x < 1 gives +0.
inline long double trunc(long double x) {
  detail::fields f = detail::split(x);
  if (KEPRA_MATH_LIKELY(detail::has_integer_part_below_2_63(f)))
    return static_cast<long double>(detail::with_sign(f.sig >> detail::fraction_bits(f), f));
  if (detail::is_nonzero_below_one(f)) return detail::sign_bit(f) ? -0.0L : 0.0L;
  return x;
}

}  // namespace platform
}  // namespace math
}  // namespace kepra

#endif
