// SPDX-License-Identifier: MIT
// Shared helpers for the test suite: raw 80-bit encodings, bit-exact
// comparison, and calls observed with an errno sentinel.
#ifndef KEPRA_TESTS_SUPPORT_TEST_SUPPORT_HPP
#define KEPRA_TESTS_SUPPORT_TEST_SUPPORT_HPP

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

namespace kepra_test {

// errno is set to this before each observed call; a function that reports
// nothing must leave it there.
constexpr int errno_sentinel = 12345;

struct bits80 {
  std::uint16_t se;   // sign and biased exponent
  std::uint64_t sig;  // significand with the explicit integer bit
};

inline long double from_bits(std::uint16_t se, std::uint64_t sig) {
  long double x = 0;
  std::memcpy(&x, &sig, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &se, 2);
  return x;
}

inline bits80 bits_of(long double x) {
  bits80 b;
  std::memcpy(&b.sig, &x, 8);
  std::memcpy(&b.se, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return b;
}

inline bool same_bits(long double a, long double b) {
  bits80 x = bits_of(a), y = bits_of(b);
  return x.se == y.se && x.sig == y.sig;
}

// Bit-equal, or both NaN (of any payload and sign).
inline bool same_value(long double a, long double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return same_bits(a, b);
}

std::string describe(long double x);  // "1.5 (0x3fff:c000000000000000)"

template <class R>
struct observed {
  R value;
  int err;  // errno after the call; errno_sentinel when untouched
};

template <class F, class... A>
auto observe(F f, A... args) -> observed<decltype(f(args...))> {
  errno = errno_sentinel;
  auto v = f(args...);
  int e = errno;
  errno = 0;
  return {v, e};
}

const char* errno_name(int e);  // "EDOM", "ERANGE", "untouched" or the number

// x where the compiler cannot see it.  A platform function called on a value
// the compiler knows is folded to a correctly rounded constant, which can
// differ from what the platform returns at run time, the value the library
// gets from the same call.
inline long double opaque(long double x) {
  volatile long double v = x;
  return v;
}

// Special values used across tests.
inline long double ld_inf() { return std::numeric_limits<long double>::infinity(); }
inline long double ld_nan() { return std::numeric_limits<long double>::quiet_NaN(); }
inline long double ld_max() { return std::numeric_limits<long double>::max(); }
inline long double ld_min() { return std::numeric_limits<long double>::min(); }
inline long double ld_denorm_min() { return std::numeric_limits<long double>::denorm_min(); }

}  // namespace kepra_test

// A test that compares with MPFR stands within #if KEPRA_TEST_HAVE_MPFR; in
// a build without MPFR (MinGW-w64 has none) its #else registers it under the
// same name, skipped with the reason.
#define KEPRA_TEST_NEEDS_MPFR(suite, name) \
  TEST(suite, name) { GTEST_SKIP() << "compares with MPFR, which this build of the tests lacks"; }

// Checks value (bit for bit, NaNs of any payload equal) and errno together.
#define KEPRA_EXPECT_CALL(obs, want_value, want_errno)                                   \
  do {                                                                                    \
    auto kepra_obs_ = (obs);                                                              \
    long double kepra_want_ = (want_value);                                               \
    EXPECT_TRUE(::kepra_test::same_value(kepra_obs_.value, kepra_want_))                  \
        << "got " << ::kepra_test::describe(kepra_obs_.value) << ", want "                \
        << ::kepra_test::describe(kepra_want_);                                           \
    EXPECT_STREQ(::kepra_test::errno_name(kepra_obs_.err), ::kepra_test::errno_name(want_errno)); \
  } while (0)

#endif
