// SPDX-License-Identifier: MIT
// kepra_expm1l: e^x - 1.
#include "c_policy.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_expm1l(long double x) {
  return kepra::math::c_policies::expm1<long double>(x);
}
