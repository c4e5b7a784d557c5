// SPDX-License-Identifier: MIT
// kepra_nextafterl and kepra_nexttowardl: one step from x toward y.
//
// Every case is run through both exports, which must agree in value and
// errno.  Expected neighbours are the stated values at the boundaries of the
// format (around 1, zero, the subnormals, the scaled lowest binades, the
// largest finite value and the infinities), and elsewhere the successor or
// predecessor computed here from the raw encoding.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cfenv>
#include <thread>

#include "kepra/math_c99l.h"
#include "sampler.hpp"
#include "test_support.hpp"

using namespace kepra_test;

namespace {

constexpr unsigned int mxcsr_ftz = 0x8000;
constexpr unsigned int mxcsr_daz = 0x0040;

// Calls both exports and checks that they agree before checking the result.
void expect_step(long double x, long double y, long double want, int want_errno) {
  SCOPED_TRACE("from " + describe(x) + " toward " + describe(y));
  auto after = observe(kepra_nextafterl, x, y);
  auto toward = observe(kepra_nexttowardl, x, y);
  KEPRA_EXPECT_CALL(after, want, want_errno);
  EXPECT_TRUE(same_value(toward.value, after.value)) << "nexttoward gave " << describe(toward.value);
  EXPECT_EQ(toward.err, after.err);
}

// The neighbour of a finite value, from the encoding: the significand steps
// by one, carrying into the exponent at the ends of a binade; the largest
// subnormal and the smallest normal are neighbours.  A step that reaches
// zero gives +0, as x - x does.
long double magnitude_step(long double x, bool up) {
  bits80 b = bits_of(x);
  std::uint16_t sign = b.se & 0x8000;
  std::uint16_t e = b.se & 0x7FFF;
  std::uint64_t sig = b.sig;
  constexpr std::uint64_t top = 0x8000000000000000;
  if (up) {
    if (e == 0) {
      if (++sig == top) e = 1;
    } else if (sig == ~std::uint64_t{0}) {
      ++e;
      sig = top;
    } else {
      ++sig;
    }
  } else {
    if (e == 0) {
      --sig;
    } else if (sig == top) {
      if (--e != 0) sig = ~std::uint64_t{0};
      else sig = top - 1;
    } else {
      --sig;
    }
    if (e == 0 && sig == 0) return 0.0L;
  }
  return from_bits(static_cast<std::uint16_t>(sign | e), sig);
}

long double successor(long double x) {
  if (x == 0) return ld_denorm_min();
  return magnitude_step(x, x > 0);
}

long double predecessor(long double x) {
  if (x == 0) return -ld_denorm_min();
  return magnitude_step(x, x < 0);
}

TEST(Nextafter, FlushBitsAreClearInTheTestThread) {
  ASSERT_EQ(_mm_getcsr() & (mxcsr_ftz | mxcsr_daz), 0u);
}

TEST(Nextafter, AroundOne) {
  expect_step(1.0L, 2.0L, 1.0L + 0x1p-63L, errno_sentinel);
  expect_step(1.0L, 0.0L, 1.0L - 0x1p-64L, errno_sentinel);
  expect_step(-1.0L, 0.0L, -1.0L + 0x1p-64L, errno_sentinel);
  expect_step(-1.0L, -2.0L, -1.0L - 0x1p-63L, errno_sentinel);
  expect_step(1.0L - 0x1p-64L, 2.0L, 1.0L, errno_sentinel);
}

// 2^-16445 is the smallest subnormal, 2^-16382 the smallest normal value.
// The step of a subnormal underflows inside (ldexpl sets ERANGE there), so
// errno is checked on every one of these.
TEST(Nextafter, ZeroAndSubnormals) {
  const long double tiny = 0x1p-16445L;
  const long double min = 0x1p-16382L;
  const long double largest_subnormal = min - tiny;
  expect_step(0.0L, 1.0L, tiny, errno_sentinel);
  expect_step(-0.0L, 1.0L, tiny, errno_sentinel);
  expect_step(0.0L, -1.0L, -tiny, errno_sentinel);
  expect_step(-0.0L, -1.0L, -tiny, errno_sentinel);
  expect_step(tiny, 1.0L, 0x1p-16444L, errno_sentinel);
  expect_step(tiny, -1.0L, 0.0L, errno_sentinel);
  expect_step(-tiny, 1.0L, 0.0L, errno_sentinel);  // +0, not -0
  expect_step(-tiny, -1.0L, -0x1p-16444L, errno_sentinel);
  expect_step(largest_subnormal, 1.0L, min, errno_sentinel);
  expect_step(-largest_subnormal, -1.0L, -min, errno_sentinel);
  expect_step(largest_subnormal, 0.0L, largest_subnormal - tiny, errno_sentinel);
}

// Below 2^-16317 normal values are stepped after scaling by 2^128; the
// smallest normal value, toward the subnormals, is not.
TEST(Nextafter, LowestNormalBinades) {
  const long double tiny = 0x1p-16445L;
  const long double min = 0x1p-16382L;
  const long double shift_limit = 0x1p-16317L;
  expect_step(min, 0.0L, min - tiny, errno_sentinel);
  expect_step(-min, 0.0L, -min + tiny, errno_sentinel);
  expect_step(min, 1.0L, min + tiny, errno_sentinel);
  expect_step(-min, -1.0L, -min - tiny, errno_sentinel);
  expect_step(2 * min, 0.0L, 2 * min - tiny, errno_sentinel);
  expect_step(-2 * min, 0.0L, -2 * min + tiny, errno_sentinel);
  expect_step(min + tiny, 0.0L, min, errno_sentinel);
  expect_step(shift_limit, 0.0L, shift_limit - 0x1p-16381L, errno_sentinel);
  expect_step(shift_limit, 1.0L, shift_limit + 0x1p-16380L, errno_sentinel);
  expect_step(shift_limit - 0x1p-16381L, 1.0L, shift_limit, errno_sentinel);
  expect_step(-shift_limit, 0.0L, -shift_limit + 0x1p-16381L, errno_sentinel);
  expect_step(-shift_limit + 0x1p-16381L, -1.0L, -shift_limit, errno_sentinel);
}

TEST(Nextafter, LargestFiniteAndInfinities) {
  const long double max = ld_max();
  expect_step(max, ld_inf(), ld_inf(), ERANGE);
  expect_step(-max, -ld_inf(), -ld_inf(), ERANGE);
  expect_step(max, 0.0L, from_bits(0x7FFE, 0xFFFFFFFFFFFFFFFE), errno_sentinel);
  expect_step(-max, 0.0L, from_bits(0xFFFE, 0xFFFFFFFFFFFFFFFE), errno_sentinel);
  expect_step(ld_inf(), 0.0L, max, errno_sentinel);
  expect_step(-ld_inf(), 0.0L, -max, errno_sentinel);
  expect_step(ld_inf(), -ld_inf(), max, errno_sentinel);
  expect_step(-ld_inf(), ld_inf(), -max, errno_sentinel);
}

TEST(Nextafter, EqualArgumentsReturnX) {
  const long double values[] = {1.0L, -2.5L, ld_max(), 0x1p-16445L, ld_inf(), -ld_inf()};
  for (long double x : values) expect_step(x, x, x, errno_sentinel);
  expect_step(-0.0L, 0.0L, -0.0L, errno_sentinel);
  expect_step(0.0L, -0.0L, 0.0L, errno_sentinel);
}

// A NaN in either position is a domain error with a quiet NaN result.
TEST(Nextafter, NanInEitherArgument) {
  const long double snan = from_bits(0x7FFF, 0xA000000000000001);
  const long double cases[][2] = {
      {ld_nan(), 1.0L},  {-ld_nan(), 1.0L},  {ld_nan(), -ld_inf()}, {snan, 0.0L},
      {1.0L, ld_nan()},  {1.0L, -ld_nan()},  {0.0L, ld_nan()},      {ld_inf(), ld_nan()},
      {-ld_inf(), snan}, {ld_max(), ld_nan()}, {ld_nan(), ld_nan()},
  };
  for (const auto& c : cases) {
    expect_step(c[0], c[1], ld_nan(), EDOM);
    long double r = kepra_nextafterl(c[0], c[1]);
    EXPECT_TRUE(bits_of(r).sig & 0x4000000000000000) << "not quiet: " << describe(r);
  }
}

// Random finite values over every exponent of the format, both signs,
// stepped toward an infinity or toward another random value.
TEST(Nextafter, MatchesTheEncodingAcrossAllBinades) {
  sampler s(2024);
  auto random_finite = [&s](unsigned max_exponent) {
    std::uint64_t r = s.next();
    std::uint16_t e = static_cast<std::uint16_t>(r % (max_exponent + 1));
    std::uint64_t sig =
        e == 0 ? (s.next() >> 1) >> ((r >> 20) % 64) : s.next() | 0x8000000000000000;
    if (e == 0x7FFE) sig &= ~std::uint64_t{1};  // keep max_value out: it overflows upward
    return from_bits(static_cast<std::uint16_t>(e | ((r >> 16) & 1 ? 0x8000 : 0)), sig);
  };
  // All exponents, then the lowest 80, where the subnormal and scaled paths
  // are, again on their own.
  for (unsigned max_exponent : {0x7FFEu, 80u}) {
    for (int i = 0; i < 10000; ++i) {
      long double x = random_finite(max_exponent);
      long double y;
      switch (s.next() % 3) {
        case 0: y = ld_inf(); break;
        case 1: y = -ld_inf(); break;
        default: y = random_finite(max_exponent); break;
      }
      long double want = y > x ? successor(x) : y < x ? predecessor(x) : x;
      auto after = observe(kepra_nextafterl, x, y);
      auto toward = observe(kepra_nexttowardl, x, y);
      ASSERT_TRUE(same_bits(after.value, want))
          << "from " << describe(x) << " toward " << describe(y) << ": got "
          << describe(after.value) << ", want " << describe(want);
      ASSERT_EQ(after.err, errno_sentinel) << describe(x);
      ASSERT_TRUE(same_bits(toward.value, after.value)) << describe(x);
      ASSERT_EQ(toward.err, errno_sentinel) << describe(x);
    }
  }
}

// A step onto zero gives +0 in every rounding mode, as x - x does rounding
// to nearest: from the smallest subnormal toward zero, and, while MXCSR
// flushes, from the smallest normal value.
TEST(Nextafter, StepOntoZeroIsPlusZeroInEveryRoundingMode) {
  const long double tiny = 0x1p-16445L;
  const long double min = 0x1p-16382L;
  for (unsigned int flush : {0u, mxcsr_ftz | mxcsr_daz}) {
    std::thread worker([flush, tiny, min] {
      const unsigned int saved = _mm_getcsr();
      const long double from = flush ? min : tiny;
      for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        SCOPED_TRACE(mode);
        _mm_setcsr(saved | flush);
        std::fesetround(mode);
        auto a = observe(kepra_nextafterl, from, -1.0L);
        auto b = observe(kepra_nextafterl, -from, 1.0L);
        auto c = observe(kepra_nexttowardl, -from, 0.0L);
        std::fesetround(FE_TONEAREST);
        _mm_setcsr(saved);
        for (const auto& r : {a, b, c}) KEPRA_EXPECT_CALL(r, 0.0L, errno_sentinel);
      }
    });
    worker.join();
  }
}

// MXCSR is per thread and read on every call: with flush-to-zero or
// denormals-are-zero set, the next value from zero is 2^-16382, and it is
// 2^-16445 again once the bits are cleared.
TEST(Nextafter, FlushToZeroInTheCallingThread) {
  for (unsigned int bits : {mxcsr_ftz, mxcsr_daz, mxcsr_ftz | mxcsr_daz}) {
    SCOPED_TRACE(bits);
    std::thread worker([bits] {
      const unsigned int saved = _mm_getcsr();
      _mm_setcsr(saved | bits);
      expect_step(0.0L, 1.0L, 0x1p-16382L, errno_sentinel);
      expect_step(-0.0L, -1.0L, -0x1p-16382L, errno_sentinel);
      // No subnormal survives: from one, the next value is the smallest
      // normal one away from zero and +0 toward it.
      expect_step(0x1p-16445L, 1.0L, 0x1p-16382L, errno_sentinel);
      expect_step(0x1p-16445L, -1.0L, 0.0L, errno_sentinel);
      _mm_setcsr(saved);
      expect_step(0.0L, 1.0L, 0x1p-16445L, errno_sentinel);
    });
    worker.join();
  }
  expect_step(0.0L, -1.0L, -0x1p-16445L, errno_sentinel);
}

}  // namespace
