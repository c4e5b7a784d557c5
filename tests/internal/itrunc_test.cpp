// SPDX-License-Identifier: MIT
// itrunc, the truncating conversion to int used to index the factorial
// table, under the policy its callers use; and trunc, which it builds on,
// giving the same results and errno under both policies.
#include <gtest/gtest.h>

#include <climits>

#include "c_policy.hpp"
#include "kepra/math/special_functions/trunc.hpp"
#include "test_support.hpp"

using namespace kepra_test;
namespace km = kepra::math;
using kepra::math::policies::c_policy;
using kepra::math::policies::working_policy;

namespace {

int itrunc_(long double x) { return km::itrunc(x, working_policy()); }

TEST(Itrunc, RangeOfInt) {
  struct {
    long double x;
    int want;
    int err;
  } cases[] = {
      {2147483647.9L, INT_MAX, errno_sentinel},
      {2147483647.0L, INT_MAX, errno_sentinel},
      {2147483648.0L, INT_MAX, ERANGE},
      {-2147483648.5L, INT_MIN, errno_sentinel},  // truncates to -2^31, the lowest int
      {-2147483648.0L, INT_MIN, errno_sentinel},
      {-2147483649.0L, INT_MIN, ERANGE},
      {-0.9L, 0, errno_sentinel},
      {169.0L, 169, errno_sentinel},
      {-2.5L, -2, errno_sentinel},
      {ld_max(), INT_MAX, ERANGE},
      // Not finite: reported by trunc and by the range test, with the
      // argument's side choosing the substitute (the lowest for a NaN).
      {ld_inf(), INT_MAX, ERANGE},
      {-ld_inf(), INT_MIN, ERANGE},
      {ld_nan(), INT_MIN, ERANGE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.x));
    auto r = observe(itrunc_, c.x);
    EXPECT_EQ(r.value, c.want);
    EXPECT_STREQ(errno_name(r.err), errno_name(c.err));
  }
}

TEST(Itrunc, TruncSameUnderBothPolicies) {
  const long double values[] = {-0.3L, -0.0L, 0.0L, 2.7L, -2.7L, 0x1p63L, ld_inf(), -ld_inf(),
                                ld_nan()};
  auto under_c = [](long double x) { return km::trunc(x, c_policy()); };
  auto under_working = [](long double x) { return km::trunc(x, working_policy()); };
  for (long double x : values) {
    SCOPED_TRACE(describe(x));
    auto a = observe(under_c, x);
    auto b = observe(under_working, x);
    EXPECT_TRUE(same_bits(a.value, b.value) || (std::isnan(a.value) && std::isnan(b.value)));
    EXPECT_EQ(a.err, b.err);
  }
}

}  // namespace
