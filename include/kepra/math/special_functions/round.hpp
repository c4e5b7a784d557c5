// SPDX-License-Identifier: MIT
// Rounding to the nearest integer, halfway cases away from zero, in long
// double (round) and as a conversion to long and long long (lround,
// llround).
//
// Method: |v| < 0.5 gives +0, whatever v's sign.  Otherwise v is taken to
// the integer on its far side from zero (ceil above zero, floor below) and
// brought back by one when that overshoots by more than half.  The
// difference r - v is exact: r and v are within 1 of each other and of the
// same magnitude.  At |v| >= 2^63 every value is an integer and comes back
// unchanged.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_ROUND_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_ROUND_HPP

#include "kepra/math/policies/error_handling.hpp"
#include "kepra/math/special_functions/fpclassify.hpp"
#include "kepra/math/special_functions/trunc.hpp"
#include "kepra/math/tools/platform.hpp"

namespace kepra {
namespace math {
namespace detail {

// Floating-point variant.  A non-finite argument is a rounding error with a
// long double target: +-max_value comes back, never an infinity.
template <class T, class Policy>
inline T round(const T& v, const Policy& pol) {
  if (!(kepra::math::isfinite)(v))
    return policies::raise_rounding_error("kepra::math::round<%1%>(%1%)", nullptr, v, v, pol);
  if (v > -0.5 && v < 0.5) return T(0);  // +0 also for -0 and -0.5 < v < 0
  if (v > 0) {
    T r = platform::ceil(v);
    if (r - v > 0.5) r -= 1;
    return r;
  }
  T r = platform::floor(v);
  if (v - r > 0.5) r += 1;
  return r;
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
  return detail::integer_from_integral<long>(kepra::math::round(v, pol), v,
                                             "kepra::math::lround<%1%>(%1%)", pol);
}

template <class T, class Policy>
inline long long llround(const T& v, const Policy& pol) {
  return detail::integer_from_integral<long long>(kepra::math::round(v, pol), v,
                                                  "kepra::math::llround<%1%>(%1%)", pol);
}

}  // namespace math
}  // namespace kepra

#endif
