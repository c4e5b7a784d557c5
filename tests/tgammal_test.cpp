// SPDX-License-Identifier: MIT
// kepra_tgammal: the integers, the poles, the edges of each range and the
// reports there, and accuracy against MPFR.
#include <gtest/gtest.h>
#if KEPRA_TEST_HAVE_MPFR
#include <mpfr.h>
#endif

#include <cmath>

#include "kepra/math_c99l.h"
#if KEPRA_TEST_HAVE_MPFR
#include "mpfr_reference.hpp"
#endif
#include "test_support.hpp"

using namespace kepra_test;

namespace {

auto tgamma_ = [](long double x) { return kepra_tgammal(x); };

#if KEPRA_TEST_HAVE_MPFR
// k! rounded once to long double.
long double factorial_rounded(unsigned long k) {
  mpfr_t f;
  mpfr_init2(f, 64);
  mpfr_fac_ui(f, k, MPFR_RNDN);
  long double v = mpfr_get_ld(f, MPFR_RNDN);
  mpfr_clear(f);
  return v;
}

TEST(Tgamma, PositiveIntegersBelow170AreTheRoundedFactorials) {
  for (unsigned n = 1; n <= 169; ++n) {
    SCOPED_TRACE(n);
    KEPRA_EXPECT_CALL(observe(tgamma_, static_cast<long double>(n)), factorial_rounded(n - 1),
                      errno_sentinel);
  }
}

TEST(Tgamma, IntegersPastTheTable) {
  // 169! and 170! are finite but past the table; measured 1.25 and 0.01 ulp.
  for (long double n : {170.0L, 171.0L}) {
    auto r = observe(tgamma_, n);
    EXPECT_EQ(r.err, errno_sentinel);
    EXPECT_LE(ulp_error1(mpfr_gamma, n, r.value), 1.5) << describe(n);
  }
}

TEST(Tgamma, HalfIntegersAgainstSqrtPi) {
  // Gamma(1/2) = sqrt(pi), Gamma(3/2) = sqrt(pi)/2, Gamma(-1/2) = -2 sqrt(pi).
  // Measured 0.12, 2.12 and 0.12 ulp.
  struct {
    long double x;
    long scale_num, scale_den;
  } cases[] = {{0.5L, 1, 1}, {1.5L, 1, 2}, {-0.5L, -2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.x));
    auto r = observe(tgamma_, c.x);
    EXPECT_EQ(r.err, errno_sentinel);
    mpfr_t want;
    mpfr_init2(want, reference_precision);
    mpfr_const_pi(want, MPFR_RNDN);
    mpfr_sqrt(want, want, MPFR_RNDN);
    mpfr_mul_si(want, want, c.scale_num, MPFR_RNDN);
    mpfr_div_si(want, want, c.scale_den, MPFR_RNDN);
    EXPECT_LE(ulp_error(r.value, want), 2.2) << describe(r.value);
    mpfr_clear(want);
  }
}

TEST(Tgamma, SignsOnEitherSideOfTheReflectionThreshold) {
  // Gamma(z) has the sign (-1)^(n+1) on (-n-1, -n): -19.5 (the shifting
  // loop) is positive and -20.5 (the reflection) negative.
  struct {
    long double x;
    int sign;
  } cases[] = {{-19.5L, 1}, {-20.5L, -1}, {-20.0001L, -1}, {-19.9999L, 1}, {-21.5L, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.x));
    auto r = observe(tgamma_, c.x);
    EXPECT_EQ(r.err, errno_sentinel);
    EXPECT_EQ(r.value > 0 ? 1 : -1, c.sign);
    EXPECT_LE(ulp_error1(mpfr_gamma, c.x, r.value), 2.0);  // measured up to 1.96
  }
}
#else
KEPRA_TEST_NEEDS_MPFR(Tgamma, PositiveIntegersBelow170AreTheRoundedFactorials)
KEPRA_TEST_NEEDS_MPFR(Tgamma, IntegersPastTheTable)
KEPRA_TEST_NEEDS_MPFR(Tgamma, HalfIntegersAgainstSqrtPi)
KEPRA_TEST_NEEDS_MPFR(Tgamma, SignsOnEitherSideOfTheReflectionThreshold)
#endif

TEST(Tgamma, PolesAreDomainErrors) {
  for (long double x : {0.0L, -0.0L, -1.0L, -2.0L, -20.0L, -21.0L, -170.0L, -1e30L, -0x1p64L,
                        -ld_max(), -ld_inf()}) {
    SCOPED_TRACE(describe(x));
    KEPRA_EXPECT_CALL(observe(tgamma_, x), ld_nan(), EDOM);
  }
}

TEST(Tgamma, InfinityAndNaN) {
  KEPRA_EXPECT_CALL(observe(tgamma_, ld_inf()), ld_inf(), ERANGE);
  KEPRA_EXPECT_CALL(observe(tgamma_, ld_nan()), ld_nan(), errno_sentinel);
  KEPRA_EXPECT_CALL(observe(tgamma_, -ld_nan()), ld_nan(), errno_sentinel);
}

#if KEPRA_TEST_HAVE_MPFR
TEST(Tgamma, TinyArgumentsAreOneOverZMinusEuler) {
  // Below root_epsilon (2^-31.5) Gamma(z) = 1/z - euler to within an ulp.
  for (long double z : {3.2e-10L, 1e-12L, 1e-100L, 1e-4000L, ld_min(), 0x1p-16383L}) {
    SCOPED_TRACE(describe(z));
    auto r = observe(tgamma_, z);
    EXPECT_EQ(r.err, errno_sentinel);
    EXPECT_LE(ulp_error1(mpfr_gamma, z, r.value), 1.0);
  }
  // From 2^-16384 (which is 1/max_value rounded) down, 1/z overflows.
  for (long double z : {0x1p-16384L, 0x1p-16400L, ld_denorm_min()}) {
    SCOPED_TRACE(describe(z));
    KEPRA_EXPECT_CALL(observe(tgamma_, z), ld_inf(), ERANGE);
  }
}

TEST(Tgamma, LargeArgumentsAndOverflow) {
  // Up to about 1755.5 the result is finite, from about 1545 on through the
  // power taken in two halves.  Measured up to 1.33 ulp.
  for (long double x : {1544.0L, 1546.5L, 1700.25L, 1755.0L, 1755.5L}) {
    SCOPED_TRACE(describe(x));
    auto r = observe(tgamma_, x);
    EXPECT_EQ(r.err, errno_sentinel);
    EXPECT_LE(ulp_error1(mpfr_gamma, x, r.value), 1.5);
  }
  // Just above, beyond the early exit (about 2853) and at the very top.
  for (long double x : {1755.6L, 1756.0L, 2000.0L, 3000.0L, 1e10L, ld_max()}) {
    SCOPED_TRACE(describe(x));
    KEPRA_EXPECT_CALL(observe(tgamma_, x), ld_inf(), ERANGE);
  }
}

TEST(Tgamma, LargeNegativeArgumentsUnderflow) {
  // Gamma(-1754.5) is a little above the smallest normal value: no report.
  auto normal = observe(tgamma_, -1754.5L);
  EXPECT_EQ(normal.err, errno_sentinel);
  EXPECT_GE(std::fabs(normal.value), ld_min());
  EXPECT_LE(ulp_error1(mpfr_gamma, -1754.5L, normal.value), 0.5);  // measured 0.31
  // Gamma(-1754.99) is subnormal: returned as computed, with ERANGE.
  auto sub = observe(tgamma_, -1754.99L);
  EXPECT_EQ(sub.err, ERANGE);
  EXPECT_EQ(std::fpclassify(sub.value), FP_SUBNORMAL);
  EXPECT_LT(sub.value, 0);  // (-1755, -1754): sign (-1)^1755
  EXPECT_LE(ulp_error1(mpfr_gamma, -1754.99L, sub.value), 2.0);  // measured 1.50
  // Gamma(1755.5) * sinpx(-1755.5) overflows and -pi / inf is 0; further
  // out Gamma(-z) itself overflows.  Both end in the underflow report.
  for (long double x : {-1755.5L, -1800.5L, -1e6L - 0.5L, -0x1p40L - 0.5L}) {
    SCOPED_TRACE(describe(x));
    KEPRA_EXPECT_CALL(observe(tgamma_, x), 0.0L, ERANGE);
  }
}
#else
KEPRA_TEST_NEEDS_MPFR(Tgamma, TinyArgumentsAreOneOverZMinusEuler)
KEPRA_TEST_NEEDS_MPFR(Tgamma, LargeArgumentsAndOverflow)
KEPRA_TEST_NEEDS_MPFR(Tgamma, LargeNegativeArgumentsUnderflow)
#endif

TEST(Tgamma, KeepsAnEarlierErrno) {
  errno = EDOM;
  (void)kepra_tgammal(2.5L);
  EXPECT_EQ(errno, EDOM);
}

#if KEPRA_TEST_HAVE_MPFR
TEST(Tgamma, AccuracyAgainstMpfr) {
  // Each bound sits just above the largest error that
  // tools/kepra_accuracy.cpp finds over ten million points, given
  // in the comment; the sweeps here are thinner.  The largest errors lie in
  // narrow places, so the maximum still creeps up with more points.  errno
  // must stay untouched for every normal result.
  struct {
    long double lo, hi;
    bool log_scale;
    double bound;
  } ranges[] = {
      {1e-4000L, 3e-10L, true, 1.31},  // 1/z - euler: 1.27 near 3e-10
      // The Lanczos range.  The rounding of w = z + g - 0.5 is carried into
      // w^(z - 0.5) / e^w with a factor |(z - 0.5)/w - 1|, which sets most of
      // the error.
      {3.3e-10L, 1.0L, true, 13.6},     // 13.12
      {1.0L, 2.0L, false, 20.0},        // 19.29
      {2.0L, 10.0L, false, 24.4},       // 23.42
      {10.0L, 170.0L, false, 19.1},     // 18.52
      {170.0L, 1540.0L, false, 16.9},   // 16.33
      {1550.0L, 1755.5L, false, 6.9},   // power taken in halves: 6.69
      {-1.0L, -1e-10L, true, 14.3},     // shifted up into (0, 1): 13.79
      {-20.0L, -1.0L, false, 11.8},     //   11.43
      {-170.0L, -20.0L, false, 18.8},   // reflected: 18.18
      {-1754.0L, -170.0L, false, 18.0}, //   17.42
  };
  for (const auto& r : ranges) {
    long changed = 0;
    auto f = [&](long double x) {
      auto o = observe(tgamma_, x);
      if (o.err != errno_sentinel && std::isnormal(o.value)) ++changed;
      return o.value;
    };
    auto s = sweep1(mpfr_gamma, f, r.lo, r.hi, 10000, r.log_scale);
    SCOPED_TRACE(describe_sweep(s));
    EXPECT_LE(s.max_ulp, r.bound);
    EXPECT_EQ(changed, 0);
  }
}
#else
KEPRA_TEST_NEEDS_MPFR(Tgamma, AccuracyAgainstMpfr)
#endif

}  // namespace
