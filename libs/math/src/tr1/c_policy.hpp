// SPDX-License-Identifier: MIT
// The policy of every export and the thin c_policies wrappers between the
// exported C functions and the policy-based entry functions.  Every unit of
// the library includes this header.
#ifndef KEPRA_MATH_SRC_TR1_C_POLICY_HPP
#define KEPRA_MATH_SRC_TR1_C_POLICY_HPP

#include "kepra/math/policies/policy.hpp"
#include "kepra/math/special_functions/acosh.hpp"
#include "kepra/math/special_functions/asinh.hpp"
#include "kepra/math/special_functions/atanh.hpp"
#include "kepra/math/special_functions/cbrt.hpp"
#include "kepra/math/special_functions/erf.hpp"
#include "kepra/math/special_functions/expm1.hpp"
#include "kepra/math/special_functions/gamma.hpp"
#include "kepra/math/special_functions/hypot.hpp"
#include "kepra/math/special_functions/lanczos.hpp"
#include "kepra/math/special_functions/log1p.hpp"
#include "kepra/math/special_functions/next.hpp"
#include "kepra/math/special_functions/round.hpp"
#include "kepra/math/special_functions/trunc.hpp"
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

// Each wrapper is one call of the entry function of the same name with
// c_policy() appended; the result comes back unchanged.  Where the entry
// has a form for the caller's own argument in place (NAME_passed), the
// wrapper takes x by reference and calls that form.
namespace c_policies {

template <class T>
inline T acosh(const T& x) {
  return kepra::math::acosh(x, policies::c_policy());
}

template <class T>
inline T asinh(const T& x) {
  return kepra::math::asinh(x, policies::c_policy());
}

template <class T>
inline T atanh(const T& x) {
  return kepra::math::atanh(x, policies::c_policy());
}

template <class T>
inline T cbrt(const T& x) {
  return kepra::math::cbrt(x, policies::c_policy());
}

template <class T>
inline T erf(const T& x) {
  return kepra::math::erf(x, policies::c_policy());
}

template <class T>
inline T erfc(const T& x) {
  return kepra::math::erfc(x, policies::c_policy());
}

template <class T>
inline T expm1(const T& x) {
  return kepra::math::expm1_passed(x, policies::c_policy());
}

template <class T>
inline T lgamma(T x) {
  return kepra::math::lgamma(x, policies::c_policy());
}

template <class T>
inline T log1p(T x) {
  return kepra::math::log1p_checked(x, policies::c_policy());
}

template <class T>
inline T tgamma(T x) {
  return kepra::math::tgamma(x, policies::c_policy());
}

template <class T>
inline T hypot(T x, T y) {
  return kepra::math::hypot(x, y, policies::c_policy());
}

// The rounding family and nextafter take their arguments by const reference.

template <class T>
inline long lround(const T& x) {
  return kepra::math::lround(x, policies::c_policy());
}

template <class T>
inline long long llround(const T& x) {
  return kepra::math::llround(x, policies::c_policy());
}

template <class T>
inline T round(const T& x) {
  return kepra::math::round(x, policies::c_policy());
}

template <class T>
inline T trunc(const T& x) {
  return kepra::math::trunc(x, policies::c_policy());
}

template <class T>
inline T nextafter(const T& x, const T& y) {
  return kepra::math::nextafter(x, y, policies::c_policy());
}

}  // namespace c_policies

namespace lanczos {
namespace {
// Every unit of the library defines the Lanczos initializer and constructs
// it at load (the first unit to run does the work, its guard keeps it to
// once), so the Lanczos tables are built whichever function a caller uses
// first.  Binding a reference is a constant initialization: it adds no
// constructor of its own.
[[maybe_unused]] const auto& lanczos_tie =
    lanczos_initializer<lanczos17m64, long double>::initializer;
}  // namespace
}  // namespace lanczos
}  // namespace math
}  // namespace kepra

#endif
