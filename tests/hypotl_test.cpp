// SPDX-License-Identifier: MIT
// kepra_hypotl: the special values, the overflow reports (infinite
// arguments and an overflowing result of finite ones), the formula bit for
// bit, and accuracy against MPFR.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "kepra/math_c99l.h"
#if KEPRA_TEST_HAVE_MPFR
#include "mpfr_reference.hpp"
#endif
#include "sampler.hpp"
#include "test_support.hpp"

using namespace kepra_test;

namespace {

auto hypot_ = [](long double x, long double y) { return kepra_hypotl(x, y); };

// x sqrt((y/x)^2 + 1) on the ordered magnitudes, or x when y <= x 2^-63.
long double hypot_formula(long double x, long double y) {
  x = std::fabs(x);
  y = std::fabs(y);
  if (y > x) std::swap(x, y);
  if (y <= x * 0x1p-63L) return x;
  long double t = y / x;
  return x * sqrtl(t * t + 1);
}

TEST(Hypot, SpecialValues) {
  const long double dmin = ld_denorm_min();
  struct {
    long double x, y, want;
    int err;
  } cases[] = {
      {3.0L, 4.0L, 5.0L, errno_sentinel},
      {-3.0L, 4.0L, 5.0L, errno_sentinel},
      {4.0L, -3.0L, 5.0L, errno_sentinel},
      {0.0L, -0.0L, 0.0L, errno_sentinel},
      {-0.0L, -0.0L, 0.0L, errno_sentinel},
      {-2.5L, 0.0L, 2.5L, errno_sentinel},
      // The smaller at or below x 2^-63 leaves x as it is.
      {1.0L, 0x1p-63L, 1.0L, errno_sentinel},
      {1.0L, 0x1p-64L, 1.0L, errno_sentinel},
      {0x1p-63L, 1.0L, 1.0L, errno_sentinel},
      {-0x1p-63L, -1.0L, 1.0L, errno_sentinel},
      // An infinite argument wins over a NaN.
      {ld_inf(), ld_nan(), ld_inf(), ERANGE},
      {ld_nan(), -ld_inf(), ld_inf(), ERANGE},
      {-ld_inf(), 1.0L, ld_inf(), ERANGE},
      {0.0L, ld_inf(), ld_inf(), ERANGE},
      {ld_nan(), 1.0L, ld_nan(), errno_sentinel},
      {1.0L, ld_nan(), ld_nan(), errno_sentinel},
      {ld_nan(), ld_nan(), ld_nan(), errno_sentinel},
      {ld_nan(), 0.0L, ld_nan(), errno_sentinel},
      // Finite arguments with an overflowing result report it.
      {ld_max(), ld_max(), ld_inf(), ERANGE},
      {-ld_max(), ld_max(), ld_inf(), ERANGE},
      {ld_max(), 0.0L, ld_max(), errno_sentinel},
      {ld_max(), 1.0L, ld_max(), errno_sentinel},
      // Subnormal results come back without a report: 3-4-5 in units of the
      // smallest subnormal is exact.
      {3 * dmin, 4 * dmin, 5 * dmin, errno_sentinel},
      {dmin, 0.0L, dmin, errno_sentinel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.x) + ", " + describe(c.y));
    KEPRA_EXPECT_CALL(observe(hypot_, c.x, c.y), c.want, c.err);
  }
}

TEST(Hypot, OverflowOfFiniteArgumentsAtItsThreshold) {
  // hypot(x, x) = x sqrt(2) overflows for x from about max/sqrt(2) up; the
  // points around that edge give +inf with ERANGE exactly where the formula
  // overflows, and a finite value without a report below it.
  const long double edge = ld_max() / sqrtl(2.0L);
  int finite = 0, overflowed = 0;
  for (bool up : {false, true}) {
    long double x = edge;
    for (int k = 0; k < 40; ++k) {
      long double want = hypot_formula(x, x);
      bool over = std::isinf(want);
      (over ? overflowed : finite)++;
      SCOPED_TRACE(describe(x));
      KEPRA_EXPECT_CALL(observe(hypot_, x, x), want, over ? ERANGE : errno_sentinel);
      x = nextafterl(x, up ? ld_inf() : 0.0L);
    }
  }
  EXPECT_GT(finite, 0);
  EXPECT_GT(overflowed, 0);
}

TEST(Hypot, FollowsTheFormulaBitForBit) {
  sampler s(23);
  int mismatches = 0;
  long double bad_x = 0, bad_y = 0;
  for (int i = 0; i < 20000; ++i) {
    long double x = s.log_uniform(0x1p-16000L, 0x1p16000L);
    long double y = x * s.log_uniform(0x1p-70L, 1.0L);
    if (i % 2) std::swap(x, y);
    if (i % 3 == 1) x = -x;
    if (!same_bits(kepra_hypotl(x, y), hypot_formula(x, y)) && mismatches++ == 0) {
      bad_x = x;
      bad_y = y;
    }
  }
  EXPECT_EQ(mismatches, 0) << "first at " << describe(bad_x) << ", " << describe(bad_y);
}

#if KEPRA_TEST_HAVE_MPFR
TEST(Hypot, AccuracyAgainstMpfr) {
  // Each bound sits just above the largest error that
  // tests/accuracy/measure_accuracy.cpp finds over ten million points, given
  // in the comment; the sweeps here are thinner.
  struct {
    long double x_lo, x_hi, ratio_lo, ratio_hi;
    double bound;
  } ranges[] = {
      {0x1p-16300L, 0x1p16300L, 0.5L, 1.0L, 2.0},           // 1.95
      {0x1p-16300L, 0x1p16300L, 0x1p-33L, 0.5L, 2.05},      // 1.98
      {0x1p-16300L, 0x1p16300L, 0x1p-70L, 0x1p-33L, 0.13},  // 0.125: sqrt rounds to 1
      {0x1p-16440L, 0x1p-16382L, 0x1p-10L, 1.0L, 1.27},     // subnormal x: 1.22
  };
  for (const auto& r : ranges) {
    sampler s(29);
    sweep_result w;
    for (int i = 0; i < 20000; ++i) {
      long double x = s.log_uniform(r.x_lo, r.x_hi);
      long double y = x * s.log_uniform(r.ratio_lo, r.ratio_hi);
      double e = ulp_error2(mpfr_hypot, x, y, kepra_hypotl(x, y));
      w.add(e, x, y);
    }
    SCOPED_TRACE(describe_sweep(w) + ", y = " + describe(w.worst_y));
    EXPECT_LE(w.max_ulp, r.bound);
  }
}
#else
KEPRA_TEST_NEEDS_MPFR(Hypot, AccuracyAgainstMpfr)
#endif

}  // namespace
