// SPDX-License-Identifier: MIT
// kepra_log1pl: the domain and pole reports around -1, the values passed to
// the platform unchanged, and accuracy against MPFR.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kepra/math_c99l.h"
#if KEPRA_TEST_HAVE_MPFR
#include "mpfr_reference.hpp"
#endif
#include "sampler.hpp"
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

// Above -1 the export jumps to the platform's log1pl without saving errno:
// the sign bit clear, or set with the exponent field below that of 1.  That
// holds only as long as log1pl writes no errno there, in any rounding mode:
// the smallest and largest values, the subnormals, the infinity and NaN
// among them.
TEST(Log1p, ThePlatformWritesNoErrnoOnTheArgumentsPassedStraightToIt) {
  std::vector<long double> xs = {0.0L,        -0.0L,        ld_denorm_min(), -ld_denorm_min(),
                                 ld_min(),    -ld_min(),    ld_max(),        ld_inf(),
                                 ld_nan(),    -1.0L + 0x1p-64L, 0x1p-64L,    1e4000L,
                                 ld_min() - ld_denorm_min(), -(ld_min() - ld_denorm_min())};
  sampler s(11);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t sig = s.next() | 0x8000000000000000u;
    if (i % 2)  // anywhere with the sign clear
      xs.push_back(from_bits(static_cast<std::uint16_t>(s.next() % 0x7FFF), sig));
    else  // -1 < x < 0, subnormals included
      xs.push_back(from_bits(static_cast<std::uint16_t>(0x8000 | (s.next() % 0x3FFF)),
                             s.next() % 0x3FFF ? sig : sig >> (1 + s.next() % 63)));
  }
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    int written = 0;
    for (long double x : xs) {
      std::fesetround(mode);
      errno = errno_sentinel;
      volatile long double r = ::log1pl(opaque(x));
      const int e = errno;
      std::fesetround(FE_TONEAREST);
      (void)r;
      if (e != errno_sentinel && ++written <= 5)
        ADD_FAILURE() << "log1pl(" << describe(x) << ") in mode " << mode << " wrote errno " << e;
    }
    EXPECT_EQ(written, 0);
  }
}

TEST(Log1p, KeepsAnEarlierErrno) {
  errno = EDOM;
  (void)kepra_log1pl(0.5L);
  EXPECT_EQ(errno, EDOM);
}

#if KEPRA_TEST_HAVE_MPFR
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
#else
KEPRA_TEST_NEEDS_MPFR(Log1p, AccuracyAgainstMpfr)
#endif

}  // namespace
