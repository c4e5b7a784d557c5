// SPDX-License-Identifier: MIT
// kepra_fminl: the smaller of x and y, a NaN argument passed over.
//
// NaNs are tested first, x before y, so two NaNs give y.  When x == y (also
// -0 against +0) the comparison is false and x comes back.  No policy:
// errno is never touched.
#include <cmath>

#include "c_policy.hpp"
#include "kepra/math/special_functions/fpclassify.hpp"
#include "kepra/math/tools/config.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_fminl(long double x, long double y) {
  // One quiet comparison decides the ordered case, as a conditional
  // move; a NaN (x NaN gives y, two NaNs too; y NaN gives x) takes the
  // rare branch.
  if (KEPRA_MATH_UNLIKELY(std::isunordered(x, y))) return (kepra::math::isnan)(x) ? y : x;
  return std::isless(y, x) ? y : x;
}
