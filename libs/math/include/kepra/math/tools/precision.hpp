// SPDX-License-Identifier: MIT
// Precision limits of long double (64-bit significand, 15-bit exponent).
// Written as hex floats so that every bit can be checked against the format.
#ifndef KEPRA_MATH_TOOLS_PRECISION_HPP
#define KEPRA_MATH_TOOLS_PRECISION_HPP

#include <limits>
#include <type_traits>

namespace kepra {
namespace math {
namespace tools {

template <class T>
constexpr int digits() {
  return std::numeric_limits<T>::digits;  // 64
}

// 2^-63: the distance from 1 to the next larger value.        3FC0 8000000000000000
template <class T>
constexpr T epsilon() {
  return std::numeric_limits<T>::epsilon();
}

// (2 - 2^-63) x 2^16383.                                      7FFE FFFFFFFFFFFFFFFF
template <class T>
constexpr T max_value() {
  return std::numeric_limits<T>::max();
}

// 2^-16382, the smallest positive normal value.              0001 8000000000000000
template <class T>
constexpr T min_value() {
  return std::numeric_limits<T>::min();
}

namespace detail {

// An integer just below ln(max_value) = 11356.52..., chosen by the largest
// binary exponent of the type.
template <int MaxExponent>
struct log_limit;
template <>
struct log_limit<16384> {
  static constexpr long double value = 11356.0L;
};

// sqrt(2^-63) = 2^-31.5, correctly rounded.                   3FDF B504F333F9DE6484
template <class T>
constexpr T root_epsilon_imp(const std::integral_constant<int, 64>&) {
  return static_cast<T>(0xB504F333F9DE6484p-95L);
}

// 2^-15.75, correctly rounded.                                3FEF 9837F0518DB8A96F
template <class T>
constexpr T forth_root_epsilon_imp(const std::integral_constant<int, 64>&) {
  return static_cast<T>(0x9837F0518DB8A96Fp-79L);
}

}  // namespace detail

template <class T>
constexpr T log_max_value() {
  return static_cast<T>(detail::log_limit<std::numeric_limits<T>::max_exponent>::value);
}

template <class T>
constexpr T root_epsilon() {
  return detail::root_epsilon_imp<T>(std::integral_constant<int, digits<T>()>());
}

template <class T>
constexpr T forth_root_epsilon() {
  return detail::forth_root_epsilon_imp<T>(std::integral_constant<int, digits<T>()>());
}

}  // namespace tools
}  // namespace math
}  // namespace kepra

#endif
