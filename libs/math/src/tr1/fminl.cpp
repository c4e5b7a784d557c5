// SPDX-License-Identifier: MIT
// kepra_fminl: the smaller of x and y, a NaN argument passed over.
//
// NaNs are tested first, x before y, so two NaNs give y.  When x == y (also
// -0 against +0) the comparison is false and x comes back.  No policy:
// errno is never touched.
#include <cmath>

#include "c_policy.hpp"
#include "kepra/math/special_functions/fpclassify.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_fminl(long double x, long double y) {
  // The same choices as conditional moves: the NaN tests are applied last
  // to first, so x NaN gives y (two NaNs too), y NaN gives x.  Every
  // comparison is a quiet one, so a quiet NaN raises no invalid flag.
  long double r = std::isless(y, x) ? y : x;
  r = (kepra::math::isnan)(y) ? x : r;
  r = (kepra::math::isnan)(x) ? y : r;
  return r;
}
