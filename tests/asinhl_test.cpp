// SPDX-License-Identifier: MIT
// kepra_asinhl: the reports, the branch taken at each threshold (checked
// against the formula of each side written out), odd symmetry, and accuracy
// against MPFR over every branch.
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

auto asinh_ = [](long double x) { return kepra_asinhl(x); };

const long double root_eps = 0xB504F333F9DE6484p-95L;   // 2^-31.5 rounded, 3FDF B504F333F9DE6484
const long double forth_eps = 0x9837F0518DB8A96Fp-79L;  // 2^-15.75 rounded, 3FEF 9837F0518DB8A96F
const long double ln2 = 0xB17217F7D1CF79ACp-64L;        // ln 2 rounded, 3FFE B17217F7D1CF79AC

// The forms for x > 0, each rounded step as its own operation.
long double cubic_form(long double x) { return (x * (x * x)) / -6 + x; }
long double log1p_form(long double x) {  // log1p(sqrt1pm1(x^2) + x)
  long double v = x * x;                 // below 0.25, where sqrt1pm1 is expm1(log1p(v) / 2)
  long double s = kepra_expm1l(log1pl(opaque(v)) / 2);
  return log1pl(opaque(s + x));
}
long double log_form(long double x) { return logl(opaque(sqrtl(x * x + 1) + x)); }
long double asymptotic_form(long double x) {  // log(x) + ln 2 + 1/(4x^2)
  long double l = logl(opaque(x)) + ln2;
  long double m = 4 * x;
  m = x * m;
  return l + 1 / m;
}
template <class F>
auto mirrored(F f) {
  return [f](long double x) { return -f(-x); };
}

TEST(Asinh, Reports) {
  struct {
    long double x, want;
    int err;
  } cases[] = {
      {ld_nan(), ld_nan(), EDOM},
      {-ld_nan(), ld_nan(), EDOM},
      {ld_inf(), ld_inf(), ERANGE},
      {-ld_inf(), -ld_inf(), ERANGE},
      {0.0L, 0.0L, errno_sentinel},
      {-0.0L, -0.0L, errno_sentinel},
      // Below 2^-31.5 the argument comes back as it is; a subnormal one is
      // reported by the result check.
      {1e-12L, 1e-12L, errno_sentinel},
      {-1e-12L, -1e-12L, errno_sentinel},
      {ld_min(), ld_min(), errno_sentinel},
      {ld_denorm_min(), ld_denorm_min(), ERANGE},
      {-ld_denorm_min(), -ld_denorm_min(), ERANGE},
      {ld_min() - ld_denorm_min(), ld_min() - ld_denorm_min(), ERANGE},
      {ld_max(), asymptotic_form(ld_max()), errno_sentinel},
      {-ld_max(), -asymptotic_form(ld_max()), errno_sentinel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.x));
    KEPRA_EXPECT_CALL(observe(asinh_, c.x), c.want, c.err);
  }
}

TEST(Asinh, BranchAtEachThreshold) {
  // The cubic term first changes the result well above 2^-31.5, so at that
  // threshold both sides give x; 1e-6 shows the term is taken.
  ASSERT_FALSE(same_bits(cubic_form(1e-6L), 1e-6L));
  KEPRA_EXPECT_CALL(observe(asinh_, 1e-6L), cubic_form(1e-6L), errno_sentinel);
  KEPRA_EXPECT_CALL(observe(asinh_, -1e-6L), cubic_form(-1e-6L), errno_sentinel);
  KEPRA_EXPECT_CALL(observe(asinh_, root_eps), root_eps, errno_sentinel);

  // |x| < 2^-15.75 is the series; from there log1p(sqrt1pm1(x^2) + x), and
  // for negative x the same through -asinh(-x).
  check_threshold(asinh_, forth_eps, cubic_form, log1p_form);
  check_threshold(asinh_, nextafterl(-forth_eps, 0.0L), mirrored(log1p_form), cubic_form);
  // x < 0.5 is log1p; 0.5 itself the logarithm.
  check_threshold(asinh_, 0.5L, log1p_form, log_form);
  check_threshold(asinh_, nextafterl(-0.5L, 0.0L), mirrored(log_form), mirrored(log1p_form));
  // x > 1/rE (computed as a division) is asymptotic.
  check_threshold(asinh_, nextafterl(1 / root_eps, ld_inf()), log_form, asymptotic_form);
}

TEST(Asinh, OddSymmetry) {
  // Negative arguments from -2^-15.75 down go through asinh(-x); the series
  // above them is odd as written.  Value and errno both mirror.
  sampler s(5);
  int mismatches = 0;
  long double first_bad = 0;
  for (int i = 0; i < 20000; ++i) {
    long double x = s.log_uniform(0x1p-40L, ld_max());
    auto pos = observe(asinh_, x);
    auto neg = observe(asinh_, -x);
    if ((!same_bits(neg.value, -pos.value) || neg.err != pos.err) && mismatches++ == 0)
      first_bad = x;
  }
  EXPECT_EQ(mismatches, 0) << "first at " << describe(first_bad);
}

#if KEPRA_TEST_HAVE_MPFR
TEST(Asinh, AccuracyAgainstMpfr) {
  // Each bound sits just above the largest error that
  // tests/accuracy/measure_accuracy.cpp finds over ten million points, given
  // in the comment; the sweeps here are thinner.  A branch has one bound over
  // all its ranges.  The logarithm branch is worst just above 0.5, where the
  // result lies two binades below sqrt(x^2 + 1) + x, whose roundings each
  // reach it at 1.2 of its ulp.
  const sweep_range ranges[] = {
      {0x1p-16000L, root_eps, true, 0.24},   // x itself: 0.234 (x^3/6 reaches 0.236)
      {root_eps, forth_eps, true, 0.6},      // series: 0.589
      {forth_eps, 0.5L, true, 3.0},          // log1p: 2.93
      {0.0625L, 0.5L, false, 3.0},           // log1p: 2.94 near 0.43
      {0.5L, 3037000499.97L, true, 4.05},    // logarithm: 3.73
      {0.5L, 4.0L, false, 4.05},             // logarithm: 3.83; 3.95 near 0.505
      {3037000500.0L, ld_max(), true, 1.3},  // asymptotic: 1.28
      {-0.5L, -forth_eps, true, 3.0},        // through asinh(-x): 2.87
  };
  expect_sweeps_within(mpfr_asinh, asinh_, ranges, 10000);
}
#else
KEPRA_TEST_NEEDS_MPFR(Asinh, AccuracyAgainstMpfr)
#endif

}  // namespace
