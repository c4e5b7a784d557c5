// SPDX-License-Identifier: MIT
// kepra_acoshl: the domain and the reports, the branch taken at each
// threshold (checked against the formula of each side written out), and
// accuracy against MPFR over every branch.
#include <gtest/gtest.h>

#include <cmath>

#include "kepra/math_c99l.h"
#if KEPRA_TEST_HAVE_MPFR
#include "mpfr_reference.hpp"
#endif
#if KEPRA_TEST_HAVE_MPFR
#include "sweeps.hpp"
#endif
#include "test_support.hpp"
#include "threshold_walk.hpp"

using namespace kepra_test;

namespace {

auto acosh_ = [](long double x) { return kepra_acoshl(x); };

const long double root_eps = 0xB504F333F9DE6484p-95L;  // 2^-31.5 rounded, 3FDF B504F333F9DE6484
const long double ln2 = 0xB17217F7D1CF79ACp-64L;       // ln 2 rounded, 3FFE B17217F7D1CF79AC

// The four forms, each rounded step as its own operation.
long double series_form(long double x) {  // sqrt(2y) (1 - y/12 + 3y^2/160)
  long double y = x - 1;
  long double s = sqrtl(y + y);
  long double u = y / -12;
  long double v = u + 1;
  long double w = 3 * y;
  w = y * w;
  w = w / 160;
  return s * (w + v);
}
long double log1p_form(long double x) {  // log1p(sqrt(y^2 + 2y) + y)
  long double y = x - 1;
  long double t = y * y;
  long double u = y + y;
  long double s = sqrtl(t + u);
  return log1pl(opaque(s + y));
}
long double log_form(long double x) {  // log(sqrt(x^2 - 1) + x)
  long double t = x * x;
  long double s = sqrtl(t - 1);
  return logl(opaque(s + x));
}
long double asymptotic_form(long double x) { return logl(opaque(x)) + ln2; }

TEST(Acosh, DomainAndReports) {
  struct {
    long double x, want;
    int err;
  } cases[] = {
      {1.0L, 0.0L, errno_sentinel},  // sqrt(0) = +0
      {nextafterl(1.0L, 0.0L), ld_nan(), EDOM},
      {0.0L, ld_nan(), EDOM},
      {-0.0L, ld_nan(), EDOM},
      {-1.0L, ld_nan(), EDOM},
      {-ld_inf(), ld_nan(), EDOM},
      {ld_nan(), ld_nan(), EDOM},
      {-ld_nan(), ld_nan(), EDOM},
      {ld_inf(), ld_inf(), ERANGE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.x));
    KEPRA_EXPECT_CALL(observe(acosh_, c.x), c.want, c.err);
  }
  // The largest finite argument stays finite.
  KEPRA_EXPECT_CALL(observe(acosh_, ld_max()), asymptotic_form(ld_max()), errno_sentinel);
}

TEST(Acosh, BranchAtEachThreshold) {
  // y = x - 1 < 2^-31.5 takes the series; the first x above is
  // 1 + 3037000500 * 2^-63, as 2^31.5 = 3037000499.98.
  check_threshold(acosh_, 1 + 3037000500.0L * 0x1p-63L, series_form, log1p_form);
  // x < 1.5 takes log1p; 1.5 itself the logarithm.
  check_threshold(acosh_, 1.5L, log1p_form, log_form);
  // x > 1/rE (computed as a division, 3037000499.976...) is asymptotic.
  check_threshold(acosh_, nextafterl(1 / root_eps, ld_inf()), log_form, asymptotic_form);

  KEPRA_EXPECT_CALL(observe(acosh_, 1 + 0x1p-32L), series_form(1 + 0x1p-32L), errno_sentinel);
  KEPRA_EXPECT_CALL(observe(acosh_, 1 + 0x1p-63L), series_form(1 + 0x1p-63L), errno_sentinel);
}

#if KEPRA_TEST_HAVE_MPFR
TEST(Acosh, AccuracyAgainstMpfr) {
  // Each bound sits just above the largest error that
  // tools/kepra_accuracy.cpp finds over ten million points, given
  // in the comment; the sweeps here are thinner.  A branch has one bound over
  // all its ranges.  The log1p branch is worst near x = 1.12: the result lies
  // a binade below sqrt(y^2 + 2y) and the sum with y, whose roundings each
  // reach it at 0.6 of its ulp, before log1pl adds its own.
  struct {
    long double lo, hi;
    double bound;
  } near_one[] = {
      {0x1p-63L, root_eps, 1.53},  // series: 1.49
      {root_eps, 0.5L, 3.1},       // log1p: 2.84
  };
  // x = 1 + y with y log-uniform: the series and log1p branches are decided
  // by y, which a sweep over x cannot resolve.
  auto one_plus = [](long double y) { return 1 + y; };
  for (const auto& r : near_one) {
    auto s = sweep_mapped(mpfr_acosh, acosh_, one_plus, r.lo, r.hi, 10000);
    SCOPED_TRACE(describe_sweep(s));
    EXPECT_LE(s.max_ulp, r.bound);
  }
  const sweep_range ranges[] = {
      {1.0L, 1.5L, false, 3.1},              // log1p: 2.99 near 1.12
      {1.5L, 3037000499.97L, true, 2.35},    // logarithm: 2.20
      {1.5L, 4.0L, false, 2.35},             // logarithm: 2.30 near 1.51
      {3037000500.0L, ld_max(), true, 1.3},  // asymptotic: 1.26
  };
  expect_sweeps_within(mpfr_acosh, acosh_, ranges, 10000);
}
#else
KEPRA_TEST_NEEDS_MPFR(Acosh, AccuracyAgainstMpfr)
#endif

}  // namespace
