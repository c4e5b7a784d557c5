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

// The branches of the method for |x| < 1 - eps, and by_value where the
// bits of x do not settle the branch.
enum class atanh_range { series, small, half, by_value };

// The branch from the exponent of x, before x is loaded: exact at 0.5, and
// at f4 outside [2^-16, 2^-15), the binade that holds it.  In [0.5, 1) the
// overflow thresholds 1 - eps and eps + (-1), formed in the caller's
// rounding mode and precision, lie at |x| = 1 - 2^-24 or above; below that
// the log form is the branch.  Each such branch has a normal result.  The
// rest, the binade of f4, the zeros and values below the normal range, |x|
// near and above 1, the infinities, NaNs and the encodings the processor
// rejects, takes the comparisons of the method.
inline atanh_range atanh_range_of(const platform::arg_copy& arg) {
  const unsigned e = arg.biased_exponent();
  if (e == 0 || (arg.significand() >> 63) == 0) return atanh_range::by_value;
  if (e < 0x3fef) return atanh_range::series;               // |x| < 2^-16
  if (e > 0x3fef && e < 0x3ffe) return atanh_range::small;  // 2^-15 <= |x| < 0.5
  // 0.5 <= |x| < 1 - 2^-24
  if (e == 0x3ffe && arg.significand() < 0xFFFFFF0000000000ull) return atanh_range::half;
  return atanh_range::by_value;
}

// |x| < f4.
template <class T>
inline T atanh_series(const T& x, const platform::arg_copy& arg) {
  T r = x;
  // |x| < 2^-32 < rE, read from the exponent.
  if (arg.biased_exponent() >= 0x3fdf && std::fabs(x) >= tools::root_epsilon<T>())
    r = (x * (x * x)) / 3 + x;
  return r;
}

// f4 <= |x| < 1 - eps by the branch given.
template <class T>
inline T atanh_outer(const T& x, const platform::arg_copy& arg, const atanh_range range,
                     const platform::errno_slot& slot) {
  if (range == atanh_range::small) {
    // log1p's own checks pass here.  Both arguments are x's bits, -x by
    // its sign bit, handed over without a visit to the x87 stack; nothing
    // between the two calls touches errno, so one save serves both.
    long double p, m;
    {
      platform::errno_preserver keep(slot);
      p = platform::log1p_unguarded(arg);
      m = platform::log1p_unguarded(arg.negated());
    }
    return (p - m) / 2;
  }
  // x is loaded on this branch: one value for both the compiler would keep
  // in memory from before the branches, and load again at once.
  const T z = platform::load_here(x);
  T q;
  {
    platform::errno_preserver keep(slot);
    T a = z + 1;
    T b = 1 - z;
    q = platform::log_unguarded(a / b);
  }
  return q / 2;
}

// The method by its comparisons, for every x.
template <class T, class Policy>
T atanh_imp(const T& x, const Policy& pol) {
  static const char* const function = "kepra::math::atanh<%1%>(%1%)";
  const platform::arg_copy arg(x);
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

  const T a = std::fabs(x);
  if (a < tools::forth_root_epsilon<T>()) return atanh_series(x, arg);
  return atanh_outer(x, arg, a < 0.5L ? atanh_range::small : atanh_range::half, slot);
}

}  // namespace detail

template <class T, class Policy>
inline T atanh(const T& x, const Policy&) {
  using forwarding_policy = policies::working_policy_t<Policy>;
  // Where the exponent of x settles the branch, the result is normal and
  // passes the result check unreported.
  const platform::arg_copy arg(x);
  const detail::atanh_range range = detail::atanh_range_of(arg);
  if (range == detail::atanh_range::series) return detail::atanh_series(x, arg);
  if (range != detail::atanh_range::by_value) {
    const platform::errno_slot slot;
    return detail::atanh_outer(x, arg, range, slot);
  }
  return policies::checked_narrowing_cast<T, forwarding_policy>(
      detail::atanh_imp(x, forwarding_policy()), "kepra::math::atanh<%1%>(%1%)");
}

}  // namespace math
}  // namespace kepra

#endif
