// SPDX-License-Identifier: MIT
// kepra_hypotl: sqrt(x^2 + y^2) without overflow of the squares.
#include "c_policy.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_hypotl(long double x, long double y) {
  return kepra::math::c_policies::hypot<long double>(x, y);
}
