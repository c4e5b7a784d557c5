// SPDX-License-Identifier: MIT
// The six classification templates of kepra::math::tr1, specialized and
// exported for long double: the library's own classification functions,
// without a policy (none of them touches errno).  isinf, isfinite and
// isnormal combine the field tests of detail::classes without a branch,
// which a caller's unpredictable classes favour.  The public header defines
// the templates for the other floating types by the processor's
// comparisons; these give the same results.
#include "c_policy.hpp"

// Weak, as template instances are, which is how the dynamic symbols are
// bound.  A DLL's exports have no such binding.
#if defined(_WIN32)
#define KEPRA_MATH_CLASSIFICATION KEPRA_MATH_EXPORT
#else
#define KEPRA_MATH_CLASSIFICATION KEPRA_MATH_EXPORT __attribute__((weak))
#endif

namespace kepra {
namespace math {
namespace tr1 {

template <>
KEPRA_MATH_CLASSIFICATION bool signbit<long double>(long double x) {
  return kepra::math::signbit(x) != 0;
}

template <>
KEPRA_MATH_CLASSIFICATION int fpclassify<long double>(long double x) {
  return kepra::math::fpclassify(x);
}

template <>
KEPRA_MATH_CLASSIFICATION bool isfinite<long double>(long double x) {
  const kepra::math::detail::classes c(x);
  return (c.normal() | c.low()) != 0;
}

template <>
KEPRA_MATH_CLASSIFICATION bool isinf<long double>(long double x) {
  return kepra::math::detail::classes(x).infinite() != 0;
}

template <>
KEPRA_MATH_CLASSIFICATION bool isnan<long double>(long double x) {
  return kepra::math::isnan(x);
}

template <>
KEPRA_MATH_CLASSIFICATION bool isnormal<long double>(long double x) {
  return kepra::math::detail::classes(x).normal() != 0;
}

}  // namespace tr1
}  // namespace math
}  // namespace kepra
