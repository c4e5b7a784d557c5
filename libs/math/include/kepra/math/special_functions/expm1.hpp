// SPDX-License-Identifier: MIT
// expm1(x) = e^x - 1, accurate near 0.
//
// Method, by |x|:
//   |x| < 2^-63          x itself: e^x - 1 = x (1 + x/2 + ...) rounds to x.
//   |x| <= 0.5           x*Y + (P(x)*x)/Q(x), a rational fit for a 64-bit
//                        significand.  Y = 1.0281276702880859375 carries most
//                        of the slope exactly; the rational part is only the
//                        small correction (n[0] = 1 - Y), so its rounding
//                        error is scaled down.
//   0.5 < |x| < 11356    expl(x) - 1: no cancellation worth guarding here.
//   x >= 11356           overflow (11356 is log_max_value, just below
//                        ln(max_value) = 11356.52, so 11356 itself overflows).
//   x <= -11356          -1.
// A NaN fails every comparison and goes through the rational branch.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_EXPM1_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_EXPM1_HPP

#include <cmath>
#include <limits>
#include <type_traits>

#include "kepra/math/policies/error_handling.hpp"
#include "kepra/math/policies/policy.hpp"
#include "kepra/math/tools/big_constant.hpp"
#include "kepra/math/tools/config.hpp"
#include "kepra/math/tools/platform.hpp"
#include "kepra/math/tools/precision.hpp"
#include "kepra/math/tools/rational.hpp"

namespace kepra {
namespace math {

template <class T, class Policy>
T expm1(T x, const Policy& pol);

namespace detail {

// Evaluates expm1 in its rational branch while the library loads.  The
// tables are constant data, so no caller's thread meets a construction.
template <class T, class Policy, class Tag>
struct expm1_initializer {
  struct init {
    init() { do_init(Tag()); }
    static void do_init(const std::integral_constant<int, 64>&) {
      KEPRA_MATH_INIT_TRACE("expm1", 0.5);
      (void)kepra::math::expm1(T(0.5), Policy());
    }
    void force_instantiate() const {}
  };
  static const init initializer;
  static void force_instantiate() { initializer.force_instantiate(); }
};

template <class T, class Policy, class Tag>
const typename expm1_initializer<T, Policy, Tag>::init
    expm1_initializer<T, Policy, Tag>::initializer;

// The rational branch, |x| <= 0.5 and not below 2^-63, for a 64-bit
// significand; also for callers that know their argument lies there.  The
// tables are constant-initialised (make_big_value is constexpr), so there
// is nothing to build at run time and no guard on the way in.
template <class T>
inline T expm1_rational(const T x) {
  // A fit on [-0.5, 0.5]: Y + P(x)/Q(x), P = n and Q = d of degrees 6/6,
  // approximates (e^x - 1)/x with relative error below 2**-66.6 (measured
  // with MPFR on a dense grid of x and its ends).  It is evaluated as
  // x*Y + (P(x)*x)/Q(x), and n[0] = 1 - Y makes the rational part the small
  // correction to x*Y.
  static const float Y = 0.10281276702880859375e1f;  // 8624560 * 2^-23, exact
  static const T n[] = {
      KEPRA_MATH_BIG_CONSTANT(-0.281276702880859375e-1),  // 1 - Y, exact
      KEPRA_MATH_BIG_CONSTANT(0.512980290285154286358e0),
      KEPRA_MATH_BIG_CONSTANT(-0.667758794592881019644e-1),
      KEPRA_MATH_BIG_CONSTANT(0.131432469658444745835e-1),
      KEPRA_MATH_BIG_CONSTANT(-0.72303795326880286965e-3),
      KEPRA_MATH_BIG_CONSTANT(0.447441185192951335042e-4),
      KEPRA_MATH_BIG_CONSTANT(-0.714539134024984593011e-6),
  };
  static const T d[] = {
      KEPRA_MATH_BIG_CONSTANT(1.0),
      KEPRA_MATH_BIG_CONSTANT(-0.461477618025562520389e0),
      KEPRA_MATH_BIG_CONSTANT(0.961237488025708540713e-1),
      KEPRA_MATH_BIG_CONSTANT(-0.116483957658204450739e-1),
      KEPRA_MATH_BIG_CONSTANT(0.873308008461557544458e-3),
      KEPRA_MATH_BIG_CONSTANT(-0.387922804997682392562e-4),
      KEPRA_MATH_BIG_CONSTANT(0.807473180049193557294e-6),
  };
  T t = x * Y;
  T p = tools::evaluate_polynomial(n, x);
  T q = tools::evaluate_polynomial(d, x);
  T r = (p * x) / q;
  return r + t;
}

// The variant for a 64-bit significand.
template <class T, class Policy>
T expm1_imp(T x, const std::integral_constant<int, 64>&, const Policy& pol) {
  T a = std::fabs(x);
  if (std::isgreater(a, 0.5L)) {
    if (a < tools::log_max_value<T>()) return platform::exp(x) - 1;
    if (x > 0)
      return policies::raise_overflow_error<T>("kepra::math::expm1<%1%>(%1%)", nullptr, pol);
    return -1;
  }
  if (std::isless(a, tools::epsilon<T>())) return x;
  return expm1_rational(x);
}

}  // namespace detail

// For an argument computed by the caller.
template <class T, class Policy>
T expm1(T x, const Policy&) {
  using forwarding_policy = policies::working_policy_t<Policy>;
  using tag_type = std::integral_constant<int, std::numeric_limits<T>::digits>;
  detail::expm1_initializer<T, forwarding_policy, tag_type>::force_instantiate();
  T r = detail::expm1_imp(x, tag_type(), forwarding_policy());
  return policies::checked_narrowing_cast<T, forwarding_policy>(r, "kepra::math::expm1<%1%>(%1%)");
}

// The same for x the caller's own argument, in place.  0.5 < |x| < 8192,
// read from the bits (exponent field 0x3ffe but not 0.5 itself, or 0x3fff
// to 0x400b), is the expl branch: x goes to the platform as it came (see
// platform::arg_copy), without a visit to the x87 stack.
template <class Policy>
long double expm1_passed(const long double& x, const Policy& pol) {
  using forwarding_policy = policies::working_policy_t<Policy>;
  const platform::arg_copy arg(x);
  const bool above_half = arg.normal_with_exponent_in(0x3ffe, 0x3ffe) &&
                          arg.significand() != 0x8000000000000000ull;
  if (above_half || arg.normal_with_exponent_in(0x3fff, 0x400b)) {
    long double r = platform::exp(arg) - 1;
    return policies::checked_narrowing_cast<long double, forwarding_policy>(
        r, "kepra::math::expm1<%1%>(%1%)");
  }
  return kepra::math::expm1(x, pol);
}

}  // namespace math
}  // namespace kepra

#endif
