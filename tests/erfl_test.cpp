// SPDX-License-Identifier: MIT
// kepra_erfl: special values, which formula each range uses (compared bit
// for bit with a straight evaluation of it), subnormal results, and accuracy
// against MPFR.
#include <gtest/gtest.h>

#include <cmath>

#include "erf_formulas.hpp"
#include "kepra/math_c99l.h"
#if KEPRA_TEST_HAVE_MPFR
#include "mpfr_reference.hpp"
#endif
#include "sampler.hpp"
#include "test_support.hpp"

using namespace kepra_test;
using namespace erf_formulas;

namespace {

auto erf_ = [](long double x) { return kepra_erfl(x); };

TEST(Erf, SpecialValues) {
  struct {
    long double x, want;
  } cases[] = {
      {0.0L, 0.0L},
      {-0.0L, 0.0L},  // the sign of a zero argument is not kept
      {ld_inf(), 1.0L},
      {-ld_inf(), -1.0L},
      {ld_nan(), ld_nan()},
      {-ld_nan(), ld_nan()},
      {from_bits(0x7fff, 0xa000000000000000ULL), ld_nan()},  // signaling
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.x));
    KEPRA_EXPECT_CALL(observe(erf_, c.x), c.want, errno_sentinel);
    // A NaN comes back quiet, a signaling one included.
    if (std::isnan(c.x)) {
      EXPECT_NE(bits_of(erf_(c.x)).sig & (1ULL << 62), 0u);
    }
  }
}

TEST(Erf, TinyFormulaUpToTheDoubleNearestTenToMinusTen) {
  // The double threshold lies 577 long doubles above the long double nearest
  // 1e-10; all of them still take the tiny formula.
  const long double threshold = static_cast<long double>(1e-10);
  const long double nearest = 1e-10L;
  ASSERT_LT(nearest, threshold);
  int n = 0;
  for (long double x = nearest; x < threshold; x = std::nextafter(x, ld_inf())) ++n;
  EXPECT_GT(walk(erf_, nearest, n, tiny_erf, interval1_erf), 0);
  EXPECT_GT(walk(erf_, threshold, 600, interval1_erf, tiny_erf), 0);
  EXPECT_TRUE(same_bits(kepra_erfl(nearest), tiny_erf(nearest)));
}

TEST(Erf, HalfBeginsTheComplementedInterval) {
  auto from_erfc = [](long double z) { return 1 - erfc_interval(2, z); };
  const long double below = 0.5L - 200 * 0x1p-65L;  // 200 ulps below 0.5
  EXPECT_GT(walk(erf_, below, 200, interval1_erf, from_erfc), 0);
  EXPECT_GT(walk(erf_, 0.5L, 200, from_erfc, interval1_erf), 0);
}

TEST(Erf, IsOneFromTheSinglePrecisionLimit) {
  const long double limit = 6.4f;  // 6.400000095367431640625
  long double below = std::nextafter(limit, 0.0L);
  long double last = 1 - erfc_interval(5, below);
  EXPECT_LT(last, 1.0L);
  KEPRA_EXPECT_CALL(observe(erf_, below), last, errno_sentinel);
  KEPRA_EXPECT_CALL(observe(erf_, -below), -last, errno_sentinel);
  // 1 - erfc(z) is still below 1 at these points: only the limit makes erf 1.
  for (long double z : {limit, std::nextafter(limit, ld_inf()), 6.5L}) {
    SCOPED_TRACE(describe(z));
    EXPECT_LT(1 - erfc_interval(5, z), 1.0L);
    KEPRA_EXPECT_CALL(observe(erf_, z), 1.0L, errno_sentinel);
    KEPRA_EXPECT_CALL(observe(erf_, -z), -1.0L, errno_sentinel);
  }
  for (long double z : {7.0L, 110.0L, 1e300L, ld_max()}) {
    SCOPED_TRACE(describe(z));
    KEPRA_EXPECT_CALL(observe(erf_, z), 1.0L, errno_sentinel);
    KEPRA_EXPECT_CALL(observe(erf_, -z), -1.0L, errno_sentinel);
  }
}

TEST(Erf, OddAndOneMinusErfcAboveHalf) {
  sampler s(7);
  for (int i = 0; i < 2000; ++i) {
    long double z = s.uniform(0.5L, 6.4f);
    SCOPED_TRACE(describe(z));
    long double e = kepra_erfl(z);
    EXPECT_TRUE(same_bits(e, 1 - kepra_erfcl(z)));
    EXPECT_TRUE(same_bits(kepra_erfl(-z), -e));
  }
  for (int i = 0; i < 2000; ++i) {
    long double z = s.log_uniform(1e-4000L, 0.5L);
    SCOPED_TRACE(describe(z));
    EXPECT_TRUE(same_bits(kepra_erfl(-z), -kepra_erfl(z)));
  }
}

#if KEPRA_TEST_HAVE_MPFR
TEST(Erf, SubnormalResultsAreReported) {
  // erf(z) = 1.128...z leaves the subnormal range at z = min_value / 1.128...,
  // about 2.98e-4932: subnormal arguments above that give normal results.
  const long double largest_subnormal = from_bits(0x0000, 0x7fffffffffffffffULL);
  struct {
    long double x;
    int err;
  } cases[] = {
      {ld_denorm_min(), ERANGE},
      {from_bits(0x0000, 0x0000010000000000ULL), ERANGE},
      {2.9e-4932L, ERANGE},
      {3.0e-4932L, errno_sentinel},
      {largest_subnormal, errno_sentinel},
      {ld_min(), errno_sentinel},
  };
  for (const auto& c : cases) {
    for (long double x : {c.x, -c.x}) {
      SCOPED_TRACE(describe(x));
      KEPRA_EXPECT_CALL(observe(erf_, x), tiny_erf(x), c.err);
      EXPECT_LE(ulp_error1(mpfr_erf, x, kepra_erfl(x)), 0.7);  // measured 0.66
    }
  }
  KEPRA_EXPECT_CALL(observe(erf_, ld_denorm_min()), ld_denorm_min(), ERANGE);
}
#else
KEPRA_TEST_NEEDS_MPFR(Erf, SubnormalResultsAreReported)
#endif

TEST(Erf, KeepsAnEarlierErrno) {
  for (long double x : {0.0L, 1e-20L, 0.25L, 1.0L, 3.0L, 5.0L, 10.0L, -2.0L, ld_inf(), ld_nan()}) {
    errno = EDOM;
    (void)kepra_erfl(x);
    EXPECT_EQ(errno, EDOM) << describe(x);
  }
}

#if KEPRA_TEST_HAVE_MPFR
TEST(Erf, AccuracyAgainstMpfr) {
  // Each bound sits just above the largest error that
  // tools/kepra_accuracy.cpp finds over ten million points, given
  // in the comment; the sweeps here are thinner.  erf is odd bit for bit, so
  // the negative range has the bound of the positive ones.
  struct {
    const char* range;
    long double lo, hi;
    bool log_scale;
    double bound;
  } ranges[] = {
      {"tiny", 1e-4900L, 1e-10L, true, 1.09},     // 1.06 near 1e-10
      {"1, log", 1e-10L, 0.5L, true, 1.68},       // 1.59
      {"1", 0.0L, 0.5L, false, 1.68},             // 1.63 near 0.48
      {"2", 0.5L, 1.5L, false, 2.75},             // 2.66 near 0.51
      {"3", 1.5L, 2.5L, false, 0.65},             // 0.63
      {"4", 2.5L, 4.5L, false, 0.52},             // 0.501
      {"5", 4.5L, 6.4f, false, 0.52},             // 0.500
      // erf is taken as 1 from 6.4 on, 2.61 ulps above erf(6.4).
      {"beyond", 6.4f, 7.0L, false, 2.65},        // 2.61 at 6.4
      {"negative", -6.4f, -1e-10L, false, 2.75},  // 2.44
  };
  for (const auto& r : ranges) {
    auto s = sweep1(mpfr_erf, erf_, r.lo, r.hi, 10000, r.log_scale);
    SCOPED_TRACE(r.range);
    SCOPED_TRACE(describe_sweep(s));
    std::printf("erf %-8s %s\n", r.range, describe_sweep(s).c_str());
    EXPECT_LE(s.max_ulp, r.bound);
  }
}
#else
KEPRA_TEST_NEEDS_MPFR(Erf, AccuracyAgainstMpfr)
#endif

}  // namespace
