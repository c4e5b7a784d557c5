// SPDX-License-Identifier: MIT
// Sign bit: read, flip, copy.  The sign is changed by editing the bits, never
// by arithmetic, so zeros, infinities and NaN payloads keep every other bit.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_SIGN_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_SIGN_HPP

#include <cmath>

#include "kepra/math/special_functions/detail/fp_traits.hpp"
#include "kepra/math/tools/promotion.hpp"

namespace kepra {
namespace math {
namespace detail {

template <class T>
inline int signbit_impl(T x) {
  return std::signbit(x) ? 1 : 0;
}

template <class T>
inline T changesign_impl(T x) {
  using traits = fp_traits_non_native<T, extended_double_precision>;
  // The empty asm keeps x one object in memory, so the word is edited there
  // in place; otherwise the compiler rebuilds it from pieces of the value
  // and writes the whole value back in several stores, which the reload of
  // x must wait for.
  __asm__("" : "+m"(x));
  typename traits::bits a;
  traits::get_bits(x, a);
  a ^= traits::sign;
  traits::set_bits(x, a);
  return x;
}

}  // namespace detail

template <class T>
inline int signbit(T x) {
  return detail::signbit_impl(x);
}

template <class T>
inline typename tools::promote_args_permissive<T>::type changesign(const T& x) {
  return detail::changesign_impl(static_cast<typename tools::promote_args_permissive<T>::type>(x));
}

template <class T, class U>
inline typename tools::promote_args_permissive<T, U>::type copysign(const T& x, const U& y) {
  using result_type = typename tools::promote_args_permissive<T, U>::type;
  return signbit(static_cast<result_type>(x)) != signbit(static_cast<result_type>(y))
             ? changesign(static_cast<result_type>(x))
             : static_cast<result_type>(x);
}

// 0 for either zero, otherwise -1 or +1 by the sign bit (a NaN included).
template <class T>
inline int sign(const T& z) {
  return (z == 0) ? 0 : signbit(z) ? -1 : 1;
}

}  // namespace math
}  // namespace kepra

#endif
