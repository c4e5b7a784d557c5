// SPDX-License-Identifier: MIT
// log1p(x) = ln(1 + x), accurate for small x.
//
// The domain and the pole are checked here and reported through the policy;
// every other argument, NaN and the infinities included, goes to the
// platform's log1pl unchanged.  The result is not checked.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_LOG1P_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_LOG1P_HPP

#include "kepra/math/policies/error_handling.hpp"
#include "kepra/math/tools/platform.hpp"

namespace kepra {
namespace math {

// For an argument computed by the caller.
template <class Policy>
inline long double log1p(long double x, const Policy& pol) {
  static const char* const function = "log1p<%1%>(%1%)";
  // A NaN fails both tests, quietly, and reaches log1pl.
  if (std::isless(x, -1))
    return policies::raise_domain_error(function, "log1p(x) requires x > -1, but got x = %1%.",
                                        x, pol);
  if (x == -1) return -policies::raise_overflow_error<long double>(function, nullptr, pol);
  return platform::log1p(x);
}

// The same for the export's own argument, which reaches the platform as it
// came (see platform::arg_copy).
template <class Policy>
inline long double log1p_checked(long double x, const Policy& pol) {
  static const char* const function = "log1p<%1%>(%1%)";
  const platform::arg_copy arg(x);
  // With the sign bit clear both comparisons below are false, whatever the
  // encoding.
  if (!arg.sign_bit_set()) return platform::log1p(arg);
  if (std::isless(x, -1))
    return policies::raise_domain_error(function, "log1p(x) requires x > -1, but got x = %1%.",
                                        x, pol);
  if (x == -1) return -policies::raise_overflow_error<long double>(function, nullptr, pol);
  return platform::log1p(arg);
}

}  // namespace math
}  // namespace kepra

#endif
