// SPDX-License-Identifier: MIT
// kepra_expm1l: the reports at the ends of the range, the branch taken at
// each threshold, the rational branch against its formula written out bit
// for bit, and accuracy against MPFR.
#include <gtest/gtest.h>

#include <cmath>

#include "kepra/math_c99l.h"
#if KEPRA_TEST_HAVE_MPFR
#include "mpfr_reference.hpp"
#endif
#include "sampler.hpp"
#if KEPRA_TEST_HAVE_MPFR
#include "sweeps.hpp"
#endif
#include "test_support.hpp"
#include "threshold_walk.hpp"

using namespace kepra_test;

namespace {

auto expm1_ = [](long double x) { return kepra_expm1l(x); };

// The rational branch written out: x*Y + (P(x)*x)/Q(x), P and Q in two
// Horner chains in x^2 (even and odd coefficients), from the coefficients'
// decimal texts.
long double rational_form(long double x) {
  const long double n[] = {-0.281276702880859375e-1L,    0.512980290285154286358e0L,
                           -0.667758794592881019644e-1L, 0.131432469658444745835e-1L,
                           -0.72303795326880286965e-3L,  0.447441185192951335042e-4L,
                           -0.714539134024984593011e-6L};
  const long double d[] = {1.0L,
                           -0.461477618025562520389e0L,
                           0.961237488025708540713e-1L,
                           -0.116483957658204450739e-1L,
                           0.873308008461557544458e-3L,
                           -0.387922804997682392562e-4L,
                           0.807473180049193557294e-6L};
  const float y = 1.0281276702880859375f;
  long double x2 = x * x;
  long double pe = ((n[6] * x2 + n[4]) * x2 + n[2]) * x2 + n[0];
  long double po = (n[5] * x2 + n[3]) * x2 + n[1];
  long double p = pe + po * x;
  long double qe = ((d[6] * x2 + d[4]) * x2 + d[2]) * x2 + d[0];
  long double qo = (d[5] * x2 + d[3]) * x2 + d[1];
  long double q = qe + qo * x;
  long double t = x * y;
  return (p * x) / q + t;
}

long double exp_form(long double x) { return expl(opaque(x)) - 1; }

TEST(Expm1, ReportsAndSaturation) {
  const long double below_11356 = nextafterl(11356.0L, 0.0L);
  struct {
    long double x, want;
    int err;
  } cases[] = {
      {0.0L, 0.0L, errno_sentinel},
      {-0.0L, -0.0L, errno_sentinel},
      // 11356 is the overflow threshold although e^11356 ~ 7.05e4931 is finite.
      {11356.0L, ld_inf(), ERANGE},
      {ld_inf(), ld_inf(), ERANGE},
      {ld_max(), ld_inf(), ERANGE},
      {-11356.0L, -1.0L, errno_sentinel},
      {-1e6L, -1.0L, errno_sentinel},
      {-ld_inf(), -1.0L, errno_sentinel},
      {-ld_max(), -1.0L, errno_sentinel},
      // expl underflows to a subnormal or zero here; that is not ours to report.
      {-11355.0L, -1.0L, errno_sentinel},
      {-11000.0L, -1.0L, errno_sentinel},
      {ld_nan(), ld_nan(), errno_sentinel},
      {-ld_nan(), ld_nan(), errno_sentinel},
      // Tiny arguments come back as they are; subnormal ones are reported.
      {0x1p-64L, 0x1p-64L, errno_sentinel},
      {-0x1p-64L, -0x1p-64L, errno_sentinel},
      {ld_min(), ld_min(), errno_sentinel},
      {ld_denorm_min(), ld_denorm_min(), ERANGE},
      {-ld_denorm_min(), -ld_denorm_min(), ERANGE},
      {ld_min() - ld_denorm_min(), ld_min() - ld_denorm_min(), ERANGE},
      {below_11356, exp_form(below_11356), errno_sentinel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.x));
    KEPRA_EXPECT_CALL(observe(expm1_, c.x), c.want, c.err);
  }
  EXPECT_TRUE(std::isfinite(kepra_expm1l(below_11356)));
}

TEST(Expm1, BranchAtEachThreshold) {
  auto identity = [](long double x) { return x; };
  // |x| < 2^-63 gives x itself; 2^-63 is already rational.
  check_threshold(expm1_, 0x1p-63L, identity, rational_form);
  check_threshold(expm1_, nextafterl(-0x1p-63L, 0.0L), rational_form, identity);
  // |x| <= 0.5 is rational; beyond, expl(x) - 1.
  check_threshold(expm1_, nextafterl(0.5L, 1.0L), rational_form, exp_form);
  check_threshold(expm1_, -0.5L, exp_form, rational_form);
}

TEST(Expm1, RationalBranchFollowsItsFormulaBitForBit) {
  // The order of the rounded steps decides the last bits; any change of it
  // shows on some of these points.
  sampler s(7);
  int mismatches = 0;
  long double first_bad = 0;
  for (int i = 0; i < 20000; ++i) {
    long double x = i % 2 ? s.uniform(-0.5L, 0.5L) : s.log_uniform(0x1p-63L, 0.5L);
    if (i % 4 == 2) x = -x;
    if (!same_bits(kepra_expm1l(x), rational_form(x)) && mismatches++ == 0) first_bad = x;
  }
  EXPECT_EQ(mismatches, 0) << "first at " << describe(first_bad);
}

#if KEPRA_TEST_HAVE_MPFR
TEST(Expm1, AccuracyAgainstMpfr) {
  // Each bound sits just above the largest error that
  // tools/kepra_accuracy.cpp finds over ten million points, given
  // in the comment; the sweeps here are thinner.
  const sweep_range ranges[] = {
      // Rational branch.  Near -0.49 x*Y lies a binade above the result, so
      // its rounding alone costs up to one ulp of the result.
      {-0.5L, 0.5L, false, 2.68},        // 2.46
      {-0.5L, -0.44L, false, 2.68},      // 2.60
      {0x1p-63L, 0x1p-7L, true, 1.6},    // 1.54
      {-0x1p-7L, -0x1p-63L, true, 1.6},  // 1.56
      // expl(x) - 1.
      {0.5L, 0.75L, false, 2.2},       // 2.13, just above 0.5
      {0.75L, 11355.99L, true, 2.12},  // 2.06
      {-0.75L, -0.5L, false, 1.8},     // 1.74
      {-45.0L, -0.75L, true, 0.9},     // 0.86; below about -44.4 it is -1
  };
  expect_sweeps_within(mpfr_expm1, expm1_, ranges, 20000);
}
#else
KEPRA_TEST_NEEDS_MPFR(Expm1, AccuracyAgainstMpfr)
#endif

}  // namespace
