// SPDX-License-Identifier: MIT
// kepra_cbrtl: the special values, odd symmetry, the iteration's last bits
// against the method written out step by step, both forms of the Halley
// step, subnormal arguments, and accuracy against MPFR.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "kepra/math_c99l.h"
#if KEPRA_TEST_HAVE_MPFR
#include "mpfr_reference.hpp"
#endif
#include "sampler.hpp"
#include "test_support.hpp"

using namespace kepra_test;

namespace {

auto cbrt_ = [](long double x) { return kepra_cbrtl(x); };

// The method for a finite non-zero z, written out from its description:
// guess P(m) on the split significand, scale by 2^(e/3) and 2^((e mod 3)/3),
// Halley's iteration to a relative step of 2^-23, in the division form from
// 2^16380 up.  Subnormal z are scaled by 2^192 before and 2^-64 after.  The
// iteration stops as soon as a step is small, so the last bits depend on
// every rounded step; this pins them.
long double cbrt_method(long double z) {
  const long double p[] = {0.37568269008611815, 1.3304968705558025,  -1.4897101632445036,
                           1.2875573098219835,  -0.6398703759826468, 0.13584489959258636};
  const long double c[] = {0.6299605249474366, 0.7937005259840998, 1.0, 1.2599210498948732,
                           1.5874010519681996};
  long double sign = z < 0 ? -1 : 1;
  z = std::fabs(z);
  bool sub = z < ld_min();
  if (sub) z = z * 0x1p192L;
  int e;
  long double m = frexpl(z, &e);
  long double m2 = m * m;
  long double g = ((p[4] * m2 + p[2]) * m2 + p[0]) + ((p[5] * m2 + p[3]) * m2 + p[1]) * m;
  int q = e / 3;
  if (std::abs(q) >= 64)
    g = ldexpl(g, q);
  else if (q > 0)
    g = g * static_cast<long double>(1ULL << q);
  else
    g = g / static_cast<long double>(1ULL << -q);
  g = g * c[e % 3 + 2];
  const long double eps = 0x1p-23L;
  if (e >= 16381) {
    for (;;) {
      long double s = g * g;
      long double d = (s - z / g) / ((g + g) + z / s);
      g = g - d;
      if (!(std::fabs(d) > g * eps)) break;
    }
  } else {
    for (;;) {
      long double g3 = g * (g * g);
      long double f = ((g3 + z) + z) / (z + (g3 + g3));
      g = g * f;
      if (!(std::fabs(1 - f) > eps)) break;
    }
  }
  if (sub) g = g * 0x1p-64L;
  return sign * g;
}

TEST(Cbrt, SpecialValues) {
  struct {
    long double x, want;
    int err;
  } cases[] = {
      {0.0L, 0.0L, errno_sentinel},         {-0.0L, -0.0L, errno_sentinel},
      {ld_inf(), ld_inf(), errno_sentinel}, {-ld_inf(), -ld_inf(), errno_sentinel},
      {ld_nan(), ld_nan(), EDOM},           {-ld_nan(), ld_nan(), EDOM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.x));
    KEPRA_EXPECT_CALL(observe(cbrt_, c.x), c.want, c.err);
  }
}

// Arguments that reach each part of the method.
struct named_point {
  const char* what;
  long double x;
};
const named_point points[] = {
    {"2^-5: split exponent -4, factor 2^(-1/3)", 0x1p-5L},
    {"2^-6: split exponent -5, factor 2^(-2/3)", 0x1p-6L},
    {"exact cube 1", 1.0L},
    {"exact cube 8", 8.0L},
    {"exact cube 27", 27.0L},
    {"exact cube 2^-300", 0x1p-300L},
    {"|q| = 63, shifted power of two", 0x1p188L},
    {"|q| = 64, ldexpl", 0x1p191L},
    {"q = -63", 0x1p-190L},
    {"q = -64", 0x1p-193L},
    {"2^16379, multiplicative form", 0x1p16379L},
    {"below 2^16380, multiplicative form", nextafterl(0x1p16380L, 0.0L)},
    {"2^16380, division form", 0x1p16380L},
    {"largest finite value, division form", ld_max()},
    {"smallest normal value", ld_min()},
    {"largest subnormal value", ld_min() - ld_denorm_min()},
    {"2^-16440", 0x1p-16440L},
    {"1.2 * 2^-16390", 1.2L * 0x1p-16390L},
    {"smallest subnormal value", ld_denorm_min()},
};

TEST(Cbrt, FollowsTheMethodBitForBit) {
  for (const auto& p : points) {
    SCOPED_TRACE(p.what);
    KEPRA_EXPECT_CALL(observe(cbrt_, p.x), cbrt_method(p.x), errno_sentinel);
    KEPRA_EXPECT_CALL(observe(cbrt_, -p.x), cbrt_method(-p.x), errno_sentinel);
  }
  sampler s(3);
  int mismatches = 0;
  long double first_bad = 0;
  for (int i = 0; i < 20000; ++i) {
    long double x = s.log_uniform(ld_denorm_min(), ld_max());
    if (i % 2) x = -x;
    if (!same_bits(kepra_cbrtl(x), cbrt_method(x)) && mismatches++ == 0) first_bad = x;
  }
  EXPECT_EQ(mismatches, 0) << "first at " << describe(first_bad);
}

TEST(Cbrt, OddSymmetry) {
  sampler s(17);
  int mismatches = 0;
  long double first_bad = 0;
  for (int i = 0; i < 20000; ++i) {
    long double x = s.log_uniform(ld_denorm_min(), ld_max());
    if (!same_bits(kepra_cbrtl(-x), -kepra_cbrtl(x)) && mismatches++ == 0) first_bad = x;
  }
  EXPECT_EQ(mismatches, 0) << "first at " << describe(first_bad);
}

#if KEPRA_TEST_HAVE_MPFR
TEST(Cbrt, PointsAgainstMpfr) {
  // Measured: at most 1.30 ulp (the largest subnormal value); the exact
  // cubes 1 and 8 come out one step below their roots, 0.5 ulp of the
  // binade above.  Without the scaling of subnormal arguments 2^-16440 was
  // off by about 10^13 ulps.
  for (const auto& p : points) {
    SCOPED_TRACE(p.what);
    EXPECT_LE(ulp_error1(mpfr_cbrt, p.x, kepra_cbrtl(p.x)), 1.35);
  }
}

TEST(Cbrt, AccuracyAgainstMpfr) {
  // Each bound sits just above the largest error that
  // tools/kepra_accuracy.cpp finds over ten million points, given
  // in the comment; the sweeps here are thinner.
  struct {
    long double lo, hi;
    bool log_scale;
    double bound;
  } ranges[] = {
      // The step that meets the tolerance is the last, so the rounding errors
      // of that step (in g^3 and in the quotient f) stay in the result.
      {0.125L, 8.0L, false, 3.5},              // one period of the reduction: 3.35
      {0x1p-190L, 0x1p191L, true, 3.5},        // shifted power of two: 3.42
      {ld_min(), ld_max(), true, 3.5},         // all normal values: 3.39
      {0x1p16380L, ld_max(), true, 1.0},       // division form: 0.95
      {ld_denorm_min(), ld_min(), true, 3.0},  // subnormal: 2.93
  };
  for (const auto& r : ranges) {
    auto s = sweep1(mpfr_cbrt, cbrt_, r.lo, r.hi, 20000, r.log_scale);
    SCOPED_TRACE(describe_sweep(s));
    EXPECT_LE(s.max_ulp, r.bound);
  }
}
#else
KEPRA_TEST_NEEDS_MPFR(Cbrt, PointsAgainstMpfr)
KEPRA_TEST_NEEDS_MPFR(Cbrt, AccuracyAgainstMpfr)
#endif

}  // namespace
