// SPDX-License-Identifier: MIT
// Checks the branch taken on each side of a threshold.  A wrong branch is
// often still accurate, so accuracy sweeps do not see a moved threshold;
// comparing bit for bit with the formula of each side does, wherever the two
// formulas round differently.
#ifndef KEPRA_TESTS_SUPPORT_THRESHOLD_WALK_HPP
#define KEPRA_TESTS_SUPPORT_THRESHOLD_WALK_HPP

#include <gtest/gtest.h>

#include <cmath>

#include "test_support.hpp"

namespace kepra_test {

// `first_above` must take the formula `above`, the value before it `below`.
// Each side is checked at the n representable values next to the threshold,
// then at distances of 2^k of its spacing for k up to 24, since two accurate
// formulas often agree for long runs of neighbours.  f must leave errno
// untouched at every point.  Each side also needs some point where the two
// formulas differ, or the check could not see a threshold moved onto it.
template <class F, class Below, class Above>
void check_threshold(F f, long double first_above, Below below, Above above, int n = 40) {
  for (bool up : {false, true}) {
    long double base = up ? first_above : nextafterl(first_above, -ld_inf());
    long double spacing = std::fabs(nextafterl(base, up ? ld_inf() : -ld_inf()) - base);
    long double dir = up ? 1.0L : -1.0L;
    int telling = 0;
    auto check = [&](long double x) {
      long double want = up ? above(x) : below(x);
      if (!same_bits(want, up ? below(x) : above(x))) ++telling;
      SCOPED_TRACE(describe(x));
      KEPRA_EXPECT_CALL(observe(f, x), want, errno_sentinel);
    };
    for (int k = 0; k < n; ++k) check(base + dir * k * spacing);
    for (long double d = 64; d <= 0x1p24L; d *= 2) check(base + dir * d * spacing);
    EXPECT_GT(telling, 0) << "the two formulas agree on every point " << (up ? "from " : "below ")
                          << describe(first_above);
  }
}

}  // namespace kepra_test

#endif
