// SPDX-License-Identifier: MIT
// kepra_cbrtl: real cube root.
#include "c_policy.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_cbrtl(long double x) {
  return kepra::math::c_policies::cbrt<long double>(x);
}
