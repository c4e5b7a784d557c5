// SPDX-License-Identifier: MIT
// hypot(x, y) = sqrt(x^2 + y^2) without forming the squares.
//
// Method: with |x| >= |y| after ordering, x sqrt((y/x)^2 + 1); when
// y <= x 2^-63 the correction is below half an ulp of x and x is returned.
// An infinite argument gives +inf with an overflow report, before the NaN
// test, so it wins over a NaN in the other argument.  Finite arguments whose
// hypotenuse exceeds max_value also report the overflow.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_HYPOT_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_HYPOT_HPP

#include <cmath>
#include <limits>
#include <utility>

#include "kepra/math/policies/error_handling.hpp"
#include "kepra/math/tools/platform.hpp"
#include "kepra/math/tools/precision.hpp"

namespace kepra {
namespace math {
namespace detail {

template <class T, class Policy>
T hypot_imp(T x, T y, const Policy& pol) {
  const char* const function = "kepra::math::hypot<%1%>(%1%,%1%)";

  x = std::fabs(x);
  y = std::fabs(y);
  if (x == std::numeric_limits<T>::infinity() || y == std::numeric_limits<T>::infinity())
    return policies::raise_overflow_error<T>(function, nullptr, pol);

  // The larger first, as two selects; the compiler makes them one
  // exchange of the two x87 registers behind a branch.
  const bool swap = std::isgreater(y, x);
  const T hi = swap ? y : x;
  const T lo = swap ? x : y;
  x = hi;
  y = lo;
  // A NaN fails this test, quietly, and comes out of the formula below.
  if (std::islessequal(y, x * tools::epsilon<T>())) return x;

  T t = y / x;
  T h = x * platform::sqrt(t * t + 1);
  if (h == std::numeric_limits<T>::infinity())
    return policies::raise_overflow_error<T>(function, nullptr, pol);
  return h;
}

}  // namespace detail

// Returned unchecked: a subnormal hypotenuse needs no report, and the
// overflow is reported inside.
template <class T, class Policy>
inline T hypot(T x, T y, const Policy& pol) {
  return detail::hypot_imp(x, y, pol);
}

}  // namespace math
}  // namespace kepra

#endif
