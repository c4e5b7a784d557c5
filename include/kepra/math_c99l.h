/* SPDX-License-Identifier: MIT */
/*
 * libkepra_math_c99l: C99/TR1 special functions in long double (x87 80-bit).
 *
 * Errors are reported in the C manner: errno is set to EDOM or ERANGE and a
 * substitute value is returned.  errno is never cleared, and no function
 * touches it except to report an error of its own.  All functions are
 * thread-safe and allocate nothing.
 *
 * Valid C99 and C++.  C++ callers also get the six classification templates
 * in kepra::math::tr1, for float, double and long double.
 */
#ifndef KEPRA_MATH_C99L_H
#define KEPRA_MATH_C99L_H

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

#include <cmath>
#include <limits>

namespace kepra {
namespace math {
namespace tr1 {

/* Classification; none touches errno.  Defined here for every floating
   type; the long double instances are the library's exported ones (declared
   below), so a long double call is a call into the library. */

/* sign bit set (also -0, -inf, negative NaN) */
template <class T>
bool signbit(T x) {
  return std::signbit(x);
}
/* FP_NAN, FP_INFINITE, FP_ZERO, FP_SUBNORMAL or FP_NORMAL */
template <class T>
int fpclassify(T x) {
  return std::fpclassify(x);
}
/* neither infinite nor NaN */
template <class T>
bool isfinite(T x) {
  return x == x && std::fabs(x) < std::numeric_limits<T>::infinity();
}
/* +-infinity */
template <class T>
bool isinf(T x) {
  return std::fabs(x) >= std::numeric_limits<T>::infinity();
}
/* any NaN: unordered with itself */
template <class T>
bool isnan(T x) {
  return !(x == x);
}
/* finite, non-zero, not subnormal */
template <class T>
bool isnormal(T x) {
  T a = std::fabs(x);
  return x == x && a < std::numeric_limits<T>::infinity() && a >= std::numeric_limits<T>::min();
}

extern template bool signbit<long double>(long double);
extern template int fpclassify<long double>(long double);
extern template bool isfinite<long double>(long double);
extern template bool isinf<long double>(long double);
extern template bool isnan<long double>(long double);
extern template bool isnormal<long double>(long double);

}  // namespace tr1
}  // namespace math
}  // namespace kepra
#endif

#endif /* KEPRA_MATH_C99L_H */
