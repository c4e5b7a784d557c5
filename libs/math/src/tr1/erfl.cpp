// SPDX-License-Identifier: MIT
// kepra_erfl: the error function erf(x).
#include "c_policy.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_erfl(long double x) {
  return kepra::math::c_policies::erf<long double>(x);
}
