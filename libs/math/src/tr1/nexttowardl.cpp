// SPDX-License-Identifier: MIT
// kepra_nexttowardl: with a long double direction this is nextafter, through
// the same wrapper.
#include "c_policy.hpp"

extern "C" KEPRA_MATH_EXPORT long double kepra_nexttowardl(long double x, long double y) {
  return kepra::math::c_policies::nextafter<long double>(x, y);
}
