// SPDX-License-Identifier: MIT
// The six classification templates of kepra::math::tr1, specialized and
// exported for long double.  The public header defines them for every
// floating type by the processor's comparisons; these give the same
// results, five of them from the sign, exponent and significand fields,
// read straight from the caller's argument and combined without branches
// (the classes of a caller's values are rarely predictable), and isnan by
// the comparison itself.  No policy: none of them touches errno.
//
// The processor takes an encoding with a non-zero exponent field and the
// integer bit clear (an unnormal, pseudo-infinity or pseudo-NaN) for an
// invalid operand: unordered in every comparison, so a NaN here.  With the
// exponent field zero and the integer bit set (a pseudo-denormal) it is a
// value of at least the smallest normal, so normal here.
#include <cstdint>

#include "c_policy.hpp"

namespace {

struct encoding {
  unsigned sign, exponent;  // the bit, the biased field
  std::uint64_t sig;        // with the integer bit
  explicit encoding(const long double& x) {
    const kepra::math::platform::detail::fields f = kepra::math::platform::detail::split(x);
    sig = f.sig;
    sign = kepra::math::platform::detail::sign_bit(f);
    exponent = kepra::math::platform::detail::biased_exponent(f);
  }
  // Each test is 0 or 1, combined by bit operations.
  unsigned integer_bit() const { return static_cast<unsigned>(sig >> 63); }
  unsigned zero_exponent() const { return static_cast<unsigned>(exponent == 0); }
  unsigned top_exponent() const { return static_cast<unsigned>(exponent == 0x7fffu); }
  unsigned infinity_significand() const {
    return static_cast<unsigned>(sig == 0x8000000000000000ull);
  }
  // Normal: the integer bit set below the top exponent.
  unsigned normal() const { return integer_bit() & (top_exponent() ^ 1u); }
  // Zero or subnormal: exponent field and integer bit both zero.
  unsigned low() const { return zero_exponent() & (integer_bit() ^ 1u); }
  unsigned infinite() const { return top_exponent() & infinity_significand(); }
};

}  // namespace

// Weak, as template instances are, which is how the dynamic symbols are
// bound.
#define KEPRA_MATH_CLASSIFICATION KEPRA_MATH_EXPORT __attribute__((weak))

namespace kepra {
namespace math {
namespace tr1 {

template <>
KEPRA_MATH_CLASSIFICATION bool signbit<long double>(long double x) {
  return encoding(x).sign != 0;
}

template <>
KEPRA_MATH_CLASSIFICATION int fpclassify<long double>(long double x) {
  const encoding e(x);
  // At most one of the three holds; none: a NaN (FP_NAN is 0).
  static_assert(FP_NAN == 0 && FP_SUBNORMAL == FP_ZERO + 1, "the sums below");
  const unsigned low = FP_ZERO + static_cast<unsigned>(e.sig != 0);
  return static_cast<int>(FP_NORMAL * e.normal() + FP_INFINITE * e.infinite() + low * e.low());
}

template <>
KEPRA_MATH_CLASSIFICATION bool isfinite<long double>(long double x) {
  const encoding e(x);
  return (e.normal() | e.low()) != 0;
}

template <>
KEPRA_MATH_CLASSIFICATION bool isinf<long double>(long double x) {
  return encoding(x).infinite() != 0;
}

template <>
KEPRA_MATH_CLASSIFICATION bool isnan<long double>(long double x) {
  // The one test that is shorter as the comparison itself: a load and a
  // quiet compare with itself, unordered for NaNs and for every encoding
  // the processor rejects, as the fields give it.
  return !(x == x);
}

template <>
KEPRA_MATH_CLASSIFICATION bool isnormal<long double>(long double x) {
  return encoding(x).normal() != 0;
}

}  // namespace tr1
}  // namespace math
}  // namespace kepra
