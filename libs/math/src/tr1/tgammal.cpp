// SPDX-License-Identifier: MIT
// kepra_tgammal: Gamma(x).
#include "c_policy.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_tgammal(long double x) {
  return kepra::math::c_policies::tgamma<long double>(x);
}
