// SPDX-License-Identifier: MIT
// atanh(x), -1 <= x <= 1.
//
// Method, with rE = 2^-31.5 (root_epsilon), f4 = 2^-15.75
// (forth_root_epsilon), eps = 2^-63:
//   |x| > 1 - eps       +-inf with an overflow report.  This takes +-1 and
//                       also their neighbours +-(1 - 2^-64); 1 - 2^-63 is the
//                       largest argument with a finite result (about 22.18).
//   f4 <= |x| < 0.5     (log1p(x) - log1p(-x)) / 2: no cancellation in 1 +- x.
//   0.5 <= |x|          log((1 + x) / (1 - x)) / 2; the smaller of 1 + x and
//                       1 - x is exact here.
//   |x| < f4            x + x^3/3, the series; below rE x comes back as it is.
// |x| > 1 and NaN are domain errors, each reported from its own site.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_ATANH_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_ATANH_HPP

#include <cmath>

#include "kepra/math/policies/error_handling.hpp"
#include "kepra/math/policies/policy.hpp"
#include "kepra/math/special_functions/fpclassify.hpp"
#include "kepra/math/special_functions/log1p.hpp"
#include "kepra/math/tools/platform.hpp"
#include "kepra/math/tools/precision.hpp"

namespace kepra {
namespace math {
namespace detail {

template <class T, class Policy>
T atanh_imp(const T& x, const Policy& pol) {
  static const char* const function = "kepra::math::atanh<%1%>(%1%)";
  const platform::errno_slot slot;

  if (x < -1)
    return policies::raise_domain_error(function, "atanh requires x >= -1, but got x = %1%.", x,
                                        pol);
  if (x > 1)
    return policies::raise_domain_error(function, "atanh requires x <= 1, but got x = %1%.", x,
                                        pol);
  if ((kepra::math::isnan)(x))
    return policies::raise_domain_error(function, "atanh requires -1 <= x <= 1, but got x = %1%.",
                                        x, pol);
  if (x < tools::epsilon<T>() + (-1))
    return -policies::raise_overflow_error<T>(function, nullptr, pol);
  if (x > 1 - tools::epsilon<T>()) return policies::raise_overflow_error<T>(function, nullptr, pol);

  if (std::fabs(x) >= tools::forth_root_epsilon<T>()) {
    if (std::fabs(x) < 0.5L) {
      // log1p's own checks pass here.  Both arguments are x's bits, -x by
      // its sign bit, handed over without a visit to the x87 stack; nothing
      // between the two calls touches errno, so one save serves both.
      const platform::arg_copy arg(x);
      long double p, m;
      {
        platform::errno_preserver keep(slot);
        p = platform::log1p_unguarded(arg);
        m = platform::log1p_unguarded(arg.negated());
      }
      return (p - m) / 2;
    }
    T q;
    {
      platform::errno_preserver keep(slot);
      T a = x + 1;
      T b = 1 - x;
      q = platform::log_unguarded(a / b);
    }
    return q / 2;
  }
  T r = x;
  if (std::fabs(x) >= tools::root_epsilon<T>()) r = (x * (x * x)) / 3 + x;
  return r;
}

}  // namespace detail

template <class T, class Policy>
inline T atanh(const T& x, const Policy&) {
  using forwarding_policy = policies::working_policy_t<Policy>;
  return policies::checked_narrowing_cast<T, forwarding_policy>(
      detail::atanh_imp(x, forwarding_policy()), "kepra::math::atanh<%1%>(%1%)");
}

}  // namespace math
}  // namespace kepra

#endif
