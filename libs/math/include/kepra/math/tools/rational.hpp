// SPDX-License-Identifier: MIT
// Evaluation of polynomials and rational functions with fixed coefficient
// arrays, a[0] the constant term.  Only the sizes the approximations use are
// provided: polynomials of 6 to 9 coefficients, rationals of 17.
#ifndef KEPRA_MATH_TOOLS_RATIONAL_HPP
#define KEPRA_MATH_TOOLS_RATIONAL_HPP

#include <type_traits>

#include "kepra/math/tools/detail/polynomial_horner3_20.hpp"
#include "kepra/math/tools/detail/rational_horner1_20.hpp"

namespace kepra {
namespace math {
namespace tools {

template <int N, class T, class V>
inline V evaluate_polynomial(const T (&a)[N], const V& x) {
  static_assert(N >= 6 && N <= 9, "no polynomial body of this size");
  using size_tag = std::integral_constant<int, N>;
  return detail::evaluate_polynomial_c_imp(a, x, static_cast<const size_tag*>(nullptr));
}

template <int N, class T, class U, class V>
inline V evaluate_rational(const T (&num)[N], const U (&denom)[N], const V& x) {
  static_assert(N == 17, "no rational body of this size");
  using size_tag = std::integral_constant<int, N>;
  return detail::evaluate_rational_c_imp(num, denom, x, static_cast<const size_tag*>(nullptr));
}

}  // namespace tools
}  // namespace math
}  // namespace kepra

#endif
