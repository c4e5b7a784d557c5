// SPDX-License-Identifier: MIT
// The error reports and the final result check, under the policies of the
// exports: every kind's errno value and substitute, the rounding substitutes
// for each target type, and which results checked_narrowing_cast reports.
#include <gtest/gtest.h>


#include <climits>
#include <cstdint>

#include "c_policy.hpp"
#include "kepra/math/policies/error_handling.hpp"
#include "test_support.hpp"

using namespace kepra_test;
namespace pol = kepra::math::policies;

namespace {

// Calls the error-raising functions and the final narrowing cast directly, and checks both the
// value that comes back and the code left in errno. The report tests are written once as
// templates, and a macro runs them under one policy and then the other; the cast tests go through
// a small wrapper that is handed to observe. errno is the state shared by all of this, so it is
// set before the calls under test and read right after them. Long double results are compared by
// encoding, because == treats -0.0 and 0.0 as equal and is false for a NaN.
const char* const fn = "kepra::math::test<%1%>(%1%)";

// A positive quiet NaN: sign clear, exponent all ones, integer bit and quiet
// bit set.
bool is_positive_quiet_nan(long double x) {
  // se holds the sign together with the exponent, so one comparison with 0x7FFF also rejects a
  // negative NaN. An infinity has only the integer bit set, so its top two bits give 2 and not 3.
  // Lower payload bits are not looked at.
  bits80 b = bits_of(x);
  return b.se == 0x7FFF && (b.sig >> 62) == 3;
}

// Each report is checked under both policies of the library: the exports'
// c_policy and the working_policy the implementations run under.
#define KEPRA_REPORT_TEST(name)                        \
  template <class TypeParam>                           \
  void name();                                         \
  TEST(Reports, name) {                                \
    {                                                  \
      SCOPED_TRACE("c_policy");                        \
      name<pol::c_policy>();                           \
    }                                                  \
    {                                                  \
      SCOPED_TRACE("working_policy");                  \
      name<pol::working_policy>();                     \
    }                                                  \
  }                                                    \
  template <class TypeParam>                           \
  void name()

// The macro declares the template, defines a TEST that calls it once per policy, and ends at the
// template's header, so the braces here are the template's body. The policy under test is
// TypeParam.
KEPRA_REPORT_TEST(DomainAndPoleGiveAPositiveQuietNanAndEdom) {
  // The offending value does not shape the substitute, not even a negative
  // NaN with a payload.
  const long double values[] = {0.0L, -2.0L, -ld_inf(), -ld_nan(), from_bits(0xFFFF, 0xC000000000001234)};
  for (long double v : values) {
    SCOPED_TRACE(describe(v));
    // The cast gives both list elements the type const char*; a bare nullptr beside a string
    // literal would leave the list's element type undeducible.
    for (const char* message : {static_cast<const char*>(nullptr), "message %1%"}) {
      errno = errno_sentinel;
      long double d = pol::raise_domain_error(fn, message, v, TypeParam());
      EXPECT_EQ(errno, EDOM);
      EXPECT_TRUE(is_positive_quiet_nan(d)) << describe(d);

      // The domain report has just left EDOM behind, the same code expected next, so without this
      // reset a pole report that wrote nothing would pass.
      errno = errno_sentinel;
      long double p = pol::raise_pole_error(fn, message, v, TypeParam());
      EXPECT_EQ(errno, EDOM) << "a pole is a domain error, not a range error";
      EXPECT_TRUE(is_positive_quiet_nan(p)) << describe(p);
    }
  }
}

KEPRA_REPORT_TEST(OverflowGivesPlusInfinityAndErange) {
  errno = errno_sentinel;
  // No argument carries a value here, so the result type has to be named explicitly.
  long double r = pol::raise_overflow_error<long double>(fn, nullptr, TypeParam());
  EXPECT_EQ(errno, ERANGE);
  EXPECT_TRUE(same_bits(r, ld_inf())) << describe(r);
}

KEPRA_REPORT_TEST(UnderflowGivesPlusZeroAndErange) {
  errno = errno_sentinel;
  long double r = pol::raise_underflow_error<long double>(fn, nullptr, TypeParam());
  EXPECT_EQ(errno, ERANGE);
  // The sign of the zero matters: a -0.0 would pass an == test but fails this one.
  EXPECT_TRUE(same_bits(r, 0.0L)) << describe(r);
}

KEPRA_REPORT_TEST(DenormReturnsTheValueItselfAndErange) {
  // Besides subnormals of both signs, the list has a negative zero and a NaN with a payload, which
  // show that the value is handed back without being classified or normalized.
  const long double values[] = {ld_denorm_min(), -ld_denorm_min(), ld_min() - ld_denorm_min(),
                                from_bits(0x0000, 0x0000000000012345), -0.0L,
                                from_bits(0x7FFF, 0xC0000000000ABCDE)};
  for (long double v : values) {
    SCOPED_TRACE(describe(v));
    errno = errno_sentinel;
    long double r = pol::raise_denorm_error(fn, nullptr, v, TypeParam());
    EXPECT_EQ(errno, ERANGE);
    EXPECT_TRUE(same_bits(r, v)) << describe(r);
  }
}

// The integer substitute is the extreme value of the target type on the side
// of the offending value; "greater than 0" is false for a NaN and for zeros.
template <class R, class Policy>
void expect_integer_rounding_substitutes() {
  // Only the sign test picks the substitute, not whether the value would fit. The smallest
  // subnormal is greater than 0 and so gives max(), though it truncates to 0, while both zeros
  // give min(). 2^80 is beyond even a 64-bit integer.
  struct {
    long double v;
    R want;
  } cases[] = {
      {ld_inf(), std::numeric_limits<R>::max()},
      {-ld_inf(), std::numeric_limits<R>::min()},
      {ld_nan(), std::numeric_limits<R>::min()},
      {-ld_nan(), std::numeric_limits<R>::min()},
      {0x1p80L, std::numeric_limits<R>::max()},
      {-0x1p80L, std::numeric_limits<R>::min()},
      {ld_denorm_min(), std::numeric_limits<R>::max()},
      {0.0L, std::numeric_limits<R>::min()},
      {-0.0L, std::numeric_limits<R>::min()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.v));
    errno = errno_sentinel;
    // R(0) tells the call which target type is meant. No row expects 0, so returning that argument
    // would fail.
    R r = pol::raise_rounding_error(fn, nullptr, c.v, R(0), Policy());
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(r, c.want);
  }
}

KEPRA_REPORT_TEST(RoundingToIntegerTypesGivesTheTypesExtremes) {
  // long is 64 bits on x86-64 Linux and 32 bits on i386; the cases follow
  // each type's own limits.
  static_assert(INT_MAX == 2147483647 &&
                    (LONG_MAX == 9223372036854775807L || LONG_MAX == 2147483647L),
                "LP64 or ILP32");
  {
    SCOPED_TRACE("int");
    expect_integer_rounding_substitutes<int, TypeParam>();
  }
  {
    SCOPED_TRACE("long");
    expect_integer_rounding_substitutes<long, TypeParam>();
  }
  {
    SCOPED_TRACE("long long");
    expect_integer_rounding_substitutes<long long, TypeParam>();
  }
}

KEPRA_REPORT_TEST(RoundingToLongDoubleGivesTheLargestFiniteValueNeverInfinity) {
  // The largest finite encoding: the highest exponent below the one for infinities and NaNs, with
  // every significand bit set.
  const long double max = from_bits(0x7FFE, 0xFFFFFFFFFFFFFFFF);
  struct {
    long double v, want;
  } cases[] = {
      {ld_inf(), max},  {-ld_inf(), -max},   {ld_nan(), -max}, {-ld_nan(), -max},
      {0x1p80L, max},   {-0x1p80L, -max},    {0.0L, -max},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.v));
    errno = errno_sentinel;
    // The offending value is also passed as the target-type argument. 2^80 is an ordinary long
    // double, yet the row expects max, so neither argument may come back unchanged.
    long double r = pol::raise_rounding_error(fn, nullptr, c.v, c.v, TypeParam());
    EXPECT_EQ(errno, ERANGE);
    EXPECT_TRUE(same_bits(r, c.want)) << describe(r);
  }
}

KEPRA_REPORT_TEST(AReportOverwritesAnEarlierErrno) {
  // Starts from a real error code instead of the sentinel, then goes from EDOM to ERANGE and back,
  // so an implementation that kept the first code would fail.
  errno = EDOM;
  (void)pol::raise_overflow_error<long double>(fn, nullptr, TypeParam());
  EXPECT_EQ(errno, ERANGE);
  (void)pol::raise_domain_error(fn, nullptr, 1.0L, TypeParam());
  EXPECT_EQ(errno, EDOM);
}

// --- checked_narrowing_cast ---

long double narrow(long double v) {
  // A plain one-argument function, so that observe can call it; the target type and policy are
  // fixed here.
  return pol::checked_narrowing_cast<long double, pol::working_policy>(v, fn);
}

TEST(CheckedNarrowingCast, ReportsInfinitiesAndSubnormalsAndKeepsTheValue) {
  // The sentinel in the err column means that the cast must leave errno untouched. The smallest
  // normal value and the largest subnormal sit on either side of the reporting boundary.
  struct {
    long double v;
    int err;
  } cases[] = {
      {ld_inf(), ERANGE},
      {-ld_inf(), ERANGE},  // keeps its sign: the overflow substitute is dropped
      {ld_denorm_min(), ERANGE},
      {-ld_denorm_min(), ERANGE},
      {ld_min() - ld_denorm_min(), ERANGE},  // the largest subnormal
      {-(ld_min() - ld_denorm_min()), ERANGE},
      {ld_nan(), errno_sentinel},
      {from_bits(0xFFFF, 0xC000000000000777), errno_sentinel},  // negative NaN, payload
      {0.0L, errno_sentinel},
      {-0.0L, errno_sentinel},
      {ld_min(), errno_sentinel},
      {-ld_min(), errno_sentinel},
      {ld_max(), errno_sentinel},
      {-ld_max(), errno_sentinel},
      {1.0L, errno_sentinel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.v));
    auto r = observe(narrow, c.v);
    EXPECT_TRUE(same_bits(r.value, c.v)) << "got " << describe(r.value);
    // Comparing names as strings makes a failure print the error's name, not a bare number.
    EXPECT_STREQ(errno_name(r.err), errno_name(c.err));
  }
}

TEST(CheckedNarrowingCast, CallerPolicyGivesTheSameResults) {
  const long double values[] = {ld_inf(), -ld_inf(), ld_denorm_min(), ld_min(), ld_nan(), -0.0L};
  for (long double v : values) {
    SCOPED_TRACE(describe(v));
    auto a = observe(narrow, v);
    // The lambda needs no capture, because fn has namespace scope.
    auto b = observe(
        [](long double x) { return pol::checked_narrowing_cast<long double, pol::c_policy>(x, fn); },
        v);
    EXPECT_TRUE(same_bits(a.value, b.value));
    EXPECT_EQ(a.err, b.err);
  }
}

TEST(CheckedNarrowingCast, NeverClearsAnEarlierErrno) {
  for (int earlier : {EDOM, ERANGE}) {
    // These values draw no report. An infinity or a subnormal would write ERANGE and so cannot be
    // used here.
    for (long double v : {1.0L, -0.0L, ld_nan(), ld_max(), ld_min()}) {
      // Set again for each value, so that one cast that changed errno cannot affect the check of
      // the next.
      errno = earlier;
      (void)narrow(v);
      EXPECT_EQ(errno, earlier) << describe(v);
    }
  }
}

}  // namespace
