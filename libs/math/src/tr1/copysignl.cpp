// SPDX-License-Identifier: MIT
// kepra_copysignl: x with the sign bit of y.  Bit editing only, no policy:
// errno is never touched.
#include "c_policy.hpp"
#include "kepra/math/special_functions/sign.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_copysignl(long double x, long double y) {
  return kepra::math::copysign(x, y);
}
