// SPDX-License-Identifier: MIT
// sqrt1pm1(x) = sqrt(1 + x) - 1, accurate near 0.
//
// Away from 0 (|x| > 0.75) the direct form loses nothing.  Nearer 0 the
// result is expm1(log1p(x) / 2): both steps keep full relative accuracy for
// small arguments, where sqrt(1 + x) - 1 would cancel.  A NaN takes the
// second form.  No result check of its own: expm1 applies one.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_SQRT1PM1_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_SQRT1PM1_HPP

#include <cmath>

#include "kepra/math/special_functions/expm1.hpp"
#include "kepra/math/special_functions/log1p.hpp"
#include "kepra/math/tools/platform.hpp"

namespace kepra {
namespace math {

template <class T, class Policy>
inline T sqrt1pm1(const T& x, const Policy& pol) {
  if (std::fabs(x) > 0.75L) return platform::sqrt(x + 1) - 1;
  return kepra::math::expm1(kepra::math::log1p(x, pol) / 2, pol);
}

namespace detail {

// The same for 2^-31.5 <= x < 0.25, asinh's small branch, without the
// checks: log1p(x) / 2 then lies in expm1's rational range, and every
// value on the way is positive and normal, so neither log1p's checks nor
// expm1's result check could report.  The platform's log1pl is called
// unguarded: the caller's errno save spans it.
template <class T>
inline T sqrt1pm1_small(const T& x) {
  return expm1_rational(platform::log1p_unguarded(x) / 2);
}

}  // namespace detail

}  // namespace math
}  // namespace kepra

#endif
