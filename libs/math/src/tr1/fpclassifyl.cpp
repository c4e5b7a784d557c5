// SPDX-License-Identifier: MIT
// The six classification templates of kepra::math::tr1, instantiated and
// exported for long double.  They are defined in the public header, so that
// callers have them for float and double too; their bodies are the
// comparisons and the classification call of kepra::math's own functions
// (fpclassify.hpp, sign.hpp).  No policy: none of them touches errno.
#include "c_policy.hpp"

namespace kepra {
namespace math {
namespace tr1 {

template KEPRA_MATH_EXPORT bool signbit<long double>(long double);
template KEPRA_MATH_EXPORT int fpclassify<long double>(long double);
template KEPRA_MATH_EXPORT bool isfinite<long double>(long double);
template KEPRA_MATH_EXPORT bool isinf<long double>(long double);
template KEPRA_MATH_EXPORT bool isnan<long double>(long double);
template KEPRA_MATH_EXPORT bool isnormal<long double>(long double);

}  // namespace tr1
}  // namespace math
}  // namespace kepra
