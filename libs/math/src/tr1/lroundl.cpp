// SPDX-License-Identifier: MIT
// kepra_lroundl: x rounded to the nearest integer, halfway cases away from
// zero, as long.
#include "c_policy.hpp"

extern "C" KEPRA_MATH_EXPORT long kepra_lroundl(long double x) {
  return kepra::math::c_policies::lround<long double>(x);
}
