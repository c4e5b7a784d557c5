// SPDX-License-Identifier: MIT
// kepra_acoshl: inverse hyperbolic cosine.
#include "c_policy.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_acoshl(long double x) {
  return kepra::math::c_policies::acosh<long double>(x);
}
