// SPDX-License-Identifier: MIT
// kepra_truncl: x truncated toward zero.
#include "c_policy.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_truncl(long double x) {
  return kepra::math::c_policies::trunc<long double>(x);
}
