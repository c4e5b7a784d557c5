// SPDX-License-Identifier: MIT
// kepra_fminl: the smaller of x and y, a NaN argument passed over.
//
// NaNs are tested first, x before y, so two NaNs give y.  When x == y (also
// -0 against +0) the comparison is false and x comes back.  No policy:
// errno is never touched.
#include "c_policy.hpp"
#include "kepra/math/special_functions/fpclassify.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_fminl(long double x, long double y) {
  if ((kepra::math::isnan)(x)) return y;
  if ((kepra::math::isnan)(y)) return x;
  return y < x ? y : x;
}
