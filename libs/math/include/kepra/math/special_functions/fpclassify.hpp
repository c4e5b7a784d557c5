// SPDX-License-Identifier: MIT
// Classification of long double values.  These use the processor's own
// quiet comparisons and classification: no bit access, no errno, and no
// flag raised by a quiet NaN.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_FPCLASSIFY_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_FPCLASSIFY_HPP

#include <cmath>
#include <limits>

#include "kepra/math/tools/platform.hpp"

namespace kepra {
namespace math {
namespace detail {

template <class T>
inline bool isnan_impl(T x) {
  return !(x == x);  // unordered with itself
}

template <class T>
inline bool isinf_impl(T x) {
  return std::isgreaterequal(std::fabs(x), std::numeric_limits<T>::infinity());
}

template <class T>
inline bool isfinite_impl(T x) {
  return x == x && std::isless(std::fabs(x), std::numeric_limits<T>::infinity());
}

template <class T>
inline bool isnormal_impl(T x) {
  T a = std::fabs(x);
  return x == x && std::isless(a, std::numeric_limits<T>::infinity()) &&
         std::isgreaterequal(a, std::numeric_limits<T>::min());
}

template <class T>
inline int fpclassify_imp(T x) {
  return platform::fpclassify(x);
}

}  // namespace detail

template <class T>
inline bool isnan(T x) {
  return detail::isnan_impl(x);
}
template <class T>
inline bool isinf(T x) {
  return detail::isinf_impl(x);
}
template <class T>
inline bool isfinite(T x) {
  return detail::isfinite_impl(x);
}
template <class T>
inline bool isnormal(T x) {
  return detail::isnormal_impl(x);
}
template <class T>
inline int fpclassify(T x) {
  return detail::fpclassify_imp(x);
}

}  // namespace math
}  // namespace kepra

#endif
