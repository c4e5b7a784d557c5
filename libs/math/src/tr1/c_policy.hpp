// The policy of every export and the thin c_policies wrappers between the
// exported C functions and the policy-based entry functions.
#ifndef KEPRA_MATH_SRC_TR1_C_POLICY_HPP
#define KEPRA_MATH_SRC_TR1_C_POLICY_HPP

#include "kepra/math/policies/policy.hpp"
#include "kepra/math/tools/config.hpp"
#include "kepra/math_c99l.h"

namespace kepra {
namespace math {
namespace policies {

// Every error kind reports through errno.  underflow_error and denorm_error
// are left at their default, which is the same action.
using c_policy = policy<domain_error<report_by_errno>, pole_error<report_by_errno>,
                        overflow_error<report_by_errno>, evaluation_error<report_by_errno>,
                        rounding_error<report_by_errno>>;

using working_policy = working_policy_t<c_policy>;

}  // namespace policies
}  // namespace math
}  // namespace kepra

// Each wrapper is one call of the entry function of the same name with
// c_policy() appended; the result comes back unchanged.

// --- elementary functions ---
#include "kepra/math/special_functions/log1p.hpp"

namespace kepra {
namespace math {
namespace c_policies {

template <class T>
inline T log1p(T x) {
  return kepra::math::log1p(x, policies::c_policy());
}

}  // namespace c_policies
}  // namespace math
}  // namespace kepra

// --- error functions ---

// --- gamma functions ---

// --- rounding ---
#include "kepra/math/special_functions/round.hpp"
#include "kepra/math/special_functions/trunc.hpp"

namespace kepra {
namespace math {
namespace c_policies {

template <class T>
inline T trunc(const T& x) {
  return kepra::math::trunc(x, policies::c_policy());
}

template <class T>
inline T round(const T& x) {
  return kepra::math::round(x, policies::c_policy());
}

template <class T>
inline long lround(const T& x) {
  return kepra::math::lround(x, policies::c_policy());
}

template <class T>
inline long long llround(const T& x) {
  return kepra::math::llround(x, policies::c_policy());
}

}  // namespace c_policies
}  // namespace math
}  // namespace kepra

// --- next representable value ---
#include "kepra/math/special_functions/next.hpp"

namespace kepra {
namespace math {
namespace c_policies {

template <class T>
inline T nextafter(const T& x, const T& y) {
  return kepra::math::nextafter(x, y, policies::c_policy());
}

}  // namespace c_policies
}  // namespace math
}  // namespace kepra

#endif
