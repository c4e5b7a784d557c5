// SPDX-License-Identifier: MIT
// kepra_fmaxl and kepra_fminl: the larger or smaller argument, NaNs passed
// over in either position (two NaNs give the second), x returned when the
// two compare equal (signed zeros), errno never touched.
#include <gtest/gtest.h>

#include "kepra/math_c99l.h"
#include "test_support.hpp"

using namespace kepra_test;

namespace {

const long double nan_a = from_bits(0x7FFF, 0xC000000000000AAA);
const long double nan_b = from_bits(0xFFFF, 0xC000000000000BBB);

struct ordered_case {
  long double x, y, want;
};

template <std::size_t N>
void check(long double (*f)(long double, long double), const ordered_case (&cases)[N]) {
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.x) + ", " + describe(c.y));
    auto r = observe(f, c.x, c.y);
    EXPECT_TRUE(same_bits(r.value, c.want)) << describe(r.value);  // NaN payloads too
    EXPECT_EQ(r.err, errno_sentinel);
  }
}

TEST(Fmax, Cases) {
  const ordered_case cases[] = {
      {nan_a, 2.0L, 2.0L},
      {2.0L, nan_a, 2.0L},
      {nan_a, -ld_inf(), -ld_inf()},
      {nan_a, nan_b, nan_b},
      {nan_b, nan_a, nan_a},
      {-0.0L, 0.0L, -0.0L},
      {0.0L, -0.0L, 0.0L},
      {1.0L, 2.0L, 2.0L},
      {2.0L, 1.0L, 2.0L},
      {-ld_inf(), -ld_max(), -ld_max()},
      {ld_inf(), ld_max(), ld_inf()},
      {-ld_denorm_min(), -0.0L, -0.0L},
      {ld_denorm_min(), 0.0L, ld_denorm_min()},
  };
  check(kepra_fmaxl, cases);
}

TEST(Fmin, Cases) {
  const ordered_case cases[] = {
      {nan_a, 2.0L, 2.0L},
      {2.0L, nan_a, 2.0L},
      {ld_inf(), nan_a, ld_inf()},
      {nan_a, nan_b, nan_b},
      {nan_b, nan_a, nan_a},
      {-0.0L, 0.0L, -0.0L},
      {0.0L, -0.0L, 0.0L},
      {-ld_inf(), 5.0L, -ld_inf()},
      {5.0L, -ld_inf(), -ld_inf()},
      {1.0L, 2.0L, 1.0L},
      {ld_inf(), ld_max(), ld_max()},
      {ld_denorm_min(), 0.0L, 0.0L},
      {-ld_denorm_min(), -0.0L, -ld_denorm_min()},
  };
  check(kepra_fminl, cases);
}

}  // namespace
