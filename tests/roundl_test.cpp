// SPDX-License-Identifier: MIT
// kepra_roundl: rounding to nearest with halfway cases away from zero, +0
// for every |x| < 0.5, the substitutes for non-finite arguments, and
// agreement with MPFR's exact rounding.
#include <gtest/gtest.h>
#if KEPRA_TEST_HAVE_MPFR
#include <mpfr.h>
#endif

#include "kepra/math_c99l.h"
#if KEPRA_TEST_HAVE_MPFR
#include "mpfr_reference.hpp"
#endif
#include "test_support.hpp"

using namespace kepra_test;

namespace {

TEST(Round, Cases) {
  struct {
    long double x, want;
    int err;
  } cases[] = {
      {0.5L, 1.0L, errno_sentinel},
      {-0.5L, -1.0L, errno_sentinel},
      {2.5L, 3.0L, errno_sentinel},
      {-2.5L, -3.0L, errno_sentinel},
      {2.3L, 2.0L, errno_sentinel},
      {-2.3L, -2.0L, errno_sentinel},
      {-2.7L, -3.0L, errno_sentinel},
      {0.5L - 0x1p-65L, 0.0L, errno_sentinel},  // largest value below 0.5
      {-0.5L + 0x1p-65L, 0.0L, errno_sentinel},
      {0.5L + 0x1p-64L, 1.0L, errno_sentinel},
      {1.5L - 0x1p-63L, 1.0L, errno_sentinel},
      {-1.5L + 0x1p-63L, -1.0L, errno_sentinel},
      {-0.3L, 0.0L, errno_sentinel},  // +0, not -0
      {-0.0L, 0.0L, errno_sentinel},
      {-ld_denorm_min(), 0.0L, errno_sentinel},
      {0x1p62L + 0.5L, 0x1p62L + 1, errno_sentinel},
      {-0x1p62L - 0.5L, -0x1p62L - 1, errno_sentinel},
      // From 2^63 on every value is an integer and comes back unchanged.
      {0x1p63L, 0x1p63L, errno_sentinel},
      {-0x1p63L - 1, -0x1p63L - 1, errno_sentinel},
      {0x1p64L + 2, 0x1p64L + 2, errno_sentinel},
      {ld_max(), ld_max(), errno_sentinel},
      {-ld_max(), -ld_max(), errno_sentinel},
      {ld_inf(), ld_max(), ERANGE},
      {-ld_inf(), -ld_max(), ERANGE},
      {ld_nan(), -ld_max(), ERANGE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.x));
    KEPRA_EXPECT_CALL(observe(kepra_roundl, c.x), c.want, c.err);
  }
}

#if KEPRA_TEST_HAVE_MPFR
// Random values of every magnitude up to 2^70, half of them exact halfway
// cases k + 1/2, against mpfr_round (exact, halfway away from zero).  MPFR
// keeps the sign of a zero; this function gives +0.
TEST(Round, MatchesMpfr) {
  sampler s(9);
  mpfr_t m;
  mpfr_init2(m, 64);
  for (int i = 0; i < 20000; ++i) {
    long double x;
    if (i % 2) {
      // Below 2^62, k + 1/2 is exact.
      auto k = static_cast<unsigned long long>(s.log_uniform(1.0L, 0x1p62L));
      x = static_cast<long double>(k) + 0.5L;
    } else {
      x = s.log_uniform(0x1p-70L, 0x1p70L);
    }
    if (s.next() & 1) x = -x;
    mpfr_set_ld(m, x, MPFR_RNDN);
    mpfr_round(m, m);
    long double want = mpfr_zero_p(m) ? 0.0L : mpfr_get_ld(m, MPFR_RNDN);
    auto r = observe(kepra_roundl, x);
    ASSERT_TRUE(same_bits(r.value, want)) << describe(x) << " gave " << describe(r.value);
    ASSERT_EQ(r.err, errno_sentinel);
  }
  mpfr_clear(m);
}
#else
KEPRA_TEST_NEEDS_MPFR(Round, MatchesMpfr)
#endif

}  // namespace
