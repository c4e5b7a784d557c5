// SPDX-License-Identifier: MIT
// kepra_llroundl: x rounded to the nearest integer, halfway cases away from
// zero, as long long.
#include "c_policy.hpp"

extern "C" KEPRA_MATH_EXPORT long long kepra_llroundl(long double x) {
  return kepra::math::c_policies::llround<long double>(x);
}
