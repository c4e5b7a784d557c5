// SPDX-License-Identifier: MIT
// kepra_truncl: truncation toward zero, signed zeros kept, the substitutes
// for non-finite arguments, and agreement with MPFR's exact truncation.
#include <gtest/gtest.h>
#if KEPRA_TEST_HAVE_MPFR
#include <mpfr.h>
#endif

#include <cfenv>

#include "kepra/math_c99l.h"
#if KEPRA_TEST_HAVE_MPFR
#include "mpfr_reference.hpp"
#endif
#include "test_support.hpp"

using namespace kepra_test;

namespace {

TEST(Trunc, Cases) {
  struct {
    long double x, want;
    int err;
  } cases[] = {
      {2.7L, 2.0L, errno_sentinel},
      {-2.7L, -2.0L, errno_sentinel},
      {-0.3L, -0.0L, errno_sentinel},
      {0.3L, 0.0L, errno_sentinel},
      {-0.0L, -0.0L, errno_sentinel},
      {0.0L, 0.0L, errno_sentinel},
      {-ld_denorm_min(), -0.0L, errno_sentinel},
      {1.0L - 0x1p-64L, 0.0L, errno_sentinel},
      {-1.0L, -1.0L, errno_sentinel},
      {0x1p63L - 0.5L, 0x1p63L - 1, errno_sentinel},
      {-0x1p63L + 0.5L, -0x1p63L + 1, errno_sentinel},
      {0x1p63L, 0x1p63L, errno_sentinel},
      {-ld_max(), -ld_max(), errno_sentinel},
      // Not finite: the largest finite value with the argument's sign; a NaN
      // counts as negative.
      {ld_inf(), ld_max(), ERANGE},
      {-ld_inf(), -ld_max(), ERANGE},
      {ld_nan(), -ld_max(), ERANGE},
      {-ld_nan(), -ld_max(), ERANGE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.x));
    KEPRA_EXPECT_CALL(observe(kepra_truncl, c.x), c.want, c.err);
  }
}

// The zero of 0 < x < 1 is +0 and that of -1 < x < 0 is -0 in every rounding
// mode, as truncl gives them.
TEST(Trunc, ZeroSignInEveryRoundingMode) {
  const long double xs[] = {ld_denorm_min(), 0x1p-16382L, 0.3L, 0.5L, 1.0L - 0x1p-64L};
  for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
    for (long double x : xs) {
      for (long double y : {x, -x}) {
        std::fesetround(mode);
        auto r = observe(kepra_truncl, y);
        long double want = ::truncl(opaque(y));
        std::fesetround(FE_TONEAREST);
        EXPECT_TRUE(same_bits(r.value, want))
            << "mode " << mode << ", " << describe(y) << " gave " << describe(r.value);
        EXPECT_TRUE(same_bits(r.value, std::signbit(y) ? -0.0L : 0.0L));
        EXPECT_EQ(r.err, errno_sentinel);
      }
    }
  }
}

#if KEPRA_TEST_HAVE_MPFR
// Random finite values of every magnitude up to 2^70, where the fractional
// bits run out, against mpfr_trunc (exact; it keeps the sign of a zero).
TEST(Trunc, MatchesMpfr) {
  sampler s(5);
  mpfr_t m;
  mpfr_init2(m, 64);
  for (int i = 0; i < 20000; ++i) {
    long double x = s.log_uniform(0x1p-70L, 0x1p70L);
    if (s.next() & 1) x = -x;
    mpfr_set_ld(m, x, MPFR_RNDN);
    mpfr_trunc(m, m);
    long double want = mpfr_get_ld(m, MPFR_RNDN);
    auto r = observe(kepra_truncl, x);
    ASSERT_TRUE(same_bits(r.value, want)) << describe(x) << " gave " << describe(r.value);
    ASSERT_EQ(r.err, errno_sentinel);
  }
  mpfr_clear(m);
}
#else
KEPRA_TEST_NEEDS_MPFR(Trunc, MatchesMpfr)
#endif

}  // namespace
