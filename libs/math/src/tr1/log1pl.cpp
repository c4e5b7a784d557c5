// SPDX-License-Identifier: MIT
// kepra_log1pl: ln(1 + x).
#include "c_policy.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_log1pl(long double x) {
  return kepra::math::c_policies::log1p<long double>(x);
}
