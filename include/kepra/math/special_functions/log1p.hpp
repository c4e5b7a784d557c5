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

template <class Policy>
inline long double log1p(long double x, const Policy& pol) {
  static const char* const function = "log1p<%1%>(%1%)";
  // The platform is called before the domain is checked, and outside the
  // domain its value (and, through the platform layer, its errno) is
  // dropped.  Read first for the comparisons, x would come back from the
  // caller's 80-bit store at once, a load the processor cannot forward from
  // that store and must wait for; it then waits again in log1pl.
  long double r = platform::log1p(x);
  // Ordered comparisons: a NaN passes both and keeps log1pl's result.
  if (x < -1)
    return policies::raise_domain_error(function, "log1p(x) requires x > -1, but got x = %1%.",
                                        x, pol);
  if (x == -1) return -policies::raise_overflow_error<long double>(function, nullptr, pol);
  return r;
}

}  // namespace math
}  // namespace kepra

#endif
