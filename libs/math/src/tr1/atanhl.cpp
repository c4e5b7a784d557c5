// SPDX-License-Identifier: MIT
// kepra_atanhl: inverse hyperbolic tangent.
#include "c_policy.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_atanhl(long double x) {
  return kepra::math::c_policies::atanh<long double>(x);
}
