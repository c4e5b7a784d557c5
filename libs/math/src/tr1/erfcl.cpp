// SPDX-License-Identifier: MIT
// kepra_erfcl: the complementary error function erfc(x) = 1 - erf(x).
#include "c_policy.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_erfcl(long double x) {
  return kepra::math::c_policies::erfc<long double>(x);
}
