// SPDX-License-Identifier: MIT
// kepra_log1pl: the domain and pole reports around -1, the values passed to
// the platform unchanged, and accuracy against MPFR.
#include <gtest/gtest.h>

#include "kepra/math_c99l.h"
#include "mpfr_reference.hpp"
#include "test_support.hpp"

using namespace kepra_test;

namespace {

auto log1p_ = [](long double x) { return kepra_log1pl(x); };

TEST(Log1p, ReportsAroundMinusOne) {
  struct {
    long double x, want;
    int err;
  } cases[] = {
      {-1.0L, -ld_inf(), ERANGE},
      {-2.0L, ld_nan(), EDOM},
      {-ld_inf(), ld_nan(), EDOM},
      {-1.0L - 0x1p-63L, ld_nan(), EDOM},  // the value just below -1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.x));
    KEPRA_EXPECT_CALL(observe(log1p_, c.x), c.want, c.err);
  }
}

TEST(Log1p, JustAboveMinusOneIsFinite) {
  auto r = observe(log1p_, -1.0L + 0x1p-64L);
  EXPECT_NEAR(static_cast<double>(r.value), -44.3614195558365, 1e-12);
  EXPECT_EQ(r.err, errno_sentinel);
}

TEST(Log1p, NonReportedArgumentsPassThrough) {
  KEPRA_EXPECT_CALL(observe(log1p_, ld_nan()), ld_nan(), errno_sentinel);
  KEPRA_EXPECT_CALL(observe(log1p_, ld_inf()), ld_inf(), errno_sentinel);
  KEPRA_EXPECT_CALL(observe(log1p_, -0.0L), -0.0L, errno_sentinel);
  KEPRA_EXPECT_CALL(observe(log1p_, 0.0L), 0.0L, errno_sentinel);
  // A subnormal argument is returned as is, without a report of the library's.
  KEPRA_EXPECT_CALL(observe(log1p_, ld_denorm_min()), ld_denorm_min(), errno_sentinel);
}

TEST(Log1p, KeepsAnEarlierErrno) {
  errno = EDOM;
  (void)kepra_log1pl(0.5L);
  EXPECT_EQ(errno, EDOM);
}

TEST(Log1p, AccuracyAgainstMpfr) {
  // The accuracy is the platform's log1pl.  Each bound sits just above the
  // largest error that tests/accuracy/measure_accuracy.cpp finds over ten
  // million points, given in the comment; the sweeps here are thinner.
  struct {
    long double lo, hi;
    bool log_scale;
    double bound;
  } ranges[] = {
      {-1.0L + 0x1p-64L, -0.5L, false, 0.93},  // 0.90
      {-0.5L, 0.5L, false, 2.33},              // 2.26 near 0.30
      {1e-30L, 1e-3L, true, 1.0},              // 0.95
      {-1e-3L, -1e-30L, true, 0.96},           // 0.92
      {0.5L, 1e4000L, true, 2.1},              // 2.03 near 0.55
  };
  for (const auto& r : ranges) {
    auto s = sweep1(mpfr_log1p, log1p_, r.lo, r.hi, 20000, r.log_scale);
    SCOPED_TRACE(describe_sweep(s));
    EXPECT_LE(s.max_ulp, r.bound);
  }
}

}  // namespace
