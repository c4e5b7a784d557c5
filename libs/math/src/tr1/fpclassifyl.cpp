// SPDX-License-Identifier: MIT
// The six classification templates of kepra::math::tr1, instantiated and
// exported for long double.  No policy: none of them touches errno.
#include <cmath>
#include <cstdint>

#include "c_policy.hpp"
#include "kepra/math/special_functions/fpclassify.hpp"
#include "kepra/math/special_functions/sign.hpp"

namespace kepra {
namespace math {
namespace tr1 {

// Read from the encoding: no branch on the class, nothing loaded onto the
// x87 stack.  The answers are those of the processor's own comparisons,
// for which an encoding it rejects as an operand (an unnormal, a pseudo-NaN
// or pseudo-infinity) is unordered like a NaN, and a pseudo-denormal
// (exponent field 0, integer bit set) is the normal value it denotes.
namespace {

struct encoding {
  unsigned sign;      // 0 or 1
  unsigned exponent;  // the biased exponent field
  bool integer_bit;
  std::uint64_t fraction;  // the significand without its integer bit
};

inline encoding read(const long double& x) {
  kepra::math::platform::detail::fields f = kepra::math::platform::detail::split(x);
  return {static_cast<unsigned>(f.se >> 15), f.se & 0x7fffu, (f.sig >> 63) != 0,
          f.sig & 0x7fffffffffffffffull};
}

// A finite, non-zero value no smaller than the least normal one.
inline bool normal(const encoding& e) { return e.integer_bit & (e.exponent != 0x7fffu); }
inline bool infinite(const encoding& e) {
  return (e.exponent == 0x7fffu) & e.integer_bit & (e.fraction == 0);
}
inline bool zero_or_subnormal(const encoding& e) { return (e.exponent == 0) & !e.integer_bit; }

}  // namespace

template <class T>
bool signbit(T x) {
  return read(x).sign != 0;
}
template <class T>
int fpclassify(T x) {
  const encoding e = read(x);
  if (normal(e)) return FP_NORMAL;
  if (zero_or_subnormal(e)) return e.fraction == 0 ? FP_ZERO : FP_SUBNORMAL;
  return infinite(e) ? FP_INFINITE : FP_NAN;
}
template <class T>
bool isfinite(T x) {
  const encoding e = read(x);
  return normal(e) | zero_or_subnormal(e);
}
template <class T>
bool isinf(T x) {
  return infinite(read(x));
}
template <class T>
bool isnan(T x) {
  // One quiet comparison is already the shortest form.
  return kepra::math::isnan(x);
}
template <class T>
bool isnormal(T x) {
  return normal(read(x));
}

template KEPRA_MATH_EXPORT bool signbit<long double>(long double);
template KEPRA_MATH_EXPORT int fpclassify<long double>(long double);
template KEPRA_MATH_EXPORT bool isfinite<long double>(long double);
template KEPRA_MATH_EXPORT bool isinf<long double>(long double);
template KEPRA_MATH_EXPORT bool isnan<long double>(long double);
template KEPRA_MATH_EXPORT bool isnormal<long double>(long double);

}  // namespace tr1
}  // namespace math
}  // namespace kepra
