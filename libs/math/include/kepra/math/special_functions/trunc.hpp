// SPDX-License-Identifier: MIT
// Truncation toward zero, in long double and as a conversion to int.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_TRUNC_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_TRUNC_HPP

#include <limits>

#include "kepra/math/policies/error_handling.hpp"
#include "kepra/math/special_functions/fpclassify.hpp"
#include "kepra/math/tools/config.hpp"
#include "kepra/math/tools/platform.hpp"

namespace kepra {
namespace math {
namespace detail {

// Floating-point variant.  A non-finite argument is a rounding error with a
// long double target: +-max_value comes back, never an infinity.  Otherwise
// floor for v >= 0 (which holds for -0, returned as -0) and ceil below
// (-1 < v < 0 gives -0): the platform layer's trunc, exact in every x87
// precision and rounding mode.
template <class T, class Policy>
inline T trunc(const T& v, const Policy& pol) {
  // 1 <= |v| < 2^63, the common case, is finite: tested first.
  platform::detail::fields f = platform::detail::split(v);
  if (KEPRA_MATH_UNLIKELY(!platform::detail::has_integer_part_below_2_63(f)) &&
      !platform::detail::is_finite_encoding(f))
    return policies::raise_rounding_error("kepra::math::trunc<%1%>(%1%)", nullptr, v, v, pol);
  return platform::trunc(v);
}

// An integral value r, rounded from v, converted to the integer type R.  The
// bounds come from R's limits; both convert exactly to T (64-bit
// significand) and both are accepted.  Outside them the report carries v,
// so the substitute takes v's sign (a NaN gets R's lowest value).  Inside
// them r fits R, and R fits long long, so the conversion is exact.
template <class R, class T, class Policy>
inline R integer_from_integral(const T& r, const T& v, const char* function,
                               const Policy& pol) {
  static_assert(sizeof(R) <= sizeof(long long), "R must fit long long");
  if (r > static_cast<T>((std::numeric_limits<R>::max)()) ||
      r < static_cast<T>((std::numeric_limits<R>::min)()))
    return policies::raise_rounding_error(function, nullptr, v, R(0), pol);
  return static_cast<R>(platform::integral_to_llong(r));
}

}  // namespace detail

template <class T, class Policy>
inline T trunc(const T& v, const Policy& pol) {
  return detail::trunc(v, pol);
}

// The truncated value converted to int.  A non-finite v is reported twice:
// by trunc, and again here since +-max_value is outside the int range.
template <class T, class Policy>
inline int itrunc(const T& v, const Policy& pol) {
  return detail::integer_from_integral<int>(kepra::math::trunc(v, pol), v,
                                            "kepra::math::itrunc<%1%>(%1%)", pol);
}

}  // namespace math
}  // namespace kepra

#endif
