// SPDX-License-Identifier: MIT
// Bit access to the 80-bit extended format's leading-bits word (bytes 6-9:
// sign in bit 31, exponent in bits 30-16, the top 16 significand bits
// below), read and written through the library's one reading of the
// encoding.  Sign operations touch only that word; bytes 0-5 are never
// read or written.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_DETAIL_FP_TRAITS_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_DETAIL_FP_TRAITS_HPP

#include <cstdint>

#include "kepra/math/tools/encoding.hpp"

namespace kepra {
namespace math {
namespace detail {

struct extended_double_precision {};

template <class T, class Precision>
struct fp_traits_non_native;

template <>
struct fp_traits_non_native<long double, extended_double_precision> {
  using bits = std::uint32_t;
  static constexpr bits sign = encoding::leading_word_sign;

  static void get_bits(long double x, bits& a) { a = encoding::leading_word(x); }
  static void set_bits(long double& x, bits a) { encoding::set_leading_word(x, a); }
};

}  // namespace detail
}  // namespace math
}  // namespace kepra

#endif
