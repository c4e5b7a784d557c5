// SPDX-License-Identifier: MIT
// Rounding to the nearest integer, halfway cases away from zero, in long
// double (round) and as a conversion to long and long long (lround,
// llround).
//
// Method: |v| < 0.5 gives +0, whatever v's sign.  For 0.5 <= |v| < 2^63 the
// result is decided from the bits: the significand is shifted down to its
// integer part and the first fraction bit, the halving bit, is added to it.
// That is the definition's ceil-and-step-back (step back when the overshoot
// r - v exceeds half), without its arithmetic, which a reduced x87
// precision rounds (at 53 bits 1.5 - 2^-63 would round to 2).  At
// |v| >= 2^63 every value is an integer and comes back unchanged.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_ROUND_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_ROUND_HPP

#include <cstdint>
#include <limits>

#include "kepra/math/policies/error_handling.hpp"
#include "kepra/math/special_functions/fpclassify.hpp"
#include "kepra/math/special_functions/trunc.hpp"
#include "kepra/math/tools/config.hpp"
#include "kepra/math/tools/platform.hpp"

namespace kepra {
namespace math {
namespace detail {

// Floating-point variant.  A non-finite argument is a rounding error with a
// long double target: +-max_value comes back, never an infinity.
template <class T, class Policy>
inline T round(const T& v, const Policy& pol) {
  platform::detail::fields f = platform::detail::split(v);
  if (KEPRA_MATH_LIKELY(platform::detail::rounds_to_at_most_2_63(f))) {
    std::uint64_t m = platform::detail::rounded_magnitude(f);
    if (m >> 63) return platform::detail::sign_bit(f) ? -0x1p63L : 0x1p63L;
    return static_cast<T>(platform::detail::with_sign(m, f));  // fild: exact
  }
  if (!platform::detail::is_finite_encoding(f))
    return policies::raise_rounding_error("kepra::math::round<%1%>(%1%)", nullptr, v, v, pol);
  if (platform::detail::biased_exponent(f) < platform::detail::exponent_bias - 1)
    return T(0);  // |v| < 0.5: +0 also for -0 and -0.5 < v < 0
  return v;       // |v| >= 2^63
}

// round(v) by the floating-point variant, converted to R with the range
// test.  Out of line, so that the bit path below needs no stack frame.
template <class R, class T, class Policy>
KEPRA_MATH_COLD R round_to_integer_general(T v, const char* function,
                                                           const Policy& pol) {
  return integer_from_integral<R>(kepra::math::detail::round(v, pol), v, function, pol);
}

// round(v) converted to R.  Where R holds every rounded value below 2^63 in
// magnitude (64-bit long and long long), the integer comes from the bits
// alone; 2^63 itself, non-finite values and the rest take the general path.
template <class R, class T, class Policy>
inline R round_to_integer(const T& v, const char* function, const Policy& pol) {
  if constexpr (std::numeric_limits<R>::digits >= 63) {
    platform::detail::fields f = platform::detail::split(v);
    if (KEPRA_MATH_LIKELY(platform::detail::rounds_to_at_most_2_63(f))) {
      std::uint64_t m = platform::detail::rounded_magnitude(f);
      if (KEPRA_MATH_LIKELY(!(m >> 63))) return static_cast<R>(platform::detail::with_sign(m, f));
    } else if (platform::detail::is_finite_encoding(f) &&
               platform::detail::biased_exponent(f) < platform::detail::exponent_bias - 1) {
      return 0;  // |v| < 0.5
    }
  }
  return round_to_integer_general<R>(v, function, pol);
}

}  // namespace detail

template <class T, class Policy>
inline T round(const T& v, const Policy& pol) {
  return detail::round(v, pol);
}

// A non-finite v is reported twice: by round, and again by the range test,
// since +-max_value is outside every integer range.
template <class T, class Policy>
inline long lround(const T& v, const Policy& pol) {
  return detail::round_to_integer<long>(v, "kepra::math::lround<%1%>(%1%)", pol);
}

template <class T, class Policy>
inline long long llround(const T& v, const Policy& pol) {
  return detail::round_to_integer<long long>(v, "kepra::math::llround<%1%>(%1%)", pol);
}

}  // namespace math
}  // namespace kepra

#endif
