// SPDX-License-Identifier: MIT
// The six classification functions of kepra::math::tr1 over every class of
// the 80-bit format and its boundaries, from the raw encodings.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "kepra/math_c99l.h"
#include "sampler.hpp"
#include "test_support.hpp"

using namespace kepra_test;
namespace tr1 = kepra::math::tr1;

namespace {

struct classified {
  const char* name;
  long double x;
  int fpclass;
  bool finite, inf, nan, normal, sign;
};

// Encodings written out: exponent word, then the significand with its
// explicit integer bit.
const classified cases[] = {
    {"+0", from_bits(0x0000, 0), FP_ZERO, true, false, false, false, false},
    {"-0", from_bits(0x8000, 0), FP_ZERO, true, false, false, false, true},
    {"2^-16445", from_bits(0x0000, 1), FP_SUBNORMAL, true, false, false, false, false},
    {"-2^-16445", from_bits(0x8000, 1), FP_SUBNORMAL, true, false, false, false, true},
    {"2^-16382 - 2^-16445", from_bits(0x0000, 0x7FFFFFFFFFFFFFFF), FP_SUBNORMAL, true, false,
     false, false, false},
    {"2^-16382", from_bits(0x0001, 0x8000000000000000), FP_NORMAL, true, false, false, true,
     false},
    {"-2^-16382", from_bits(0x8001, 0x8000000000000000), FP_NORMAL, true, false, false, true,
     true},
    {"1", from_bits(0x3FFF, 0x8000000000000000), FP_NORMAL, true, false, false, true, false},
    {"max", from_bits(0x7FFE, 0xFFFFFFFFFFFFFFFF), FP_NORMAL, true, false, false, true, false},
    {"-max", from_bits(0xFFFE, 0xFFFFFFFFFFFFFFFF), FP_NORMAL, true, false, false, true, true},
    {"+inf", from_bits(0x7FFF, 0x8000000000000000), FP_INFINITE, false, true, false, false,
     false},
    {"-inf", from_bits(0xFFFF, 0x8000000000000000), FP_INFINITE, false, true, false, false,
     true},
    {"+qNaN", from_bits(0x7FFF, 0xC000000000000000), FP_NAN, false, false, true, false, false},
    {"-qNaN", from_bits(0xFFFF, 0xC000000000000000), FP_NAN, false, false, true, false, true},
    {"+qNaN with payload", from_bits(0x7FFF, 0xC000000000012345), FP_NAN, false, false, true,
     false, false},
    // Quiet bit (62) clear, payload non-zero.
    {"+sNaN", from_bits(0x7FFF, 0xA000000000000001), FP_NAN, false, false, true, false, false},
    {"-sNaN", from_bits(0xFFFF, 0x8000000000000001), FP_NAN, false, false, true, false, true},
};

TEST(Classification, EveryClassAndBoundary) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(observe(tr1::fpclassify<long double>, c.x).value, c.fpclass);
    EXPECT_EQ(observe(tr1::isfinite<long double>, c.x).value, c.finite);
    EXPECT_EQ(observe(tr1::isinf<long double>, c.x).value, c.inf);
    EXPECT_EQ(observe(tr1::isnan<long double>, c.x).value, c.nan);
    EXPECT_EQ(observe(tr1::isnormal<long double>, c.x).value, c.normal);
    EXPECT_EQ(observe(tr1::signbit<long double>, c.x).value, c.sign);
  }
}

TEST(Classification, NeverTouchesErrno) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(observe(tr1::fpclassify<long double>, c.x).err, errno_sentinel);
    EXPECT_EQ(observe(tr1::isfinite<long double>, c.x).err, errno_sentinel);
    EXPECT_EQ(observe(tr1::isinf<long double>, c.x).err, errno_sentinel);
    EXPECT_EQ(observe(tr1::isnan<long double>, c.x).err, errno_sentinel);
    EXPECT_EQ(observe(tr1::isnormal<long double>, c.x).err, errno_sentinel);
    EXPECT_EQ(observe(tr1::signbit<long double>, c.x).err, errno_sentinel);
  }
}

// isnan is a quiet comparison of x with itself: a signalling NaN, or an
// encoding the processor rejects, raises the invalid flag, a quiet NaN does
// not.  The other five only read the encoding and raise nothing.
TEST(Classification, OnlyIsnanComparesAndSignalsOnASignallingNan) {
  const long double snan = from_bits(0x7FFF, 0xA000000000000001);
  const long double unnormal = from_bits(0x3FFF, 0x4000000000000000);
  const long double qnan = from_bits(0x7FFF, 0xC000000000000000);
  const auto raises_invalid = [](auto f, long double x) {
    std::feclearexcept(FE_ALL_EXCEPT);
    (void)f(x);
    return std::fetestexcept(FE_INVALID) != 0;
  };
  EXPECT_TRUE(raises_invalid(tr1::isnan<long double>, snan));
  EXPECT_TRUE(raises_invalid(tr1::isnan<long double>, unnormal));
  EXPECT_FALSE(raises_invalid(tr1::isnan<long double>, qnan));
  for (long double x : {snan, unnormal, qnan}) {
    SCOPED_TRACE(describe(x));
    EXPECT_FALSE(raises_invalid(tr1::fpclassify<long double>, x));
    EXPECT_FALSE(raises_invalid(tr1::isfinite<long double>, x));
    EXPECT_FALSE(raises_invalid(tr1::isinf<long double>, x));
    EXPECT_FALSE(raises_invalid(tr1::isnormal<long double>, x));
    EXPECT_FALSE(raises_invalid(tr1::signbit<long double>, x));
  }
}

// The classes agree with the exponent field on every well-formed encoding:
// 0 is zero or subnormal, 7FFF infinite or NaN, anything else normal.
TEST(Classification, FollowsTheExponentField) {
  sampler s(7);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t r = s.next();
    std::uint16_t e = static_cast<std::uint16_t>(r % 0x8000);
    std::uint16_t se = static_cast<std::uint16_t>(e | ((r >> 20) & 1 ? 0x8000 : 0));
    std::uint64_t sig = s.next();
    // Subnormal significands over every width, integer bit clear.
    sig = e == 0 ? (sig >> ((r >> 24) % 64)) >> 1 : sig | 0x8000000000000000;
    long double x = from_bits(se, sig);
    SCOPED_TRACE(describe(x));
    int want = e == 0 ? (sig == 0 ? FP_ZERO : FP_SUBNORMAL)
               : e == 0x7FFF ? (sig == 0x8000000000000000 ? FP_INFINITE : FP_NAN)
                             : FP_NORMAL;
    EXPECT_EQ(tr1::fpclassify(x), want);
    EXPECT_EQ(tr1::isnormal(x), want == FP_NORMAL);
    EXPECT_EQ(tr1::isnan(x), want == FP_NAN);
    EXPECT_EQ(tr1::isinf(x), want == FP_INFINITE);
    EXPECT_EQ(tr1::isfinite(x), want != FP_NAN && want != FP_INFINITE);
    EXPECT_EQ(tr1::signbit(x), (se & 0x8000) != 0);
  }
}

}  // namespace
