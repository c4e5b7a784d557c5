// SPDX-License-Identifier: MIT
// kepra_log1pl: ln(1 + x).
#include "c_policy.hpp"

// The arguments of magnitude 1 or more with the sign bit set (x <= -1 and
// the negative NaNs): the checks, and the platform for the rest.
extern "C" KEPRA_MATH_LOCAL long double kepra_log1pl_checked(long double x) {
  return kepra::math::c_policies::log1p<long double>(x);
}

// Every argument above -1 goes straight to the platform's log1pl: it sets
// errno only for x <= -1 (EDOM below -1, ERANGE at the pole), and above -1
// its result neither overflows nor, being x itself for tiny x, underflows,
// so it needs no errno saved around it.  Those are the arguments with the
// sign bit clear, and those with it set whose exponent field is below that
// of 1 (-1 < x <= -0, and encodings the processor rejects, which no
// comparison orders and the platform takes without a report).  The entry
// that tests the sign and exponent is the machine's.
extern "C" KEPRA_MATH_EXPORT KEPRA_MACHINE_LOG1PL_ENTRY_ATTRIBUTES long double kepra_log1pl(
    [[maybe_unused]] long double x) {
  KEPRA_MACHINE_LOG1PL_ENTRY(x, kepra_log1pl_checked);
}
