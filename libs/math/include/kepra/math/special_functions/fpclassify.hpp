// SPDX-License-Identifier: MIT
// Classification of long double values.  No errno, and no flag raised by
// a NaN.
//
// isnan (the processor's quiet comparison of x with itself), fpclassify
// (on the fields) and signbit (sign.hpp) each have one form, which the
// exports and the algorithms share.  isinf, isfinite and isnormal have
// two forms: the exports combine the field tests of `classes` without
// branches (the classes of a caller's values are rarely predictable), and
// the algorithms compare, on a value they hold in a register, where
// reading the fields would store it first.  Both forms agree on every
// encoding: one with a non-zero exponent field and the integer bit clear
// (an unnormal, pseudo-infinity or pseudo-NaN) is an invalid operand,
// unordered in every comparison, so a NaN here; one with the exponent field
// zero and the integer bit set (a pseudo-denormal) is a value of at least
// the smallest normal, so normal here.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_FPCLASSIFY_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_FPCLASSIFY_HPP

#include <cmath>
#include <cstdint>
#include <limits>

#include "kepra/math/tools/encoding.hpp"

namespace kepra {
namespace math {
namespace detail {

// The tests on the fields, each 0 or 1, combined by bit operations.
struct classes {
  std::uint64_t sig;
  unsigned exponent;  // the biased field
  explicit classes(const long double& x) {
    const encoding::fields f = encoding::split(x);
    sig = f.sig;
    exponent = encoding::biased_exponent(f);
  }
  unsigned integer_bit() const { return static_cast<unsigned>(encoding::integer_bit(sig)); }
  unsigned zero_exponent() const { return static_cast<unsigned>(exponent == 0); }
  unsigned top_exponent() const {
    return static_cast<unsigned>(exponent == encoding::top_exponent);
  }
  // Normal: the integer bit set below the top exponent.
  unsigned normal() const { return integer_bit() & (top_exponent() ^ 1u); }
  // Zero or subnormal: exponent field and integer bit both zero.
  unsigned low() const { return zero_exponent() & (integer_bit() ^ 1u); }
  unsigned infinite() const {
    return top_exponent() & static_cast<unsigned>(sig == encoding::infinity_significand);
  }
};

inline bool isnan_impl(long double x) {
  return !(x == x);  // unordered with itself
}
// The algorithms' form of three tests: the processor's quiet comparisons.
inline bool isinf_impl(long double x) {
  return std::isgreaterequal(std::fabs(x), std::numeric_limits<long double>::infinity());
}
inline bool isfinite_impl(long double x) {
  return x == x && std::isless(std::fabs(x), std::numeric_limits<long double>::infinity());
}
inline bool isnormal_impl(long double x) {
  const long double a = std::fabs(x);
  return x == x && std::isless(a, std::numeric_limits<long double>::infinity()) &&
         std::isgreaterequal(a, std::numeric_limits<long double>::min());
}
inline int fpclassify_imp(const long double& x) {
  const classes c(x);
  // At most one of the three holds; none: a NaN.
#if FP_NAN == 0 && FP_SUBNORMAL == FP_ZERO + 1
  const unsigned low = FP_ZERO + static_cast<unsigned>(c.sig != 0);
  return static_cast<int>(FP_NORMAL * c.normal() + FP_INFINITE * c.infinite() + low * c.low());
#else
  // Other C libraries number the classes otherwise (MinGW-w64's are bit
  // masks): the same sum, each term taken from FP_NAN.
  const unsigned low = c.sig != 0 ? FP_SUBNORMAL : FP_ZERO;
  return static_cast<int>(FP_NAN + (FP_NORMAL - FP_NAN) * c.normal() +
                          (FP_INFINITE - FP_NAN) * c.infinite() + (low - FP_NAN) * c.low());
#endif
}

}  // namespace detail

template <class T>
inline bool isnan(T x) {
  return detail::isnan_impl(x);
}
template <class T>
inline bool isinf(T x) {
  return detail::isinf_impl(x);
}
template <class T>
inline bool isfinite(T x) {
  return detail::isfinite_impl(x);
}
template <class T>
inline bool isnormal(T x) {
  return detail::isnormal_impl(x);
}
template <class T>
inline int fpclassify(const T& x) {
  return detail::fpclassify_imp(x);
}

}  // namespace math
}  // namespace kepra

#endif
