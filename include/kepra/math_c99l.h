/* SPDX-License-Identifier: MIT */
/*
 * libkepra_math_c99l: C99/TR1 special functions in long double (x87 80-bit).
 *
 * Errors are reported in the C manner: errno is set to EDOM or ERANGE and a
 * substitute value is returned.  errno is never cleared, and no function
 * touches it except to report an error of its own.  All functions are
 * thread-safe and allocate nothing.
 *
 * Needs C99 or C++11, or a later revision of either; below them it stops
 * with #error.  C++ callers also get the six classification templates in
 * kepra::math::tr1, for float, double and long double.  The C++ part keeps
 * C++ linkage of its own, so the header may also be included inside
 * extern "C" { }.
 */
#ifndef KEPRA_MATH_C99L_H
#define KEPRA_MATH_C99L_H

#if defined(__cplusplus) && __cplusplus < 201103L
#error "kepra/math_c99l.h needs C++11 or later (e.g. -std=c++11)"
#elif !defined(__cplusplus) && (!defined(__STDC_VERSION__) || __STDC_VERSION__ < 199901L)
#error "kepra/math_c99l.h needs C99 or later (e.g. -std=c99)"
#else

/* KEPRA_MATH_C99L_VERSION_MAJOR, _MINOR and _PATCH */
#include <kepra/math_c99l_version.h>

#ifdef __cplusplus
extern "C" {
#endif

/* acosh(x). EDOM for x < 1 or NaN; ERANGE for +inf. */
long double kepra_acoshl(long double x);
/* asinh(x). EDOM for NaN; ERANGE for +-inf and subnormal x. */
long double kepra_asinhl(long double x);
/* atanh(x). EDOM for |x| > 1 or NaN; ERANGE (+-inf) from 1 - 2^-64 in magnitude, and for subnormal x. */
long double kepra_atanhl(long double x);
/* Real cube root. EDOM for NaN; never ERANGE. */
long double kepra_cbrtl(long double x);
/* x with the sign bit of y, bit for bit. Never touches errno. */
long double kepra_copysignl(long double x, long double y);
/* Complementary error function 1 - erf(x). NaN gives NaN; ERANGE for a subnormal result (x from about 106.54 to 106.75). */
long double kepra_erfcl(long double x);
/* Error function. NaN gives NaN; ERANGE for a subnormal result (0 < |x| < about 2.98e-4932). */
long double kepra_erfl(long double x);
/* e^x - 1, accurate near 0. ERANGE for x >= 11356 (+inf) and subnormal x; -1 for x <= -11356. */
long double kepra_expm1l(long double x);
/* Larger of x and y, a NaN argument passed over. Never touches errno. */
long double kepra_fmaxl(long double x, long double y);
/* Smaller of x and y, a NaN argument passed over. Never touches errno. */
long double kepra_fminl(long double x, long double y);
/* sqrt(x^2 + y^2) without overflow of the squares. ERANGE (+inf) for an infinite argument or an overflowing result. */
long double kepra_hypotl(long double x, long double y);
/* log|Gamma(x)|. EDOM at 0, the negative integers and -inf; ERANGE (+inf) for +inf and x above about 1e4928. */
long double kepra_lgammal(long double x);
/* x rounded to nearest, halfway away from zero, as long long. ERANGE (LLONG_MAX/LLONG_MIN; LLONG_MIN for NaN) when it does not fit. */
long long kepra_llroundl(long double x);
/* ln(1 + x), accurate near 0. EDOM for x < -1; ERANGE (-inf) at x = -1. */
long double kepra_log1pl(long double x);
/* x rounded to nearest, halfway away from zero, as long. ERANGE (LONG_MAX/LONG_MIN; LONG_MIN for NaN) when it does not fit. */
long kepra_lroundl(long double x);
/* Next representable value from x toward y. EDOM for a NaN argument; ERANGE stepping past +-max. */
long double kepra_nextafterl(long double x, long double y);
/* Same as kepra_nextafterl, in value and errno. */
long double kepra_nexttowardl(long double x, long double y);
/* x rounded to nearest integer, halfway away from zero; +0 for |x| < 0.5. ERANGE for inf or NaN (LDBL_MAX for +inf, else -LDBL_MAX). */
long double kepra_roundl(long double x);
/* Gamma(x). EDOM at 0, negative integers and -inf; ERANGE on overflow, underflow or a subnormal result. */
long double kepra_tgammal(long double x);
/* x truncated toward zero. ERANGE for inf or NaN (LDBL_MAX for +inf, else -LDBL_MAX). */
long double kepra_truncl(long double x);

#ifdef __cplusplus
} /* extern "C" */

extern "C++" {

#include <cmath>
#include <limits>
#include <type_traits>

/* Only floating types: for an integer the comparisons would be meaningless. */
#define KEPRA_MATH_C99L_FLOATING(T) \
  static_assert(std::is_floating_point<T>::value, "kepra::math::tr1 classifies floating types")

namespace kepra {
namespace math {
namespace tr1 {

/* Classification; none touches errno.  Defined here for every floating
   type; for long double the library's exported specializations (declared
   below) take their place, so a long double call is a call into the
   library.  The definitions use the quiet tests of <cmath>, so a quiet NaN
   raises no floating-point exception. */

/* sign bit set (also -0, -inf, negative NaN) */
template <class T>
bool signbit(T x) {
  KEPRA_MATH_C99L_FLOATING(T);
  return std::signbit(x);
}
/* FP_NAN, FP_INFINITE, FP_ZERO, FP_SUBNORMAL or FP_NORMAL */
template <class T>
int fpclassify(T x) {
  KEPRA_MATH_C99L_FLOATING(T);
  return std::fpclassify(x);
}
/* neither infinite nor NaN */
template <class T>
bool isfinite(T x) {
  KEPRA_MATH_C99L_FLOATING(T);
  return std::isfinite(x);
}
/* +-infinity */
template <class T>
bool isinf(T x) {
  KEPRA_MATH_C99L_FLOATING(T);
  return std::isinf(x);
}
/* any NaN */
template <class T>
bool isnan(T x) {
  KEPRA_MATH_C99L_FLOATING(T);
  return std::isnan(x);
}
/* finite, non-zero, not subnormal */
template <class T>
bool isnormal(T x) {
  KEPRA_MATH_C99L_FLOATING(T);
  return std::isnormal(x);
}

/* The same results, from the encoding's fields. */
template <>
bool signbit<long double>(long double x);
template <>
int fpclassify<long double>(long double x);
template <>
bool isfinite<long double>(long double x);
template <>
bool isinf<long double>(long double x);
template <>
bool isnan<long double>(long double x);
template <>
bool isnormal<long double>(long double x);

#undef KEPRA_MATH_C99L_FLOATING

}  // namespace tr1
}  // namespace math
}  // namespace kepra

} /* extern "C++" */
#endif /* __cplusplus */

#endif /* language level */
#endif /* KEPRA_MATH_C99L_H */
