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
#include <limits>
#include <type_traits>

#include "kepra/math/constants/constants.hpp"
#include "kepra/math/policies/error_handling.hpp"
#include "kepra/math/policies/policy.hpp"
#include "kepra/math/special_functions/expm1.hpp"
#include "kepra/math/special_functions/fpclassify.hpp"
#include "kepra/math/special_functions/log1p.hpp"
#include "kepra/math/special_functions/sqrt1pm1.hpp"
#include "kepra/math/tools/config.hpp"
#include "kepra/math/tools/platform.hpp"
#include "kepra/math/tools/precision.hpp"

namespace kepra {
namespace math {

template <class T, class Policy>
T asinh(const T& x, const Policy& pol);

namespace detail {

// The branches of the method, and by_value where the bits of x do not
// settle the branch.
enum class asinh_range { series, small, medium, large, by_value };

// The branch from the exponent of x, before x is loaded: exact at 0.5,
// and at f4 and 1/rE outside the binades that hold them, [2^-16, 2^-15)
// and [2^31, 2^32) (1/rE, formed in the caller's rounding mode and
// precision, stays inside its binade).  Each such branch has a normal
// result.  Within those binades, for the zeros and values below the normal
// range, the infinities and NaNs, and the encodings the processor rejects
// (a clear integer bit above the zero exponent, which compare as a NaN),
// the comparisons of the method decide.
inline asinh_range asinh_range_of(const platform::arg_copy& arg) {
  const unsigned e = arg.biased_exponent();
  if (e == 0 || (arg.significand() >> 63) == 0) return asinh_range::by_value;
  if (e < 0x3fef) return asinh_range::series;                 // |x| < 2^-16
  if (e > 0x3fef && e < 0x3ffe) return asinh_range::small;    // 2^-15 <= |x| < 0.5
  if (e >= 0x3ffe && e < 0x401e) return asinh_range::medium;  // 0.5 <= |x| < 2^31
  if (e > 0x401e && e < 0x7fff) return asinh_range::large;    // 2^32 <= |x| < inf
  return asinh_range::by_value;
}

// |x| < f4.
template <class T>
inline T asinh_series(const T& x, const platform::arg_copy& arg) {
  T r = x;
  // |x| < 2^-32 < rE, read from the exponent.
  if (arg.biased_exponent() >= 0x3fdf && std::fabs(x) >= tools::root_epsilon<T>())
    r = (x * (x * x)) / -6 + x;
  return r;
}

// The branches for |x| >= f4.  Each takes |x| from x on its own: one value
// for all of them the compiler would keep in memory from before the
// branches, and load again at once.

// log's argument is |x| as x's bits with the sign cleared.  Where 4 x^2
// overflows in the caller's precision and rounding mode, 1/(4x^2) is 0, or
// rounds away in the sum (the overflow gives LDBL_MAX only rounding downward
// or toward zero), and the term is left out rather than formed: from
// |x| = 2^8191 on always, and in [2^8190, 2^8191) where the product,
// formed 2^16 lower with the same rounding, reaches 2^16368.
template <class T>
inline T asinh_large(const T& x, const platform::arg_copy& arg, const platform::errno_slot& slot) {
  T lx;
  {
    platform::errno_preserver keep(slot);
    lx = platform::log_unguarded_any_binade(arg);
  }
  const T l = lx + constants::ln_two<T>();
  const unsigned e = arg.biased_exponent();
  if (KEPRA_MATH_UNLIKELY(e >= 0x5ffd)) {
    if (e > 0x5ffd) return l;
    const T a = std::fabs(platform::load_here(x));
    if (a * (a * 0x1p-14L) == 0x1p16368L) return l;
  }
  const T a = std::fabs(platform::load_here(x));
  T m = 4 * a;
  m = a * m;
  return l + 1 / m;
}

// 2^-31.5 <= x^2 < 0.25: sqrt1pm1 without its checks, none of which could
// report here (sqrt1pm1_small), and log1p of a positive normal value; the
// two platform calls share one errno save.
template <class T>
inline T asinh_small(const T& x, const platform::errno_slot& slot) {
  const T a = std::fabs(platform::load_here(x));
  platform::errno_preserver keep(slot);
  return platform::log1p_unguarded(sqrt1pm1_small(a * a) + a);
}

template <class T>
inline T asinh_medium(const T& x, const platform::errno_slot& slot) {
  const T a = std::fabs(platform::load_here(x));
  platform::errno_preserver keep(slot);
  return platform::log_unguarded(platform::sqrt_unguarded(a * a + 1) + a);
}

// |x| >= f4 by the branch given, with the sign of x applied.  x <= -f4 is
// -asinh(-x).  The result check of the entry depends on |r| alone and
// changes no value: passed before the negation and again after, as
// -asinh(-x) through the entry would, it reports as it does once, so both
// signs take the one check of the entry.  |x| goes on as x's bits with the
// sign cleared, and the sign is applied without a branch on it.
template <class T>
inline T asinh_outer(const T& x, const platform::arg_copy& arg, const asinh_range range,
                     const platform::errno_slot& slot) {
  T r;
  if (range == asinh_range::large)
    r = asinh_large(x, arg.absolute(), slot);
  else if (range == asinh_range::small)
    r = asinh_small(x, slot);
  else
    r = asinh_medium(x, slot);
  return arg.sign_bit_set() ? -r : r;
}

// The method by its comparisons, for every x.
template <class T, class Policy>
T asinh_imp(const T& x, const Policy& pol) {
  const platform::arg_copy arg(x);
  const platform::errno_slot slot;
  if ((kepra::math::isnan)(x))
    return policies::raise_domain_error("kepra::math::asinh<%1%>(%1%)",
                                        "asinh requires a finite argument, but got x = %1%.", x,
                                        pol);
  const T a = std::fabs(x);
  if (a < tools::forth_root_epsilon<T>()) return asinh_series(x, arg);
  asinh_range range;
  if (a > 1 / tools::root_epsilon<T>())
    range = asinh_range::large;
  else if (a < 0.5L)
    range = asinh_range::small;
  else
    range = asinh_range::medium;
  return asinh_outer(x, arg, range, slot);
}

}  // namespace detail

template <class T, class Policy>
T asinh(const T& x, const Policy&) {
  using forwarding_policy = policies::working_policy_t<Policy>;
  using tag_type = std::integral_constant<int, std::numeric_limits<T>::digits>;
  // The unit that evaluates expm1's rational defines its initializer.
  detail::expm1_initializer<T, forwarding_policy, tag_type>::force_instantiate();
  // Where the exponent of x settles the branch, the result is normal and
  // passes the result check unreported.
  const platform::arg_copy arg(x);
  const detail::asinh_range range = detail::asinh_range_of(arg);
  if (range == detail::asinh_range::series) return detail::asinh_series(x, arg);
  if (range != detail::asinh_range::by_value) {
    const platform::errno_slot slot;
    return detail::asinh_outer(x, arg, range, slot);
  }
  return policies::checked_narrowing_cast<T, forwarding_policy>(
      detail::asinh_imp(x, forwarding_policy()), "kepra::math::asinh<%1%>(%1%)");
}

}  // namespace math
}  // namespace kepra

#endif
