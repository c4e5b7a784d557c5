// SPDX-License-Identifier: MIT
// The gamma function and the logarithm of its absolute value.
//
// tgamma(z):
//   z a pole (0, -0, a negative integer, -inf)   pole error
//   z <= -20                 reflection, Gamma(z) = -pi / (Gamma(-z) z sin(pi z))
//   -20 < z < 0              shifted up into (0, 1) by Gamma(z) = Gamma(z + 1) / z
//   z = 1, 2, ..., 169       (z - 1)! from the table
//   0 < z < root_epsilon     1/z - euler; the next term, about 0.99 z, is
//                            within an ulp of 1/z there
//   otherwise                the Lanczos sum times (z + g - 0.5)^(z - 0.5) / e^(z + g - 0.5);
//                            once the power alone would overflow it is taken in
//                            two halves with the exponential between them, so
//                            Gamma is finite up to about 1755.5.
//
// lgamma(z), with the sign of Gamma(z) to an optional pointer:
//   z <= -root_epsilon       reflection, log pi - lgamma(-z) - log|z sin(pi z)|
//   |z| < root_epsilon       log|1/z - euler|, or -log|z| once 1/z overflows
//   root_epsilon <= z < 15   the rational forms of lgamma_small_imp
//   15 <= z < 100            log of tgamma, exact on the integers' table
//   z >= 100                 log of the scaled Lanczos form, so the power never
//                            has to be formed.
//
// In the Lanczos range the error is mostly the rounding of w = z + g - 0.5:
// the logarithmic derivative of w^(z - 0.5) / e^w is (z - 0.5)/w - 1 = -g/w,
// so a relative error d in w comes out as g d, about 12 times larger, in
// the power.  With the other roundings tgamma reaches about 21 ulps.  The
// sum itself is good to a few units, and far more accurate than that as an
// approximation.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_GAMMA_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_GAMMA_HPP

#include <cmath>
#include <limits>
#include <type_traits>

#include "kepra/array.hpp"
#include "kepra/math/constants/constants.hpp"
#include "kepra/math/policies/error_handling.hpp"
#include "kepra/math/policies/policy.hpp"
#include "kepra/math/special_functions/detail/lgamma_small.hpp"
#include "kepra/math/special_functions/detail/unchecked_factorial.hpp"
#include "kepra/math/special_functions/fpclassify.hpp"
#include "kepra/math/special_functions/lanczos.hpp"
#include "kepra/math/special_functions/sign.hpp"
#include "kepra/math/special_functions/trunc.hpp"
#include "kepra/math/tools/config.hpp"
#include "kepra/math/tools/platform.hpp"
#include "kepra/math/tools/precision.hpp"
#include "kepra/math/tools/promotion.hpp"

namespace kepra {
namespace math {

template <class T, class Policy>
typename tools::promote_args<T>::type lgamma(T z, const Policy& pol);
template <class T, class Policy>
typename tools::promote_args<T>::type lgamma(T z, int* sign, const Policy& pol);

namespace detail {

// Parity of an integral value.  Every long double of magnitude 2^64 or more
// is even, the spacing there being at least 2.  From 2^63 on, a - 2^63 is
// exact and of the same parity; below 2^63 the magnitude converts exactly
// to a 64-bit integer, by a store in the current rounding mode, which an
// integral value does not feel (a cast would switch the control word to
// truncation and back).
template <class T>
inline bool is_odd(T v) {
  T a = std::fabs(v);
  if (!(a < 0x1p64L)) return false;
  if (a >= 0x1p63L) a -= 0x1p63L;
  return (platform::integral_to_llong(a) & 1) != 0;
}

// z * sin(pi z) for either sign of z, with the argument of sin reduced to
// [0, 1/2] first: the distance from z to the nearest integer is exact, so
// large z lose nothing to the reduction.
template <class T>
inline T sinpx(T z) {
  int s = 1;
  if (z < 0) z = -z;
  T fl = platform::floor(z);
  T dist;
  if (is_odd(fl)) {
    fl += 1;
    dist = fl - z;
    s = -s;
  } else {
    dist = z - fl;
  }
  if (!(fl >= 0)) platform::assertion_failed("fl >= 0", __FILE__, __LINE__, "sinpx");
  if (dist > 0.5) dist = 1 - dist;
  T result = platform::sin(dist * constants::pi<T>());
  return static_cast<T>(s) * z * result;
}

template <class T, class Policy, class Lanczos>
T gamma_imp(T z, const Policy& pol, const Lanczos& l);

// z <= -20, not an integer: Gamma(z) = -pi / (Gamma(-z) z sin(pi z)).
template <class T, class Policy, class Lanczos>
KEPRA_MATH_ALWAYS_INLINE T gamma_reflection(T z, const Policy& pol, const Lanczos& l,
                                                 const char* function) {
  const T g = gamma_imp(T(-z), pol, l);
  const T s = sinpx(z);
  // An overflowed Gamma(-z) times a sinpx whose argument a reduced
  // precision rounded to 0 would be a NaN, and raise FE_INVALID; the
  // product is taken as +infinity instead.  At 64 bits it is infinite.
  T result = (s == 0 && (kepra::math::isinf)(g)) ? std::numeric_limits<T>::infinity() : g * s;
  // -pi / result would overflow.  Not met at 64-bit precision: Gamma(-z)
  // >= 19! and |z sin(pi z)| > 1e-16 at every non-integer z here.  A
  // reduced precision can round the argument of sin to 0; the zero's
  // sign is then the sign of z sin(pi z), where sign() would give 0 and
  // the product a NaN.
  if ((std::fabs(result) < 1) &&
      (tools::max_value<T>() * std::fabs(result) < constants::pi<T>()))
    return (kepra::math::signbit(result) ? T(1) : T(-1)) *
           policies::raise_overflow_error<T>(function,
                                             "Result of tgamma is too large to represent.", pol);
  result = -constants::pi<T>() / result;
  // An infinite Gamma(-z), or an overflowing product, comes out as 0.
  if (result == 0)
    return policies::raise_underflow_error<T>(function,
                                              "Result of tgamma is too small to represent.", pol);
  if ((kepra::math::fpclassify)(result) == FP_SUBNORMAL)
    return policies::raise_denorm_error<T>(function, "Result of tgamma is denormalized.", result,
                                           pol);
  return result;
}

// 0 < z < root_epsilon: Gamma(z) = 1/z - euler, times the factor of the
// shift.  Below 1/max_value (= 2^-16384) Gamma is beyond the largest value.
// At 2^-16384 itself 1/z overflows too, and the result check reports it.
template <class T, class Policy>
KEPRA_MATH_ALWAYS_INLINE T gamma_small(T z, T result, const Policy& pol,
                                            const char* function) {
  if (z < 1 / tools::max_value<T>()) result = policies::raise_overflow_error<T>(function, nullptr, pol);
  return (1 / z - constants::euler<T>()) * result;
}

// The Lanczos range, +inf and NaN: result times the Lanczos sum times
// (z + g - 0.5)^(z - 0.5) / e^(z + g - 0.5).  Nothing here touches errno
// but the platform calls, so one save, made before any of their arguments
// is computed, serves all three; the overflow report comes after it is
// restored.  w and the power's exponent are staged before the Lanczos sum,
// so their stores have retired by the calls that follow it.
template <class T, class Policy, class Lanczos>
KEPRA_MATH_ALWAYS_INLINE T gamma_lanczos(T z, T result, const platform::errno_slot& slot,
                                              const Policy& pol, const char* function) {
  bool overflow = false;
  {
    platform::errno_preserver keep(slot);
    const platform::staged w((z + static_cast<T>(Lanczos::g())) - constants::half<T>());
    const platform::staged power(z - constants::half<T>());
    result = Lanczos::lanczos_sum(z) * result;
    T lw = platform::log_unguarded(w);
    if (std::isgreater(z * lw, tools::log_max_value<T>())) {
      // (z + g - 0.5)^(z - 0.5) alone would overflow: take it as h * h
      // and divide by e^(z + g - 0.5) between the two factors.
      if ((lw * z) / 2 > tools::log_max_value<T>()) {
        overflow = true;
      } else {
        T h = platform::pow_unguarded(w, platform::staged((z / 2) - T(0.25)));
        result = (h / platform::exp_unguarded(w)) * result;
        if (result > tools::max_value<T>() / h)
          overflow = true;
        else
          result = h * result;
      }
    } else {
      result = (platform::pow_unguarded(w, power) / platform::exp_unguarded(w)) * result;
    }
  }
  if (overflow)
    return sign(result) * policies::raise_overflow_error<T>(
                              function, "Result of tgamma is too large to represent.", pol);
  return result;
}

template <class T, class Policy, class Lanczos>
T gamma_imp(T z, const Policy& pol, const Lanczos& l) {
  static const char* const function = "kepra::math::tgamma<%1%>(%1%)";
  const platform::errno_slot slot;
  T result = 1;

  // The comparisons that a NaN reaches are the quiet ones: it fails each
  // and comes out of the Lanczos branch unreported.
  if (std::islessequal(z, 0)) {
    if (platform::floor(z) == z)
      return policies::raise_pole_error<T>(
          function, "Evaluation of tgamma at a negative integer %1%.", z, pol);
    if (z <= -20) return gamma_reflection(z, pol, l, function);
    // Shifted up into (0, 1), Gamma(z) = Gamma(z + 1) / z: at most 20
    // steps, each z + 1 exact.
    while (z < 0) {
      result /= z;
      z += 1;
    }
  }

  if ((platform::floor(z) == z) && std::isgreaterequal(z, 1) && std::isless(z, 170)) {
    // Positive integers 1 to 169: (z - 1)!, exact as stored.  A z that the
    // shift above rounded to zero (possible only in a reduced x87
    // precision) goes on to the small-argument branch and its overflow.
    return unchecked_factorial<T>(static_cast<unsigned>(itrunc(z, pol) - 1)) * result;
  }
  if (std::isless(z, tools::root_epsilon<T>())) return gamma_small(z, result, pol, function);
  return gamma_lanczos<T, Policy, Lanczos>(z, result, slot, pol, function);
}

template <class T, class Policy, class Lanczos>
T lgamma_imp(T z, const Policy& pol, const Lanczos& l, int* sign = nullptr) {
  static const char* const function = "kepra::math::lgamma<%1%>(%1%)";
  const platform::errno_slot slot;
  T result = 0;
  int sresult = 1;

  // As in gamma_imp, a NaN meets only quiet comparisons on its way to the
  // last branch.
  if (std::islessequal(z, -tools::root_epsilon<T>())) {
    // Reflection; -inf is among the poles.
    if (platform::floor(z) == z)
      return policies::raise_pole_error<T>(
          function, "Evaluation of lgamma at a negative integer %1%.", z, pol);
    T t = sinpx(z);
    z = -z;
    if (t < 0)
      t = -t;
    else
      sresult = -sresult;
    result = (platform::log(constants::pi<T>()) - lgamma_imp(z, pol, l)) - platform::log(t);
  } else if (std::isless(z, tools::root_epsilon<T>())) {
    if (0 == z)
      return policies::raise_pole_error<T>(function, "Evaluation of lgamma at %1%.", z, pol);
    // 1/max_value rounds to 2^-16384 exactly, whose reciprocal overflows:
    // that value belongs with the subnormals.
    if (std::fabs(z) <= 1 / tools::max_value<T>())
      result = -platform::log(std::fabs(z));
    else
      result = platform::log(std::fabs(1 / z - constants::euler<T>()));
    if (z < 0) sresult = -1;
  } else if (std::isless(z, 15)) {
    using tag_type = std::integral_constant<int, tools::digits<T>()>;
    result = lgamma_small_imp(z, T(z + (-1)), T(z + (-2)), platform::arg_copy::of_value(z), slot,
                              tag_type(), pol, l);
  } else if (std::isless(z, 100)) {
    // Gamma is finite and positive here.
    result = platform::log(gamma_imp(z, pol, l));
  } else {
    // z >= 100, +inf and NaN: log(sum * e^-g) + (z - 0.5)(log(z + g - 0.5) - 1).
    // Both arguments are staged before the calls: w's store retires while
    // the sum is evaluated, the sum's while log w runs.  One errno save for
    // both logarithms, made before their arguments.
    platform::errno_preserver keep(slot);
    const platform::staged w((z + static_cast<T>(Lanczos::g())) - constants::half<T>());
    const platform::staged sum(Lanczos::lanczos_sum_expG_scaled(z));
    const T log_w = platform::log_unguarded(w);
    const T log_sum = platform::log_unguarded(sum);
    result = (z - T(0.5)) * (log_w - 1);
    result = log_sum + result;
  }

  if (sign) *sign = sresult;
  return result;
}

// Constructed at load by the lgamma unit: evaluates lgamma at one argument
// in each interval of lgamma_small_imp.  The tables are constant data, so
// this is the load-time pass through every interval, not a table build.
template <class T, class Policy>
struct lgamma_initializer {
  struct init {
    init() { do_init(std::integral_constant<int, 64>()); }
    static void do_init(const std::integral_constant<int, 64>&) {
      KEPRA_MATH_INIT_TRACE("lgamma", 2.5);
      kepra::math::lgamma(static_cast<T>(2.5), Policy());
      KEPRA_MATH_INIT_TRACE("lgamma", 1.25);
      kepra::math::lgamma(static_cast<T>(1.25), Policy());
      KEPRA_MATH_INIT_TRACE("lgamma", 1.75);
      kepra::math::lgamma(static_cast<T>(1.75), Policy());
    }
    void force_instantiate() const {}
  };
  static const init initializer;
  static void force_instantiate() { initializer.force_instantiate(); }
};

template <class T, class Policy>
KEPRA_MATH_KEPT const typename lgamma_initializer<T, Policy>::init
    lgamma_initializer<T, Policy>::initializer;

}  // namespace detail

template <class T, class Policy>
inline typename tools::promote_args<T>::type tgamma(T z, const Policy&) {
  using result_type = typename tools::promote_args<T>::type;
  using forwarding_policy = policies::working_policy_t<Policy>;
  return policies::checked_narrowing_cast<result_type, forwarding_policy>(
      detail::gamma_imp(static_cast<result_type>(z), forwarding_policy(),
                        lanczos::lanczos17m64()),
      "kepra::math::tgamma<%1%>(%1%)");
}

template <class T, class Policy>
inline typename tools::promote_args<T>::type lgamma(T z, int* sign, const Policy&) {
  using result_type = typename tools::promote_args<T>::type;
  using forwarding_policy = policies::working_policy_t<Policy>;
  detail::lgamma_initializer<result_type, forwarding_policy>::force_instantiate();
  return policies::checked_narrowing_cast<result_type, forwarding_policy>(
      detail::lgamma_imp(static_cast<result_type>(z), forwarding_policy(),
                         lanczos::lanczos17m64(), sign),
      "kepra::math::lgamma<%1%>(%1%)");
}

template <class T, class Policy>
inline typename tools::promote_args<T>::type lgamma(T z, const Policy& pol) {
  return kepra::math::lgamma(z, static_cast<int*>(nullptr), pol);
}

}  // namespace math
}  // namespace kepra

#endif
