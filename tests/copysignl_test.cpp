// SPDX-License-Identifier: MIT
// kepra_copysignl: the sign bit of y on x, every other bit of x kept (NaN
// payloads included), and errno never touched.
#include <gtest/gtest.h>

#include "kepra/math_c99l.h"
#include "sampler.hpp"
#include "test_support.hpp"

using namespace kepra_test;

namespace {

const long double qnan_payload = from_bits(0x7FFF, 0xC0000000DEADBEEF);
const long double snan = from_bits(0x7FFF, 0x8000000000000123);

TEST(Copysign, SpecialValues) {
  struct {
    long double x, y, want;
  } cases[] = {
      {3.0L, -0.0L, -3.0L},
      {-3.0L, 0.0L, 3.0L},
      {-0.0L, 1.0L, 0.0L},
      {0.0L, -ld_nan(), -0.0L},  // the sign of a NaN y counts
      {ld_inf(), -2.0L, -ld_inf()},
      {-ld_denorm_min(), ld_inf(), ld_denorm_min()},
      {qnan_payload, -1.0L, from_bits(0xFFFF, 0xC0000000DEADBEEF)},
      {snan, -1.0L, from_bits(0xFFFF, 0x8000000000000123)},
      {from_bits(0xFFFF, 0x8000000000000123), 2.0L, snan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.x) + " with the sign of " + describe(c.y));
    auto r = observe(kepra_copysignl, c.x, c.y);
    EXPECT_TRUE(same_bits(r.value, c.want)) << describe(r.value);
    EXPECT_EQ(r.err, errno_sentinel);
  }
}

// Expected results are built from the encodings: x's 79 low bits under y's
// sign bit.  Covers every exponent, NaNs with payloads of both kinds, and
// the case of equal signs, where x comes back bit for bit.
TEST(Copysign, KeepsEveryOtherBit) {
  sampler s(11);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t r = s.next();
    std::uint16_t e = static_cast<std::uint16_t>(r % 0x8000);
    std::uint64_t sig = s.next();
    sig = e == 0 ? sig >> 1 : sig | 0x8000000000000000;
    std::uint16_t xs = (r >> 16) & 1 ? 0x8000 : 0;
    std::uint16_t ys = (r >> 17) & 1 ? 0x8000 : 0;
    long double x = from_bits(static_cast<std::uint16_t>(xs | e), sig);
    long double y = from_bits(static_cast<std::uint16_t>(ys | ((r >> 18) % 0x8000)), s.next() | 0x8000000000000000);
    long double want = from_bits(static_cast<std::uint16_t>(ys | e), sig);
    auto got = observe(kepra_copysignl, x, y);
    ASSERT_TRUE(same_bits(got.value, want))
        << describe(x) << " with the sign of " << describe(y) << " gave " << describe(got.value);
    ASSERT_EQ(got.err, errno_sentinel);
  }
}

}  // namespace
