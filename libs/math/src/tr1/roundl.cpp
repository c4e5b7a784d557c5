// SPDX-License-Identifier: MIT
// kepra_roundl: x rounded to the nearest integer, halfway cases away from zero.
#include "c_policy.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_roundl(long double x) {
  return kepra::math::c_policies::round<long double>(x);
}
