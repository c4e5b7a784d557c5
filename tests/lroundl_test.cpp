// SPDX-License-Identifier: MIT
// kepra_lroundl and kepra_llroundl: rounding to nearest, halfway away from
// zero, converted to long and long long.  Both ends of each type's range are
// accepted; beyond them, and for NaN and the infinities, ERANGE and the
// extreme value on the argument's side (the lowest for a NaN).  long is 64
// bits on x86-64 Linux and 32 bits on i386, where lround's range ends at
// 2^31 and llround's at 2^63.
#include <gtest/gtest.h>

#include <cstdint>  // before mpfr.h, which then declares its intmax_t functions
#if KEPRA_TEST_HAVE_MPFR
#include <mpfr.h>
#endif

#include <climits>
#include <limits>
#include <vector>

#include "kepra/math_c99l.h"
#if KEPRA_TEST_HAVE_MPFR
#include "mpfr_reference.hpp"
#endif
#include "test_support.hpp"

using namespace kepra_test;

namespace {

static_assert(sizeof(long long) == 8, "64-bit long long");
static_assert(sizeof(long) == 8 || sizeof(long) == 4, "64-bit or 32-bit long");

struct integer_case {
  long double x;
  long long want;
  int err;
};

// The cases of a result type R whose range is [-2^b, 2^b - 1].
template <class R>
std::vector<integer_case> cases() {
  constexpr int b = std::numeric_limits<R>::digits;
  const long double top = std::ldexp(1.0L, b);  // 2^b, the first value out of range
  const long long max = std::numeric_limits<R>::max(), min = std::numeric_limits<R>::min();
  return {
      {-0.4L, 0, errno_sentinel},
      {-0.5L, -1, errno_sentinel},
      {0.5L, 1, errno_sentinel},
      {2.5L, 3, errno_sentinel},
      {-2.5L, -3, errno_sentinel},
      {-0.0L, 0, errno_sentinel},
      {top - 1, max, errno_sentinel},       // 2^b - 1, exact
      {top - 1.5L, max, errno_sentinel},    // halfway, rounds up to the bound
      {top - 0.5L, max, ERANGE},            // halfway, rounds up to 2^b: out of range
      {top, max, ERANGE},
      {-top, min, errno_sentinel},
      {-top + 0.5L, min, errno_sentinel},   // halfway, rounds down to -2^b: accepted
      {-top + 1.5L, min + 1, errno_sentinel},
      {-top - 1, min, ERANGE},
      {0x1p62L, b >= 63 ? 0x4000000000000000LL : max, b >= 63 ? errno_sentinel : ERANGE},
      {ld_max(), max, ERANGE},
      {-ld_max(), min, ERANGE},
      {ld_inf(), max, ERANGE},
      {-ld_inf(), min, ERANGE},
      {ld_nan(), min, ERANGE},
  };
}

template <class R>
void check_cases(R (*f)(long double)) {
  for (const auto& c : cases<R>()) {
    SCOPED_TRACE(describe(c.x));
    auto r = observe(f, c.x);
    EXPECT_EQ(static_cast<long long>(r.value), c.want);
    EXPECT_STREQ(errno_name(r.err), errno_name(c.err));
  }
}

TEST(Lround, Cases) { check_cases(kepra_lroundl); }
TEST(Llround, Cases) { check_cases(kepra_llroundl); }

#if KEPRA_TEST_HAVE_MPFR
// Random values up to 2^66 in magnitude, so that a quarter of them do not
// fit a 64-bit integer (and half a 32-bit one), against mpfr_round and
// MPFR's own range tests of long and intmax_t.
TEST(Lround, MatchesMpfrAndTheRange) {
  static_assert(sizeof(std::intmax_t) == sizeof(long long), "intmax_t is long long");
  sampler s(13);
  mpfr_t m;
  mpfr_init2(m, 64);
  for (int i = 0; i < 20000; ++i) {
    long double x = s.log_uniform(0x1p-4L, 0x1p66L);
    if (s.next() & 1) x = -x;
    mpfr_set_ld(m, x, MPFR_RNDN);
    mpfr_round(m, m);
    const bool fits_long = mpfr_fits_slong_p(m, MPFR_RNDN);
    const bool fits_llong = mpfr_fits_intmax_p(m, MPFR_RNDN);
    const long want_l = fits_long ? mpfr_get_si(m, MPFR_RNDN) : x > 0 ? LONG_MAX : LONG_MIN;
    const long long want_ll =
        fits_llong ? static_cast<long long>(mpfr_get_sj(m, MPFR_RNDN)) : x > 0 ? LLONG_MAX : LLONG_MIN;
    auto l = observe(kepra_lroundl, x);
    auto ll = observe(kepra_llroundl, x);
    ASSERT_EQ(l.value, want_l) << describe(x);
    ASSERT_EQ(l.err, fits_long ? errno_sentinel : ERANGE) << describe(x);
    ASSERT_EQ(ll.value, want_ll) << describe(x);
    ASSERT_EQ(ll.err, fits_llong ? errno_sentinel : ERANGE) << describe(x);
  }
  mpfr_clear(m);
}
#else
KEPRA_TEST_NEEDS_MPFR(Lround, MatchesMpfrAndTheRange)
#endif

}  // namespace
