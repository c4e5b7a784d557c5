// SPDX-License-Identifier: MIT
// kepra_lroundl and kepra_llroundl: rounding to nearest, halfway away from
// zero, converted to long and long long.  Both ends of the 64-bit range are
// accepted; beyond them, and for NaN and the infinities, ERANGE and the
// extreme value on the argument's side (the lowest for a NaN).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <climits>

#include "kepra/math_c99l.h"
#include "mpfr_reference.hpp"
#include "test_support.hpp"

using namespace kepra_test;

namespace {

static_assert(sizeof(long) == 8 && sizeof(long long) == 8, "64-bit long and long long");

struct integer_case {
  long double x;
  long long want;
  int err;
};

const integer_case cases[] = {
    {-0.4L, 0, errno_sentinel},
    {-0.5L, -1, errno_sentinel},
    {0.5L, 1, errno_sentinel},
    {2.5L, 3, errno_sentinel},
    {-2.5L, -3, errno_sentinel},
    {-0.0L, 0, errno_sentinel},
    {0x1p63L - 1, LLONG_MAX, errno_sentinel},  // 9223372036854775807, exact
    {0x1p63L - 1.5L, LLONG_MAX, errno_sentinel},  // halfway, rounds up to the bound
    {0x1p63L - 0.5L, LLONG_MAX, ERANGE},  // halfway, rounds up to 2^63: out of range
    {0x1p63L, LLONG_MAX, ERANGE},
    {-0x1p63L, LLONG_MIN, errno_sentinel},
    {-0x1p63L + 0.5L, LLONG_MIN, errno_sentinel},  // halfway, rounds down to -2^63: accepted
    {-0x1p63L + 1.5L, LLONG_MIN + 1, errno_sentinel},
    {-0x1p63L - 1, LLONG_MIN, ERANGE},
    {ld_max(), LLONG_MAX, ERANGE},
    {-ld_max(), LLONG_MIN, ERANGE},
    {ld_inf(), LLONG_MAX, ERANGE},
    {-ld_inf(), LLONG_MIN, ERANGE},
    {ld_nan(), LLONG_MIN, ERANGE},
};

template <class R>
void check_cases(R (*f)(long double)) {
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.x));
    auto r = observe(f, c.x);
    EXPECT_EQ(static_cast<long long>(r.value), c.want);
    EXPECT_STREQ(errno_name(r.err), errno_name(c.err));
  }
}

TEST(Lround, Cases) { check_cases(kepra_lroundl); }
TEST(Llround, Cases) { check_cases(kepra_llroundl); }

// Random values up to 2^66 in magnitude, so that a quarter of them do not
// fit, against mpfr_round and MPFR's own range test.
TEST(Lround, MatchesMpfrAndTheRange) {
  sampler s(13);
  mpfr_t m;
  mpfr_init2(m, 64);
  for (int i = 0; i < 20000; ++i) {
    long double x = s.log_uniform(0x1p-4L, 0x1p66L);
    if (s.next() & 1) x = -x;
    mpfr_set_ld(m, x, MPFR_RNDN);
    mpfr_round(m, m);
    bool fits = mpfr_fits_slong_p(m, MPFR_RNDN);
    long want = fits ? mpfr_get_si(m, MPFR_RNDN) : x > 0 ? LONG_MAX : LONG_MIN;
    int want_err = fits ? errno_sentinel : ERANGE;
    auto l = observe(kepra_lroundl, x);
    auto ll = observe(kepra_llroundl, x);
    ASSERT_EQ(l.value, want) << describe(x);
    ASSERT_EQ(l.err, want_err) << describe(x);
    ASSERT_EQ(ll.value, want) << describe(x);
    ASSERT_EQ(ll.err, want_err) << describe(x);
  }
  mpfr_clear(m);
}

}  // namespace
