// SPDX-License-Identifier: MIT
// Sign bit: read, flip, copy.  The sign is changed by editing the bits, never
// by arithmetic, so zeros, infinities and NaN payloads keep every other bit.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_SIGN_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_SIGN_HPP

#include <cmath>

#include "kepra/math/special_functions/detail/fp_traits.hpp"
#include "kepra/math/tools/encoding.hpp"
#include "kepra/math/tools/platform.hpp"
#include "kepra/math/tools/promotion.hpp"

namespace kepra {
namespace math {
namespace detail {

// The sign bit of the sign and exponent word, for every encoding.
inline int signbit_impl(long double x) {
  return encoding::sign_bit(encoding::sign_exponent(x)) ? 1 : 0;
}

template <class T>
inline T changesign_impl(T x) {
  using traits = fp_traits_non_native<T, extended_double_precision>;
  // Edited in place, in x's memory.
  platform::keep_in_memory(x);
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

// x with the sign bit of y.  fabs and fchs touch only the sign bit, for
// every encoding (NaN payloads, signalling NaNs and the encodings the
// processor rejects included), so |x| or -|x| is that value; the choice is
// a conditional move, not a branch on a random sign, and nothing is stored
// to be loaded again.
inline long double copysign(const long double& x, const long double& y) {
  // The sign of y from its memory, as an integer.
  const unsigned negative = encoding::sign_exponent(y) & encoding::sign_mask;
  return platform::negated_if(std::fabs(x), negative);
}

// 0 for either zero, otherwise -1 or +1 by the sign bit (a NaN included).
template <class T>
inline int sign(const T& z) {
  return (z == 0) ? 0 : signbit(z) ? -1 : 1;
}

}  // namespace math
}  // namespace kepra

#endif
