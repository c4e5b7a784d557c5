// SPDX-License-Identifier: MIT
// kepra_atanhl: the domain, the overflow at and next to +-1, the branch
// taken at each threshold (checked against the formula of each side written
// out), and accuracy against MPFR over every branch.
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

auto atanh_ = [](long double x) { return kepra_atanhl(x); };

const long double root_eps = 0xB504F333F9DE6484p-95L;   // 2^-31.5 rounded, 3FDF B504F333F9DE6484
const long double forth_eps = 0x9837F0518DB8A96Fp-79L;  // 2^-15.75 rounded, 3FEF 9837F0518DB8A96F

// The forms, each rounded step as its own operation.
long double cubic_form(long double x) { return (x * (x * x)) / 3 + x; }
long double log1p_form(long double x) { return (log1pl(opaque(x)) - log1pl(opaque(-x))) / 2; }
long double log_form(long double x) {  // log((1 + x) / (1 - x)) / 2
  long double a = x + 1;
  long double b = 1 - x;
  return logl(opaque(a / b)) / 2;
}

TEST(Atanh, DomainAndOverflow) {
  struct {
    long double x, want;
    int err;
  } cases[] = {
      {1.5L, ld_nan(), EDOM},
      {-1.5L, ld_nan(), EDOM},
      {nextafterl(1.0L, 2.0L), ld_nan(), EDOM},
      {nextafterl(-1.0L, -2.0L), ld_nan(), EDOM},
      {ld_inf(), ld_nan(), EDOM},
      {-ld_inf(), ld_nan(), EDOM},
      {ld_nan(), ld_nan(), EDOM},
      {-ld_nan(), ld_nan(), EDOM},
      // +-1 and their neighbours inside overflow.
      {1.0L, ld_inf(), ERANGE},
      {-1.0L, -ld_inf(), ERANGE},
      {1.0L - 0x1p-64L, ld_inf(), ERANGE},
      {-(1.0L - 0x1p-64L), -ld_inf(), ERANGE},
      // The largest magnitude below 1 with a finite result.
      {1.0L - 0x1p-63L, log_form(1.0L - 0x1p-63L), errno_sentinel},
      {-(1.0L - 0x1p-63L), log_form(-(1.0L - 0x1p-63L)), errno_sentinel},
      {0.0L, 0.0L, errno_sentinel},
      {-0.0L, -0.0L, errno_sentinel},
      // Below 2^-31.5 the argument comes back as it is; a subnormal one is
      // reported by the result check.
      {1e-12L, 1e-12L, errno_sentinel},
      {ld_min(), ld_min(), errno_sentinel},
      {ld_denorm_min(), ld_denorm_min(), ERANGE},
      {-ld_denorm_min(), -ld_denorm_min(), ERANGE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.x));
    KEPRA_EXPECT_CALL(observe(atanh_, c.x), c.want, c.err);
  }
  // atanh(1 - 2^-63) = ln(2^64 - 1) / 2 = 32 ln 2 - 2^-65 = 22.1807...
  EXPECT_NEAR(static_cast<double>(kepra_atanhl(1.0L - 0x1p-63L)), 22.18070977791825, 1e-13);
}

TEST(Atanh, BranchAtEachThreshold) {
  ASSERT_FALSE(same_bits(cubic_form(1e-6L), 1e-6L));
  KEPRA_EXPECT_CALL(observe(atanh_, 1e-6L), cubic_form(1e-6L), errno_sentinel);
  KEPRA_EXPECT_CALL(observe(atanh_, -1e-6L), cubic_form(-1e-6L), errno_sentinel);

  // |x| < 2^-15.75 is the series; from there the difference of log1p.
  check_threshold(atanh_, forth_eps, cubic_form, log1p_form);
  check_threshold(atanh_, nextafterl(-forth_eps, 0.0L), log1p_form, cubic_form);
  // |x| < 0.5 takes log1p; from 0.5 on the logarithm of the quotient.
  check_threshold(atanh_, 0.5L, log1p_form, log_form);
  check_threshold(atanh_, nextafterl(-0.5L, 0.0L), log_form, log1p_form);
}

#if KEPRA_TEST_HAVE_MPFR
TEST(Atanh, AccuracyAgainstMpfr) {
  // Each bound sits just above the largest error that
  // tools/kepra_accuracy.cpp finds over ten million points, given
  // in the comment; the sweeps here are thinner.  A branch has one bound over
  // all its ranges.
  const sweep_range ranges[] = {
      {0x1p-16000L, root_eps, true, 0.48},  // x itself: 0.471 (x^3/3 reaches 0.4714)
      {root_eps, forth_eps, true, 0.75},    // series: 0.735
      {forth_eps, 0.5L, true, 2.95},        // log1p: 2.87 near 0.46
      {0.0625L, 0.5L, false, 2.95},         // log1p: 2.84
      {-0.5L, -forth_eps, true, 2.95},      // log1p: 2.79
      {0.5L, 1.0L, false, 1.64},            // logarithm: 1.56
      {-1.0L, -0.5L, false, 1.64},          // logarithm: 1.59
  };
  expect_sweeps_within(mpfr_atanh, atanh_, ranges, 10000);
  // x = +-(1 - y) with y log-uniform, to resolve the approach to +-1.
  for (long double sign : {1.0L, -1.0L}) {
    auto near_one = [sign](long double y) { return sign * (1 - y); };
    auto s = sweep_mapped(mpfr_atanh, atanh_, near_one, 0x1p-63L, 0.5L, 10000, 13);
    SCOPED_TRACE(describe_sweep(s));
    EXPECT_LE(s.max_ulp, 1.64);  // logarithm: 1.56 (1 - y), 1.55 (-(1 - y))
  }
}
#else
KEPRA_TEST_NEEDS_MPFR(Atanh, AccuracyAgainstMpfr)
#endif

}  // namespace
