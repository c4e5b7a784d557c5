// SPDX-License-Identifier: MIT
// Mathematical constants: the long double nearest to each.
#ifndef KEPRA_MATH_CONSTANTS_CONSTANTS_HPP
#define KEPRA_MATH_CONSTANTS_CONSTANTS_HPP

#include "kepra/math/policies/policy.hpp"

namespace kepra {
namespace math {
namespace constants {

// Each constant is a constexpr function template, called as constants::pi<T>(), that forwards to
// get() in a struct of its own. That struct is defined for long double alone, so another T fails
// to compile instead of getting a rounded value. The policy does not affect the value or, through
// constant_return, the type.
template <class T, class Policy>
struct constant_return {
  using type = T;
};

// The primary struct is declared but left undefined, so a new type needs its own specialization
// with get().
#define KEPRA_MATH_DEFINE_CONSTANT(name, literal)                                      \
  template <class T>                                                                   \
  struct constant_##name;                                                              \
  template <>                                                                          \
  struct constant_##name<long double> {                                                \
    static constexpr long double get() { return literal; }                             \
  };                                                                                   \
  template <class T, class Policy = ::kepra::math::policies::policy<>>                 \
  constexpr typename constant_return<T, Policy>::type name() {                         \
    return constant_##name<T>::get();                                                  \
  }

// Each hex significand fills all 64 bits, and the exponent scales it: 0xB172...p-64 is about
// 0.693, in [0.5, 1), hence 3FFE. Without the L suffix the literal would be a double and lose its
// low bits.
KEPRA_MATH_DEFINE_CONSTANT(ln_two, 0xB17217F7D1CF79ACp-64L)  // 0.693147180559945309428...  3FFE B17217F7D1CF79AC
KEPRA_MATH_DEFINE_CONSTANT(pi, 0xC90FDAA22168C235p-62L)      // 3.14159265358979323851...   4000 C90FDAA22168C235
KEPRA_MATH_DEFINE_CONSTANT(euler, 0x93C467E37DB0C7A5p-64L)   // 0.577215664901532860616...  3FFE 93C467E37DB0C7A5
KEPRA_MATH_DEFINE_CONSTANT(half, 0.5L)                       //                              3FFE 8000000000000000
#undef KEPRA_MATH_DEFINE_CONSTANT

}  // namespace constants
}  // namespace math
}  // namespace kepra

#endif
