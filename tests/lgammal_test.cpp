// SPDX-License-Identifier: MIT
// kepra_lgammal: the exact zeros, the poles, the tiny and huge arguments and
// their reports, and accuracy against MPFR (absolute error next to the zeros
// at 1 and 2, where log|Gamma| has no relative accuracy to keep).
#include <gtest/gtest.h>
#if KEPRA_TEST_HAVE_MPFR
#include <mpfr.h>
#endif

#include <cmath>

#include "kepra/math_c99l.h"
#if KEPRA_TEST_HAVE_MPFR
#include "mpfr_reference.hpp"
#endif
#include "sampler.hpp"
#include "test_support.hpp"

using namespace kepra_test;

namespace {

auto lgamma_ = [](long double x) { return kepra_lgammal(x); };

#if KEPRA_TEST_HAVE_MPFR
// The largest mixed_error1 over n samples in [lo, hi], and where it is:
// where |log Gamma| < 1 the error is absolute, since the reflection subtracts
// terms of a few units and next to its zeros keeps only an absolute error.
sweep_result sweep_mixed(long double lo, long double hi, long n, bool log_scale) {
  sampler s(42);
  sweep_result r;
  for (long i = 0; i < n; ++i) {
    long double x = log_scale ? s.log_uniform(lo, hi) : s.uniform(lo, hi);
    auto o = observe(lgamma_, x);
    EXPECT_EQ(o.err, errno_sentinel) << describe(x);
    double e = mixed_error1(mpfr_lgamma_abs, x, o.value);
    r.add(e, x);
  }
  return r;
}
#endif

TEST(Lgamma, ZerosAtOneAndTwo) {
  KEPRA_EXPECT_CALL(observe(lgamma_, 1.0L), 0.0L, errno_sentinel);
  KEPRA_EXPECT_CALL(observe(lgamma_, 2.0L), 0.0L, errno_sentinel);
  // One step down to 2, where the prefix factor is zero: only log 2 is left.
  KEPRA_EXPECT_CALL(observe(lgamma_, 3.0L), logl(opaque(2.0L)), errno_sentinel);
}

#if KEPRA_TEST_HAVE_MPFR
TEST(Lgamma, PointsOfEachRange) {
  // 0.5 (shifted up to 1.5), 14.5 (twelve steps down to 2.5), 15 (log 14!
  // from the factorial table), 100 (the scaled Lanczos form), the
  // neighbourhoods of +-root_epsilon (2^-31.5 = 3.29e-10) and the negative
  // half integers: log(2 sqrt(pi)) at -0.5, log(4 sqrt(pi)/3) at -1.5.
  // Measured up to 1.38 ulp (at -1.5).
  for (long double x : {0.5L, 14.5L, 15.0L, 100.0L, 3.29e-10L, 3.3e-10L, -3.29e-10L, -3.3e-10L,
                        1e-12L, -1e-12L, -0.5L, -1.5L, -100.5L}) {
    SCOPED_TRACE(describe(x));
    auto r = observe(lgamma_, x);
    EXPECT_EQ(r.err, errno_sentinel);
    EXPECT_LE(ulp_error1(mpfr_lgamma_abs, x, r.value), 1.4);
  }
}
#else
KEPRA_TEST_NEEDS_MPFR(Lgamma, PointsOfEachRange)
#endif

TEST(Lgamma, PolesAreDomainErrors) {
  for (long double x : {0.0L, -0.0L, -1.0L, -2.0L, -1e30L, -0x1p64L, -ld_max(), -ld_inf()}) {
    SCOPED_TRACE(describe(x));
    KEPRA_EXPECT_CALL(observe(lgamma_, x), ld_nan(), EDOM);
  }
}

#if KEPRA_TEST_HAVE_MPFR
TEST(Lgamma, OverflowAndNaN) {
  // (z - 0.5)(log w - 1) overflows from about 1.05e4928 on.
  KEPRA_EXPECT_CALL(observe(lgamma_, ld_inf()), ld_inf(), ERANGE);
  KEPRA_EXPECT_CALL(observe(lgamma_, 1e4929L), ld_inf(), ERANGE);
  KEPRA_EXPECT_CALL(observe(lgamma_, ld_max()), ld_inf(), ERANGE);
  auto r = observe(lgamma_, 1e4927L);
  EXPECT_EQ(r.err, errno_sentinel);
  EXPECT_LE(ulp_error1(mpfr_lgamma_abs, 1e4927L, r.value), 1.0);
  KEPRA_EXPECT_CALL(observe(lgamma_, ld_nan()), ld_nan(), errno_sentinel);
}

TEST(Lgamma, SubnormalArgumentsAreMinusLogZ) {
  // From 2^-16384 (1/max_value rounded) down, 1/z would overflow; the result
  // is -log|z|, finite, near 11356.52 at 2^-16384.
  for (long double x : {0x1p-16384L, -0x1p-16384L, 0x1p-16400L, ld_denorm_min(),
                        -ld_denorm_min(), ld_min(), -ld_min()}) {
    SCOPED_TRACE(describe(x));
    auto r = observe(lgamma_, x);
    EXPECT_EQ(r.err, errno_sentinel);
    EXPECT_LE(ulp_error1(mpfr_lgamma_abs, x, r.value), 1.0);
  }
  EXPECT_NEAR(static_cast<double>(kepra_lgammal(0x1p-16384L)), 11356.523406294143, 1e-9);
}
#else
KEPRA_TEST_NEEDS_MPFR(Lgamma, OverflowAndNaN)
KEPRA_TEST_NEEDS_MPFR(Lgamma, SubnormalArgumentsAreMinusLogZ)
#endif

TEST(Lgamma, KeepsAnEarlierErrno) {
  errno = ERANGE;
  (void)kepra_lgammal(0.75L);
  EXPECT_EQ(errno, ERANGE);
}

#if KEPRA_TEST_HAVE_MPFR
TEST(Lgamma, AbsoluteErrorNextToTheZeros) {
  // Around 1 and 2 the result goes through 0, so the error is counted in
  // units of 2^-63 absolute.  Each bound sits just above the largest error
  // that tools/kepra_accuracy.cpp finds over eight million
  // points, given in the comment.
  struct {
    long double lo, hi;
    double bound;
  } ranges[] = {
      {0.9L, 1.1L, 0.123},  // 0.119 (1.29e-20)
      {1.9L, 2.1L, 0.057},  // 0.055 (5.9e-21)
  };
  for (const auto& r : ranges) {
    auto s = sweep_mixed(r.lo, r.hi, 10000, false);
    SCOPED_TRACE(describe_sweep(s));
    EXPECT_LE(s.max_ulp, r.bound);
  }
}

TEST(Lgamma, AccuracyAgainstMpfr) {
  // Each bound sits just above the largest error that
  // tools/kepra_accuracy.cpp finds over eight million points,
  // given in the comment; the sweeps here are thinner.  errno must stay
  // untouched throughout.
  struct {
    long double lo, hi;
    bool log_scale;
    double bound;
  } ranges[] = {
      {1e-4000L, 3.2e-10L, true, 0.91},   // log(1/z - euler): 0.88
      {3.3e-10L, 0.9L, true, 3.0},        // shifted up: 2.91 near 0.83
      {1.1L, 1.5L, false, 2.42},          // (z-1)(z-2)(Y + R(z-1)): 2.34
      {1.5L, 1.9L, false, 2.54},          // (z-1)(z-2)(Y + R(2-z)): 2.46
      {2.1L, 3.0L, false, 2.36},          // (z-2)(z+1)(Y + R(z-2)): 2.28
      {3.0L, 15.0L, false, 3.86},         // steps down to (2, 3): 3.74
      {15.0L, 100.0L, false, 1.33},       // log of tgamma: 1.29 (with --seed 2)
      {100.0L, 1e6L, true, 2.88},         // scaled Lanczos: 2.79
      {1e6L, 1e4927L, true, 2.52},        //   2.44
      {-3.2e-10L, -1e-4000L, true, 0.92}, // log|1/z - euler|: 0.89
  };
  for (const auto& r : ranges) {
    long changed = 0;
    auto f = [&](long double x) {
      auto o = observe(lgamma_, x);
      if (o.err != errno_sentinel) ++changed;
      return o.value;
    };
    auto s = sweep1(mpfr_lgamma_abs, f, r.lo, r.hi, 10000, r.log_scale);
    SCOPED_TRACE(describe_sweep(s));
    EXPECT_LE(s.max_ulp, r.bound);
    EXPECT_EQ(changed, 0);
  }
}

TEST(Lgamma, ReflectedArgumentsAgainstMpfr) {
  // log pi - lgamma(-z) - log|z sin(pi z)|.  log|Gamma| goes through 0 on
  // (-5, -2) and next to each of -5 to about -20, where the absolute error
  // counts (see mixed_error1).  Beyond 2^63 every value is a negative integer,
  // a pole.  Each bound sits just above the largest error that
  // tools/kepra_accuracy.cpp finds over eight million points,
  // given in the comment.  Next to the pole at -n, where |lgamma| passes 1,
  // the result is a unit or two while the terms are up to lgamma(n + 1): the
  // largest errors sit in windows of width about 1/n!, which the program
  // samples on their own and a sweep in x does not reach.
  struct {
    long double lo, hi;
    bool log_scale;
    double bound;
  } ranges[] = {
      {-2.0L, -3.3e-10L, true, 3.36},  // 3.25
      {-5.0L, -2.0L, false, 8.15},     // 6.16; next to -2 to -4: 7.89
      {-100.0L, -5.0L, false, 62.5},   // 7.35; next to -5 to -20: 60.4, near -15
      {-1e15L, -100.0L, true, 3.31},   // 3.21
  };
  for (const auto& r : ranges) {
    auto s = sweep_mixed(r.lo, r.hi, 10000, r.log_scale);
    SCOPED_TRACE(describe_sweep(s));
    EXPECT_LE(s.max_ulp, r.bound);
  }
}
#else
KEPRA_TEST_NEEDS_MPFR(Lgamma, AbsoluteErrorNextToTheZeros)
KEPRA_TEST_NEEDS_MPFR(Lgamma, AccuracyAgainstMpfr)
KEPRA_TEST_NEEDS_MPFR(Lgamma, ReflectedArgumentsAgainstMpfr)
#endif

}  // namespace
