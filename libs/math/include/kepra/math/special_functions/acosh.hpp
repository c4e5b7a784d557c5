// SPDX-License-Identifier: MIT
// acosh(x), x >= 1.
//
// Method, with y = x - 1, rE = 2^-31.5 (root_epsilon):
//   y < rE          sqrt(2y) (1 - y/12 + 3y^2/160): the series about 1, whose
//                   next term is below the rounding error there.
//   x > 1/rE        log(x) + ln 2: the 1/(4x^2) term of log(2x) - acosh(x)
//                   is below the rounding error.
//   x < 1.5         log1p(sqrt(y^2 + 2y) + y): y = x - 1 is exact here, and
//                   x^2 - 1 = y^2 + 2y is formed without cancellation.
//   otherwise       log(sqrt(x^2 - 1) + x).
// x < 1 and NaN are domain errors; +inf goes through log and overflows in the
// result check.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_ACOSH_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_ACOSH_HPP

#include "kepra/math/constants/constants.hpp"
#include "kepra/math/policies/error_handling.hpp"
#include "kepra/math/policies/policy.hpp"
#include "kepra/math/special_functions/fpclassify.hpp"
#include "kepra/math/special_functions/log1p.hpp"
#include "kepra/math/tools/platform.hpp"
#include "kepra/math/tools/precision.hpp"

namespace kepra {
namespace math {
namespace detail {

// The branches of the method from x >= 2 on; below_two for 1 <= x < 2, where
// the comparisons of the method pick the branch; and by_value where the
// bits of x do not settle even that.
enum class acosh_range { below_two, medium, large, by_value };

// The range from the exponent of x, before x is loaded: 2 <= x < 2^31 is
// the closed form, 2^32 <= x < inf the asymptotic one (1/rE, formed in the
// caller's rounding mode and precision, stays inside [2^31, 2^32)).  These
// have a normal result, and 1 <= x < 2 a normal result or zero.  The rest,
// the negative values, NaNs and the encodings the processor rejects
// included, takes the comparisons of the method.
inline acosh_range acosh_range_of(const platform::arg_copy& arg) {
  const unsigned e = arg.biased_exponent();
  if (arg.sign_bit_set() || (arg.significand() >> 63) == 0) return acosh_range::by_value;
  if (e == 0x3fff) return acosh_range::below_two;
  if (e >= 0x4000 && e < 0x401e) return acosh_range::medium;
  if (e > 0x401e && e < 0x7fff) return acosh_range::large;
  return acosh_range::by_value;
}

// x >= 1.5 by the branch given.  x goes to the platform as it came (see
// platform::arg_copy).  The closed form loads x on its own branch: one
// value for both the compiler would keep in memory from before the
// branches, and load again at once.
template <class T>
inline T acosh_outer(const T& x, const platform::arg_copy& arg, const acosh_range range,
                     const platform::errno_slot& slot) {
  if (range == acosh_range::large) {
    T l;
    {
      platform::errno_preserver keep(slot);
      l = platform::log_unguarded_any_binade(arg);
    }
    return l + constants::ln_two<T>();
  }
  const T z = platform::load_here(x);
  platform::errno_preserver keep(slot);
  T t = z * z;
  T s = platform::sqrt_unguarded(t - 1);
  return platform::log_unguarded(s + z);
}

// The method by its comparisons, for every x.
template <class T, class Policy>
T acosh_imp(const T& x, const Policy& pol) {
  const platform::arg_copy arg(x);
  const platform::errno_slot slot;
  if (x < 1 || (kepra::math::isnan)(x))
    return policies::raise_domain_error("kepra::math::acosh<%1%>(%1%)",
                                        "acosh requires x >= 1, but got x = %1%.", x, pol);

  const T y = x - 1;
  if (y < tools::root_epsilon<T>()) {
    T s = platform::sqrt(y + y);
    T u = y / -12;
    T v = u + 1;
    T w = 3 * y;
    w = y * w;
    w = w / 160;
    return s * (w + v);
  }
  // Below 2^31, x > 1/rE fails without the division.
  if (arg.biased_exponent() >= 0x401e && x > 1 / tools::root_epsilon<T>())
    return acosh_outer(x, arg, acosh_range::large, slot);
  if (x < 1.5L) {
    T t = y * y;
    T u = y + y;
    // s + y >= 0 passes log1p's checks: the platform's log1pl directly.
    platform::errno_preserver keep(slot);
    T s = platform::sqrt_unguarded(t + u);
    return platform::log1p_unguarded(s + y);
  }
  return acosh_outer(x, arg, acosh_range::medium, slot);
}

}  // namespace detail

template <class T, class Policy>
inline T acosh(const T& x, const Policy&) {
  using forwarding_policy = policies::working_policy_t<Policy>;
  // Where the exponent of x settles the range, the result is normal or
  // zero and passes the result check unreported.
  const platform::arg_copy arg(x);
  const detail::acosh_range range = detail::acosh_range_of(arg);
  if (range == detail::acosh_range::below_two) return detail::acosh_imp(x, forwarding_policy());
  if (range != detail::acosh_range::by_value) {
    const platform::errno_slot slot;
    return detail::acosh_outer(x, arg, range, slot);
  }
  return policies::checked_narrowing_cast<T, forwarding_policy>(
      detail::acosh_imp(x, forwarding_policy()), "kepra::math::acosh<%1%>(%1%)");
}

}  // namespace math
}  // namespace kepra

#endif
