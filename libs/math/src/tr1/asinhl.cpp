// SPDX-License-Identifier: MIT
// kepra_asinhl: inverse hyperbolic sine.
#include "c_policy.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_asinhl(long double x) {
  return kepra::math::c_policies::asinh<long double>(x);
}
