// SPDX-License-Identifier: MIT
// asinh(x).
//
// Method, with rE = 2^-31.5 (root_epsilon) and f4 = 2^-15.75
// (forth_root_epsilon):
//   x > 1/rE        log(x) + ln 2 + 1/(4x^2): the asymptotic form; the next
//                   term is below the rounding error.
//   f4 <= x < 0.5   log1p(sqrt1pm1(x^2) + x): sqrt(1 + x^2) - 1 is taken
//                   without cancellation, so the small argument of log1p
//                   keeps its relative accuracy.
//   0.5 <= x        log(sqrt(x^2 + 1) + x).
//   x <= -f4        -asinh(-x), through the checked entry.
//   |x| < f4        x - x^3/6, the series, whose next term is below the
//                   rounding error; below rE even the cubic term is, and x
//                   comes back as it is.
// NaN is a domain error.  The infinities go through log and overflow in the
// result check.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_ASINH_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_ASINH_HPP

#include <cmath>

#include "kepra/math/constants/constants.hpp"
#include "kepra/math/policies/error_handling.hpp"
#include "kepra/math/policies/policy.hpp"
#include "kepra/math/special_functions/fpclassify.hpp"
#include "kepra/math/special_functions/log1p.hpp"
#include "kepra/math/special_functions/sqrt1pm1.hpp"
#include "kepra/math/tools/platform.hpp"
#include "kepra/math/tools/precision.hpp"

namespace kepra {
namespace math {

template <class T, class Policy>
T asinh(const T& x, const Policy& pol);

namespace detail {

// x >= f4; arg is a copy of x's bits.
template <class T, class Policy>
inline T asinh_positive(const T x, const platform::arg_copy& arg, const platform::errno_slot& slot,
                        const Policy& pol) {
  if (x > 1 / tools::root_epsilon<T>()) {
    T lx;
    {
      platform::errno_preserver keep(slot);
      lx = platform::log_unguarded(arg);
    }
    T l = lx + constants::ln_two<T>();
    T m = 4 * x;
    m = x * m;
    return l + 1 / m;
  }
  if (x < 0.5L) return kepra::math::log1p(kepra::math::sqrt1pm1(x * x, pol) + x, pol);
  platform::errno_preserver keep(slot);
  return platform::log_unguarded(platform::sqrt_unguarded(x * x + 1) + x);
}

template <class T, class Policy>
T asinh_imp(const T& x, const Policy& pol) {
  const platform::errno_slot slot;
  if ((kepra::math::isnan)(x))
    return policies::raise_domain_error("kepra::math::asinh<%1%>(%1%)",
                                        "asinh requires a finite argument, but got x = %1%.", x,
                                        pol);

  // x <= -f4 is -asinh(-x).  The result check of the entry depends on |r|
  // alone and changes no value: passed before the negation and again
  // after, as -asinh(-x) through the entry would, it reports as it does
  // once, so both signs take the one check of the entry.  |x| goes on as
  // x's bits with the sign cleared, and the sign is applied without a
  // branch on it.
  const T a = std::fabs(x);
  if (a >= tools::forth_root_epsilon<T>()) {
    const platform::arg_copy arg(x);
    T r = asinh_positive(a, arg.absolute(), slot, pol);
    return arg.sign_bit_set() ? -r : r;
  }

  T r = x;
  if (std::fabs(x) >= tools::root_epsilon<T>()) r = (x * (x * x)) / -6 + x;
  return r;
}

}  // namespace detail

template <class T, class Policy>
T asinh(const T& x, const Policy&) {
  using forwarding_policy = policies::working_policy_t<Policy>;
  return policies::checked_narrowing_cast<T, forwarding_policy>(
      detail::asinh_imp(x, forwarding_policy()), "kepra::math::asinh<%1%>(%1%)");
}

}  // namespace math
}  // namespace kepra

#endif
