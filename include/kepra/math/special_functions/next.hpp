// SPDX-License-Identifier: MIT
// The neighbours of a long double: float_next (the next value above),
// float_prior (the next below) and nextafter (one step from x toward y).
//
// Method: the step is one unit in the last place of v's binade,
// 2^(e - 64) for v = m 2^e with 0.5 <= |m| < 1, taken one binade lower when
// the step goes toward zero from an exact power of two (the spacing below
// halves there).  Two ranges need more:
//  - zero and the subnormals: the step underflows to zero and is replaced by
//    the smallest positive value, which is 2^-16382 instead of 2^-16445 while
//    the calling thread's MXCSR flushes subnormals (FTZ or DAZ);
//  - the lowest normal binades, |v| < 2^-16317: v is scaled up by 2^128,
//    stepped, and scaled back, all exactly.  The value whose neighbour in the
//    step's direction is subnormal (-2^-16382 going up, +2^-16382 going down)
//    must not take this path: scaled back, the step is half the subnormal
//    spacing and rounds away.
//
// Errors: stepping from a NaN, or away from the finite range at an infinity,
// is a domain error; stepping past the largest finite value is an overflow.
// From an infinity toward the finite range the result is +-max_value.  A NaN
// direction is a domain error too: there is no value to step toward.
//
// ldexpl sets ERANGE when its result underflows to zero (the step of a
// subnormal v does); every ldexp and frexp here goes through the platform
// layer, which keeps errno, so only the reports above change it.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_NEXT_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_NEXT_HPP

#include <xmmintrin.h>

#include <cmath>
#include <limits>

#include "kepra/math/policies/error_handling.hpp"
#include "kepra/math/special_functions/fpclassify.hpp"
#include "kepra/math/tools/config.hpp"
#include "kepra/math/tools/platform.hpp"
#include "kepra/math/tools/precision.hpp"

namespace kepra {
namespace math {

template <class T, class Policy>
T float_next(const T& val, const Policy& pol);
template <class T, class Policy>
T float_prior(const T& val, const Policy& pol);

namespace detail {

template <class T>
struct min_shift_initializer;

// The identity: this format needs no canonical form before stepping.
template <class T>
inline T normalize_value(const T& val) {
  return val;
}

// MXCSR bit 15 (flush-to-zero) and bit 6 (denormals-are-zero).
constexpr unsigned int mxcsr_flush_mask = 0x8040;

// The smallest positive value that survives arithmetic in the calling
// thread.  MXCSR is per thread and may change between calls, so it is read
// every time.
template <class T>
inline T get_smallest_value() {
  static const T denorm_min = std::numeric_limits<T>::denorm_min();  // 2^-16445
  if (_mm_getcsr() & mxcsr_flush_mask) return tools::min_value<T>();  // 2^-16382
  return denorm_min;
}

// min_value 2^(digits + 1) = 2^-16317: below it the step 2^(e - 64) of a
// normal value could fall into the subnormal range.
template <class T>
inline T calc_min_shifted() {
  return platform::ldexp(tools::min_value<T>(), tools::digits<T>() + 1);
}

// Built at load by min_shift_initializer, so a call only reads the guard
// and the value; the first build, the one place where the runtime's guard
// can write errno, is covered there.
template <class T>
inline T get_min_shift_value() {
  static const T val = calc_min_shifted<T>();
  min_shift_initializer<T>::force_instantiate();
  return val;
}

// Builds the cached shift limit while the library loads, before any caller's
// thread can reach it.
template <class T>
struct min_shift_initializer {
  struct init {
    init() { do_init(); }
    static void do_init() {
      KEPRA_MATH_INIT_TRACE("min_shift", 0);
      platform::errno_preserver keep;
      (void)get_min_shift_value<T>();
    }
    void force_instantiate() const {}
  };
  static const init initializer;
  static void force_instantiate() { initializer.force_instantiate(); }
};

template <class T>
const typename min_shift_initializer<T>::init min_shift_initializer<T>::initializer;

// Both steps are inlined into float_next and float_prior: nextafter then
// hands its argument on in its own stack slot, a tail call, instead of a
// copy and a pointer to it.  The scaled path still calls float_next.
template <class T, class Policy>
[[gnu::always_inline]] inline T float_next_imp(const T& val, const Policy& pol) {
  static const char* const function = "float_next<%1%>(%1%)";
  constexpr int shift = 2 * tools::digits<T>();  // 128

  int fpclass = (kepra::math::fpclassify)(val);
  if (fpclass == FP_NAN || fpclass == FP_INFINITE) {
    if (val < 0) return -tools::max_value<T>();  // up from -infinity
    return policies::raise_domain_error(function, "Argument must be finite, but got %1%", val,
                                        pol);
  }
  if (val >= tools::max_value<T>())
    return policies::raise_overflow_error<T>(function, nullptr, pol);
  if (val == 0) return get_smallest_value<T>();
  if (fpclass != FP_SUBNORMAL && std::fabs(val) < get_min_shift_value<T>() &&
      val != -tools::min_value<T>())
    return platform::ldexp(kepra::math::float_next(platform::ldexp(val, shift), pol), -shift);

  int expon;
  T remain = platform::frexp(val, &expon);
  if (remain == -0.5) --expon;  // a negative power of two: finer spacing above it
  T diff = platform::ldexp(T(1), expon - tools::digits<T>());
  if (diff == 0) diff = get_smallest_value<T>();  // subnormal v
  // A step onto zero gives +0, as it does rounding to nearest, also when
  // rounding downward would make the exact zero -0.
  T next = val + diff;
  return next == 0 ? T(0) : next;
}

template <class T, class Policy>
[[gnu::always_inline]] inline T float_prior_imp(const T& val, const Policy& pol) {
  static const char* const function = "float_prior<%1%>(%1%)";
  constexpr int shift = 2 * tools::digits<T>();  // 128

  int fpclass = (kepra::math::fpclassify)(val);
  if (fpclass == FP_NAN || fpclass == FP_INFINITE) {
    if (val > 0) return tools::max_value<T>();  // down from +infinity
    return policies::raise_domain_error(function, "Argument must be finite, but got %1%", val,
                                        pol);
  }
  if (val <= -tools::max_value<T>())
    return -policies::raise_overflow_error<T>(function, nullptr, pol);
  if (val == 0) return -get_smallest_value<T>();
  if (fpclass != FP_SUBNORMAL && std::fabs(val) < get_min_shift_value<T>() &&
      val != tools::min_value<T>())
    return platform::ldexp(kepra::math::float_prior(platform::ldexp(val, shift), pol), -shift);

  int expon;
  T remain = platform::frexp(val, &expon);
  if (remain == 0.5) --expon;  // a positive power of two: finer spacing below it
  T diff = platform::ldexp(T(1), expon - tools::digits<T>());
  if (diff == 0) diff = get_smallest_value<T>();  // subnormal v
  T prior = val - diff;
  return prior == 0 ? T(0) : prior;
}

}  // namespace detail

template <class T, class Policy>
inline T float_next(const T& val, const Policy& pol) {
  return detail::float_next_imp(detail::normalize_value(val), pol);
}

template <class T, class Policy>
inline T float_prior(const T& val, const Policy& pol) {
  return detail::float_prior_imp(detail::normalize_value(val), pol);
}

// x itself when x == y, so (-0, +0) gives -0.  A NaN x fails the first two
// tests and is reported by float_prior.
template <class T, class Policy>
inline T nextafter(const T& val, const T& direction, const Policy& pol) {
  static const char* const function = "nextafter<%1%>(%1%, %1%)";
  if ((kepra::math::isnan)(direction))
    return policies::raise_domain_error(function, "Direction must be a number, but got %1%",
                                        direction, pol);
  if (val < direction) return kepra::math::float_next(val, pol);
  if (val == direction) return val;
  return kepra::math::float_prior(val, pol);
}

}  // namespace math
}  // namespace kepra

#endif
