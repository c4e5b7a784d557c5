// SPDX-License-Identifier: MIT
// 128-bit integers for the tests' walks over the 80-bit format, where a
// position (exponent field times 2^63 plus the fraction) needs 79 bits and a
// sign.  The compiler's __int128 where it has one (x86-64); elsewhere (i386)
// a pair of 64-bit words in two's complement with the operations the tests
// use, giving the same values.
#ifndef KEPRA_TESTS_INT128_HPP
#define KEPRA_TESTS_INT128_HPP

#include <cstdint>
#include <type_traits>

namespace kepra_test {

#if defined(__SIZEOF_INT128__)

using int128 = __int128;
using uint128 = unsigned __int128;

#else

template <bool Signed>
class wide_integer {
 public:
  constexpr wide_integer() : hi_(0), lo_(0) {}
  // From any built-in integer, sign-extended when it is signed.
  template <class I, std::enable_if_t<std::is_integral<I>::value, int> = 0>
  constexpr wide_integer(I v)  // NOLINT: converts like a built-in integer
      : hi_(is_negative(v) ? ~std::uint64_t{0} : 0), lo_(static_cast<std::uint64_t>(v)) {}
  // The same bits in the other signedness.
  constexpr explicit wide_integer(const wide_integer<!Signed>& o) : hi_(o.high()), lo_(o.low()) {}
  constexpr wide_integer(std::uint64_t hi, std::uint64_t lo, int) : hi_(hi), lo_(lo) {}

  // To a built-in integer: the low bits, as a built-in conversion keeps them.
  template <class I, std::enable_if_t<std::is_integral<I>::value, int> = 0>
  constexpr explicit operator I() const {
    return static_cast<I>(lo_);
  }
  explicit operator long double() const {
    if (Signed && negative()) return -static_cast<long double>(-*this);
    return static_cast<long double>(hi_) * 0x1p64L + static_cast<long double>(lo_);
  }

  constexpr std::uint64_t high() const { return hi_; }
  constexpr std::uint64_t low() const { return lo_; }

  friend constexpr wide_integer operator+(wide_integer a, wide_integer b) {
    const std::uint64_t lo = a.lo_ + b.lo_;
    return {a.hi_ + b.hi_ + (lo < a.lo_ ? 1 : 0), lo, 0};
  }
  friend constexpr wide_integer operator-(wide_integer a) {
    return wide_integer(~a.hi_, ~a.lo_, 0) + wide_integer(std::uint64_t{1});
  }
  friend constexpr wide_integer operator-(wide_integer a, wide_integer b) { return a + -b; }
  friend constexpr wide_integer operator|(wide_integer a, wide_integer b) {
    return {a.hi_ | b.hi_, a.lo_ | b.lo_, 0};
  }
  friend constexpr wide_integer operator<<(wide_integer a, int n) {
    if (n == 0) return a;
    if (n >= 64) return {a.lo_ << (n - 64), 0, 0};
    return {(a.hi_ << n) | (a.lo_ >> (64 - n)), a.lo_ << n, 0};
  }
  // Arithmetic for a signed value, logical for an unsigned one.
  friend constexpr wide_integer operator>>(wide_integer a, int n) {
    const std::uint64_t fill = Signed && a.negative() ? ~std::uint64_t{0} : 0;
    if (n == 0) return a;
    if (n >= 64) {
      const int m = n - 64;
      return {fill, m == 0 ? a.hi_ : (a.hi_ >> m) | (fill << (64 - m)), 0};
    }
    return {(a.hi_ >> n) | (fill << (64 - n)), (a.lo_ >> n) | (a.hi_ << (64 - n)), 0};
  }
  // The remainder of unsigned division, by shifting and subtracting.
  friend constexpr wide_integer operator%(wide_integer a, wide_integer b) {
    static_assert(!Signed, "the tests take remainders of unsigned values only");
    wide_integer r;
    for (int i = 127; i >= 0; --i) {
      r = (r << 1) | wide_integer((a >> i).lo_ & 1);
      if (!(r < b)) r = r - b;
    }
    return r;
  }
  friend constexpr bool operator==(wide_integer a, wide_integer b) {
    return a.hi_ == b.hi_ && a.lo_ == b.lo_;
  }
  friend constexpr bool operator!=(wide_integer a, wide_integer b) { return !(a == b); }
  friend constexpr bool operator<(wide_integer a, wide_integer b) {
    // Flipping the sign bits orders signed values as unsigned ones.
    const std::uint64_t flip = Signed ? std::uint64_t{1} << 63 : 0;
    const std::uint64_t ah = a.hi_ ^ flip, bh = b.hi_ ^ flip;
    return ah < bh || (ah == bh && a.lo_ < b.lo_);
  }
  friend constexpr bool operator>(wide_integer a, wide_integer b) { return b < a; }
  friend constexpr bool operator<=(wide_integer a, wide_integer b) { return !(b < a); }
  friend constexpr bool operator>=(wide_integer a, wide_integer b) { return !(a < b); }

 private:
  template <class I>
  static constexpr bool is_negative(I v) {
    if constexpr (std::is_signed<I>::value)
      return v < 0;
    else
      return false;
  }
  constexpr bool negative() const { return (hi_ >> 63) != 0; }

  std::uint64_t hi_, lo_;
};

using int128 = wide_integer<true>;
using uint128 = wide_integer<false>;

#endif

}  // namespace kepra_test

#endif
