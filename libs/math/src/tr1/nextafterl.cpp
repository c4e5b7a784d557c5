// SPDX-License-Identifier: MIT
// kepra_nextafterl: the next representable value from x toward y.
#include "c_policy.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_nextafterl(long double x, long double y) {
  return kepra::math::c_policies::nextafter<long double>(x, y);
}
