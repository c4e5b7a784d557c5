// SPDX-License-Identifier: MIT
// kepra_fmaxl: the larger of x and y, a NaN argument passed over.
//
// NaNs are tested first, x before y, so two NaNs give y.  When x == y (also
// -0 against +0) the comparison is false and x comes back.  No policy:
// errno is never touched.
#include <cmath>

#include "c_policy.hpp"
#include "kepra/math/special_functions/fpclassify.hpp"
#include "kepra/math/tools/config.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_fmaxl(long double x, long double y) {
  // One quiet comparison decides the ordered case, as a conditional
  // move; a NaN (x NaN gives y, two NaNs too; y NaN gives x) takes the
  // rare branch.  Asked as isunordered(y, x), the comparison is the one
  // the conditional move needs, and the compiler makes it only once.
  if (KEPRA_MATH_UNLIKELY(std::isunordered(y, x))) return (kepra::math::isnan)(x) ? y : x;
  return std::isless(x, y) ? y : x;
}
