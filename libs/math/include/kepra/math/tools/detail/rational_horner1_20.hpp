// SPDX-License-Identifier: MIT
// Fixed-size rational body for 17 coefficients: plain Horner in x when
// x <= 1, and in 1/x otherwise.  The reversed form multiplies numerator and
// denominator by x^-16, so large arguments neither overflow nor lose the
// leading terms.  A NaN fails x <= 1 and goes through the reversed form.
#ifndef KEPRA_MATH_TOOLS_DETAIL_RATIONAL_HORNER1_20_HPP
#define KEPRA_MATH_TOOLS_DETAIL_RATIONAL_HORNER1_20_HPP

#include <cmath>
#include <type_traits>

namespace kepra {
namespace math {
namespace tools {
namespace detail {

template <class T, class U, class V>
inline V evaluate_rational_c_imp(const T* a, const U* b, const V& x,
                                 const std::integral_constant<int, 17>*) {
  // Quiet, so that a NaN takes the second form without raising FE_INVALID.
  using std::islessequal;
  if (islessequal(x, V(1))) {
    V n = static_cast<V>(a[16]);
    V d = static_cast<V>(b[16]);
    for (int k = 15; k >= 0; --k) {
      n = n * x + static_cast<V>(a[k]);
      d = d * x + static_cast<V>(b[k]);
    }
    return n / d;
  }
  V z = 1 / x;
  V n = static_cast<V>(a[0]);
  V d = static_cast<V>(b[0]);
  for (int k = 1; k <= 16; ++k) {
    n = n * z + static_cast<V>(a[k]);
    d = d * z + static_cast<V>(b[k]);
  }
  return n / d;
}

}  // namespace detail
}  // namespace tools
}  // namespace math
}  // namespace kepra

#endif
