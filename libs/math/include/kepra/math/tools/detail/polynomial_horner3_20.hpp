// SPDX-License-Identifier: MIT
// Fixed-size polynomial bodies: two Horner chains in x^2, one over the even
// coefficients and one over the odd ones, joined as E + O*x.  The chains are
// independent, so they overlap in the pipeline; the order of every rounded
// step below is the one the approximations were fitted with.
#ifndef KEPRA_MATH_TOOLS_DETAIL_POLYNOMIAL_HORNER3_20_HPP
#define KEPRA_MATH_TOOLS_DETAIL_POLYNOMIAL_HORNER3_20_HPP

#include <type_traits>

namespace kepra {
namespace math {
namespace tools {
namespace detail {

template <class T, class V>
inline V evaluate_polynomial_c_imp(const T* a, const V& x, const std::integral_constant<int, 6>*) {
  V x2 = x * x;
  V e = (a[4] * x2 + a[2]) * x2 + a[0];
  V o = (a[5] * x2 + a[3]) * x2 + a[1];
  return e + o * x;
}

template <class T, class V>
inline V evaluate_polynomial_c_imp(const T* a, const V& x, const std::integral_constant<int, 7>*) {
  V x2 = x * x;
  V e = ((a[6] * x2 + a[4]) * x2 + a[2]) * x2 + a[0];
  V o = (a[5] * x2 + a[3]) * x2 + a[1];
  return e + o * x;
}

template <class T, class V>
inline V evaluate_polynomial_c_imp(const T* a, const V& x, const std::integral_constant<int, 8>*) {
  V x2 = x * x;
  V e = ((a[6] * x2 + a[4]) * x2 + a[2]) * x2 + a[0];
  V o = ((a[7] * x2 + a[5]) * x2 + a[3]) * x2 + a[1];
  return e + o * x;
}

template <class T, class V>
inline V evaluate_polynomial_c_imp(const T* a, const V& x, const std::integral_constant<int, 9>*) {
  V x2 = x * x;
  V e = (((a[8] * x2 + a[6]) * x2 + a[4]) * x2 + a[2]) * x2 + a[0];
  V o = ((a[7] * x2 + a[5]) * x2 + a[3]) * x2 + a[1];
  return e + o * x;
}

}  // namespace detail
}  // namespace tools
}  // namespace math
}  // namespace kepra

#endif
