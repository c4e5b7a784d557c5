// SPDX-License-Identifier: MIT
// kepra_erfcl: special values, the interval each argument takes (compared
// bit for bit with a straight evaluation of the interval's formula), the
// reflection for negative arguments, the underflowing tail and accuracy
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

auto erfc_ = [](long double x) { return kepra_erfcl(x); };

TEST(Erfc, SpecialValues) {
  struct {
    long double x, want;
  } cases[] = {
      {0.0L, 1.0L},       {-0.0L, 1.0L},      {ld_inf(), 0.0L},
      {-ld_inf(), 2.0L},  {ld_nan(), ld_nan()}, {-ld_nan(), ld_nan()},
      {from_bits(0xffff, 0xa000000000000000ULL), ld_nan()},  // signaling
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.x));
    KEPRA_EXPECT_CALL(observe(erfc_, c.x), c.want, errno_sentinel);
    // A NaN comes back quiet, a signaling one included.
    if (std::isnan(c.x)) {
      EXPECT_NE(bits_of(erfc_(c.x)).sig & (1ULL << 62), 0u);
    }
  }
}

using formula = long double (*)(long double);

// erfc below 0.5 is 1 - erf; from 0.5 each interval has its own formula.
long double erfc_1(long double z) { return 1 - interval1_erf(z); }
long double erfc_2(long double z) { return erfc_interval(2, z); }
long double erfc_3(long double z) { return erfc_interval(3, z); }
long double erfc_4(long double z) { return erfc_interval(4, z); }
long double erfc_5(long double z) { return erfc_interval(5, z); }

TEST(Erfc, EachBoundaryBeginsTheNextInterval) {
  struct {
    long double b;
    formula below, above;
  } boundaries[] = {
      {0.5L, erfc_1, erfc_2},
      {1.5L, erfc_2, erfc_3},
      {2.5L, erfc_3, erfc_4},
      {4.5L, erfc_4, erfc_5},
  };
  const int n = 400;
  for (const auto& c : boundaries) {
    SCOPED_TRACE(describe(c.b));
    long double start = c.b;
    for (int i = 0; i < n; ++i) start = std::nextafter(start, 0.0L);
    // On each side, the other formula must differ somewhere, or the check
    // could not see a misplaced boundary.
    EXPECT_GT(walk(erfc_, start, n, c.below, c.above), 0);
    EXPECT_GT(walk(erfc_, c.b, n, c.above, c.below), 0);
  }
}

TEST(Erfc, NegativeArgumentsReflect) {
  auto one_plus_erf = [](long double z) { return 1 + kepra_erfl(-z); };
  auto two_minus_erfc = [](long double z) { return 2 - kepra_erfcl(-z); };
  // From -0.5 up to 0, erfc(z) = 1 + erf(-z); below -0.5, 2 - erfc(-z).  Near
  // -0.5 the two round alike (1 - erfc(-z) is exact there or loses a single
  // bit), so the threshold itself cannot be seen; further out they part.
  KEPRA_EXPECT_CALL(observe(erfc_, -0.5L), one_plus_erf(-0.5L), errno_sentinel);
  sampler s(11);
  for (int i = 0; i < 2000; ++i) {
    long double z = -s.log_uniform(1e-4000L, 0.5L);
    SCOPED_TRACE(describe(z));
    EXPECT_TRUE(same_bits(kepra_erfcl(z), one_plus_erf(z)));
  }
  int told_apart = 0;
  for (int i = 0; i < 2000; ++i) {
    long double z = -s.log_uniform(0.5L, 120.0L);
    if (z == -0.5L) continue;
    SCOPED_TRACE(describe(z));
    EXPECT_TRUE(same_bits(kepra_erfcl(z), two_minus_erfc(z)));
    if (!same_bits(two_minus_erfc(z), one_plus_erf(z))) ++told_apart;
  }
  EXPECT_GT(told_apart, 0);
}

TEST(Erfc, IsZeroFromTheUnderflowOn) {
  // e^(-z^2) underflows to zero from about 106.77 and the platform's
  // exponential then reports a range error of its own; none may reach the
  // caller.  The limit 110 changes nothing visible: both sides give 0.
  for (long double z : {106.76L, 106.77L, 107.0L, 109.0L, std::nextafter(110.0L, 0.0L), 110.0L,
                        std::nextafter(110.0L, ld_inf()), 1e10L, ld_max()}) {
    SCOPED_TRACE(describe(z));
    KEPRA_EXPECT_CALL(observe(erfc_, z), 0.0L, errno_sentinel);
    KEPRA_EXPECT_CALL(observe(erfc_, -z), 2.0L, errno_sentinel);
  }
}

#if KEPRA_TEST_HAVE_MPFR
TEST(Erfc, SubnormalTailIsReported) {
  // erfc leaves the normal range near 106.54 and rounds to zero near 106.75;
  // every subnormal result sets ERANGE, a zero one does not.
  struct {
    long double z;
    bool subnormal;
  } cases[] = {
      {106.5L, false}, {106.53L, false}, {106.55L, true}, {106.6L, true},
      {106.7L, true},  {106.74L, true},  {106.752L, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.z));
    auto r = observe(erfc_, c.z);
    EXPECT_EQ(r.value != 0 && r.value < ld_min(), c.subnormal) << describe(r.value);
    EXPECT_STREQ(errno_name(r.err), errno_name(c.subnormal ? ERANGE : errno_sentinel));
  }
  // Over the whole tail: errno is set exactly for the subnormal results, and
  // the value is within a few units of the smallest subnormal of MPFR's.
  double worst = 0;
  for (long double z = 106.5L; z < 106.8L; z += 0.0005L) {
    SCOPED_TRACE(describe(z));
    auto r = observe(erfc_, z);
    bool subnormal = r.value != 0 && r.value < ld_min();
    EXPECT_STREQ(errno_name(r.err), errno_name(subnormal ? ERANGE : errno_sentinel));
    double e = ulp_error1(mpfr_erfc, z, r.value);
    if (subnormal && e > worst) worst = e;
  }
  std::printf("erfc subnormal tail: max %.3f ulp\n", worst);
  EXPECT_LE(worst, 1.05);
}
#else
KEPRA_TEST_NEEDS_MPFR(Erfc, SubnormalTailIsReported)
#endif

TEST(Erfc, KeepsAnEarlierErrno) {
  for (long double x : {0.0L, 1e-20L, 0.25L, 1.0L, 3.0L, 5.0L, 50.0L, 107.0L, -2.0L, ld_inf(),
                        ld_nan()}) {
    errno = EDOM;
    (void)kepra_erfcl(x);
    EXPECT_EQ(errno, EDOM) << describe(x);
  }
}

#if KEPRA_TEST_HAVE_MPFR
TEST(Erfc, AccuracyAgainstMpfr) {
  // Each bound sits just above the largest error that
  // tests/accuracy/measure_accuracy.cpp finds over four million points
  // (400,000 on [6.4, 32)), given in the comment; the sweeps here are
  // thinner.  The ranges of one formula share its bound.
  struct {
    const char* range;
    long double lo, hi;
    bool log_scale;
    double bound;
    long n;
  } ranges[] = {
      {"tiny", 1e-4900L, 1e-10L, true, 0.51, 10000},       // 0.500
      {"1, log", 1e-10L, 0.5L, true, 2.23, 10000},         // 2.10
      {"1", 0.0L, 0.5L, false, 2.23, 10000},               // 2.16 near 0.49
      {"2", 0.5L, 1.5L, false, 4.5, 10000},                // 4.36 near 0.51
      {"3", 1.5L, 2.5L, false, 4.06, 10000},               // 3.94
      // MPFR's erfc slows down from about 3 and is slowest between 6 and 32:
      // fewer samples there.
      {"4", 2.5L, 4.5L, false, 4.26, 5000},                // 4.13
      {"5", 4.5L, 6.4f, false, 4.38, 5000},                // 4.23
      {"5, mid", 6.4f, 32.0L, false, 4.38, 500},           // 3.92
      {"5, far", 32.0L, 106.5L, false, 4.38, 10000},       // 4.25
      {"neg small", -0.5L, -1e-10L, false, 1.07, 10000},   // 1.03
      {"negative", -110.0L, -0.5L, true, 1.51, 10000},     // 1.46
  };
  for (const auto& r : ranges) {
    auto s = sweep1(mpfr_erfc, erfc_, r.lo, r.hi, r.n, r.log_scale);
    SCOPED_TRACE(r.range);
    SCOPED_TRACE(describe_sweep(s));
    std::printf("erfc %-10s %s\n", r.range, describe_sweep(s).c_str());
    EXPECT_LE(s.max_ulp, r.bound);
  }
}
#else
KEPRA_TEST_NEEDS_MPFR(Erfc, AccuracyAgainstMpfr)
#endif

}  // namespace
