// SPDX-License-Identifier: MIT
// Coefficients are written twice, as a long double literal and as the decimal
// text they were fitted as, so that a reader can check each one.  The value
// used is the literal, which the compiler rounds to the nearest long double.
#ifndef KEPRA_MATH_TOOLS_BIG_CONSTANT_HPP
#define KEPRA_MATH_TOOLS_BIG_CONSTANT_HPP

namespace kepra {
namespace math {
namespace tools {

template <class T>
constexpr T make_big_value(T value, const char* /*text*/) {
  return value;
}

}  // namespace tools
}  // namespace math
}  // namespace kepra

// KEPRA_MATH_BIG_CONSTANT(0.125e-1) gives make_big_value(0.125e-1L, "0.125e-1").
#define KEPRA_MATH_BIG_CONSTANT(x) \
  ::kepra::math::tools::make_big_value<long double>(x##L, #x)

#endif
