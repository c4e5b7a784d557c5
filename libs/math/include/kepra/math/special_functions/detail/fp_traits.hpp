// SPDX-License-Identifier: MIT
// Bit access to the 80-bit extended format.
//
// Memory layout (little-endian, 10 bytes): bytes 0-7 the 64-bit significand
// with an explicit integer bit, bytes 8-9 the sign (bit 15) and the biased
// exponent.  The "leading-bits word" is bytes 6-9 read as one 32-bit value:
// sign in bit 31, exponent in bits 30-16, top 16 significand bits below.
// Sign operations touch only that word; bytes 0-5 are never read or written.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_DETAIL_FP_TRAITS_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_DETAIL_FP_TRAITS_HPP

#include <cstdint>
#include <cstring>

namespace kepra {
namespace math {
namespace detail {

struct extended_double_precision {};

template <class T, class Precision>
struct fp_traits_non_native;

template <>
struct fp_traits_non_native<long double, extended_double_precision> {
  using bits = std::uint32_t;
  static constexpr bits sign = 0x80000000u;
  static constexpr int offset = 6;

  static void get_bits(long double x, bits& a) {
    std::memcpy(&a, reinterpret_cast<const unsigned char*>(&x) + offset, 4);
  }
  static void set_bits(long double& x, bits a) {
    std::memcpy(reinterpret_cast<unsigned char*>(&x) + offset, &a, 4);
  }
};

}  // namespace detail
}  // namespace math
}  // namespace kepra

#endif
