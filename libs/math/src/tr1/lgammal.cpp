// SPDX-License-Identifier: MIT
// kepra_lgammal: log|Gamma(x)|.
#include "c_policy.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_lgammal(long double x) {
  return kepra::math::c_policies::lgamma<long double>(x);
}
