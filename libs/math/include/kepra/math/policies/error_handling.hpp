// SPDX-License-Identifier: MIT
// Error reports and the final result check.
//
// A report sets errno (EDOM for domain and pole errors, ERANGE for the rest)
// and hands back the substitute value that the caller returns.  The texts
// name the function and describe the failure; under report_by_errno they are
// accepted and not used.  errno is only ever set, never cleared.
#ifndef KEPRA_MATH_POLICIES_ERROR_HANDLING_HPP
#define KEPRA_MATH_POLICIES_ERROR_HANDLING_HPP

#include <cerrno>
#include <cmath>
#include <limits>
#include <type_traits>

#include "kepra/math/policies/policy.hpp"
#include "kepra/math/tools/precision.hpp"

namespace kepra {
namespace math {
namespace policies {
namespace detail {

// --- actions of report_by_errno, one per kind ---

template <class T>
inline T raise_domain_error(const char*, const char*, const T&,
                            const domain_error<report_by_errno>&) {
  errno = EDOM;
  return std::numeric_limits<T>::quiet_NaN();
}

// A pole is reported exactly as a domain error.
template <class T>
inline T raise_pole_error(const char* function, const char* message, const T& val,
                          const pole_error<report_by_errno>&) {
  return raise_domain_error(function, message, val, domain_error<report_by_errno>());
}

template <class T>
inline T raise_overflow_error(const char*, const char*, const overflow_error<report_by_errno>&) {
  errno = ERANGE;
  return std::numeric_limits<T>::infinity();
}

template <class T>
inline T raise_underflow_error(const char*, const char*,
                               const underflow_error<report_by_errno>&) {
  errno = ERANGE;
  return T(0);
}

template <class T>
inline T raise_denorm_error(const char*, const char*, const T& val,
                            const denorm_error<report_by_errno>&) {
  errno = ERANGE;
  return val;
}

// The target type's extreme value on the side of the offending value; a NaN
// compares false and so gets the lowest.  For a long double target that is
// +-max_value, a finite number, never an infinity.
template <class T, class R>
inline R raise_rounding_error(const char*, const char*, const T& val, const R&,
                              const rounding_error<report_by_errno>&) {
  errno = ERANGE;
  return val > 0 ? std::numeric_limits<R>::max() : std::numeric_limits<R>::lowest();
}

}  // namespace detail

// --- policy-level reports: default message, then the kind's action ---

template <class T, class Policy>
inline T raise_domain_error(const char* function, const char* message, const T& val,
                            const Policy&) {
  if (!message) message = "Domain Error evaluating function at %1%";
  return detail::raise_domain_error(function, message, val,
                                    typename Policy::domain_error_type());
}

template <class T, class Policy>
inline T raise_pole_error(const char* function, const char* message, const T& val,
                          const Policy&) {
  if (!message) message = "Evaluation of function at pole %1%";
  return detail::raise_pole_error(function, message, val, typename Policy::pole_error_type());
}

template <class T, class Policy>
inline T raise_overflow_error(const char* function, const char* message, const Policy&) {
  if (!message) message = "Overflow Error";
  return detail::raise_overflow_error<T>(function, message,
                                         typename Policy::overflow_error_type());
}

template <class T, class Policy>
inline T raise_underflow_error(const char* function, const char* message, const Policy&) {
  if (!message) message = "Underflow Error";
  return detail::raise_underflow_error<T>(function, message,
                                          typename Policy::underflow_error_type());
}

template <class T, class Policy>
inline T raise_denorm_error(const char* function, const char* message, const T& val,
                            const Policy&) {
  if (!message) message = "Denorm Error";
  return detail::raise_denorm_error(function, message, val,
                                    typename Policy::denorm_error_type());
}

template <class T, class R, class Policy>
inline R raise_rounding_error(const char* function, const char* message, const T& val,
                              const R& target, const Policy&) {
  if (!message) message = "Value %1% can not be represented in the target integer type.";
  return detail::raise_rounding_error(function, message, val, target,
                                      typename Policy::rounding_error_type());
}

// --- the result check ---

namespace detail {

template <class R, class T, class Kind>
inline bool check_overflow(T val, R* result, const char* function, const Kind&) {
  // Beyond max_value lies only the infinity: asked by an equality, which a
  // quiet NaN fails without raising FE_INVALID.
  static_assert(std::is_same<R, T>::value, "the result check does not narrow");
  if (std::fabs(val) == std::numeric_limits<R>::infinity()) {
    // The report's +infinity is dropped: the value keeps its own sign.
    (void)detail::raise_overflow_error<R>(function, "Overflow Error", Kind());
    *result = static_cast<R>(val);
    return true;
  }
  return false;
}

template <class R, class T, class Kind>
inline bool check_underflow(T val, R* result, const char* function, const Kind&) {
  // Without a narrowing, val != 0 and val == 0 cannot both hold.  Said at
  // compile time, as the compiler may not drop the second comparison.
  if (std::is_same<R, T>::value) return false;
  if (val != 0 && static_cast<R>(val) == 0) {
    *result = detail::raise_underflow_error<R>(function, "Underflow Error", Kind());
    return true;
  }
  return false;
}

template <class R, class T, class Kind>
inline bool check_denorm(T val, R* result, const char* function, const Kind&) {
  if (std::isless(std::fabs(val), tools::min_value<R>()) && val != 0) {
    *result = detail::raise_denorm_error<R>(function, "Denorm Error", static_cast<R>(val),
                                            Kind());
    return true;
  }
  return false;
}

}  // namespace detail

template <class R, class Policy, class T>
inline R checked_narrowing_cast(T val, const char* function) {
  R result = 0;
  if (detail::check_overflow<R>(val, &result, function,
                                typename Policy::overflow_error_type()))
    return result;
  if (detail::check_underflow<R>(val, &result, function,
                                 typename Policy::underflow_error_type()))
    return result;
  if (detail::check_denorm<R>(val, &result, function, typename Policy::denorm_error_type()))
    return result;
  return static_cast<R>(val);
}

}  // namespace policies
}  // namespace math
}  // namespace kepra

#endif
