// SPDX-License-Identifier: MIT
// The six classification templates of kepra::math::tr1, instantiated and
// exported for long double.  No policy: none of them touches errno.
#include "c_policy.hpp"
#include "kepra/math/special_functions/fpclassify.hpp"
#include "kepra/math/special_functions/sign.hpp"

namespace kepra {
namespace math {
namespace tr1 {

template <class T>
bool signbit(T x) {
  return kepra::math::signbit(x) != 0;
}
template <class T>
int fpclassify(T x) {
  return kepra::math::fpclassify(x);
}
template <class T>
bool isfinite(T x) {
  return kepra::math::isfinite(x);
}
template <class T>
bool isinf(T x) {
  return kepra::math::isinf(x);
}
template <class T>
bool isnan(T x) {
  return kepra::math::isnan(x);
}
template <class T>
bool isnormal(T x) {
  return kepra::math::isnormal(x);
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
