// SPDX-License-Identifier: MIT
// The policy type: a compile-time list of settings that selects what each
// kind of error does, whether float/double arguments are promoted, and the
// precision an iteration is asked to reach.  It carries no data.
#ifndef KEPRA_MATH_POLICIES_POLICY_HPP
#define KEPRA_MATH_POLICIES_POLICY_HPP

#include <type_traits>

namespace kepra {
namespace math {
namespace policies {

// The actions an error kind can take.  Every kind in this library reports
// through errno; no other action is offered.
enum error_policy_type { report_by_errno = 1 };

#define KEPRA_MATH_ERROR_KIND(name)                                          \
  template <error_policy_type N = report_by_errno>                           \
  struct name {                                                              \
    static constexpr error_policy_type value = N;                            \
  };                                                                         \
  template <class T>                                                         \
  struct is_##name : std::false_type {};                                     \
  template <error_policy_type N>                                             \
  struct is_##name<name<N>> : std::true_type {};

KEPRA_MATH_ERROR_KIND(domain_error)
KEPRA_MATH_ERROR_KIND(pole_error)
KEPRA_MATH_ERROR_KIND(overflow_error)
KEPRA_MATH_ERROR_KIND(underflow_error)
KEPRA_MATH_ERROR_KIND(denorm_error)
KEPRA_MATH_ERROR_KIND(evaluation_error)
KEPRA_MATH_ERROR_KIND(rounding_error)
#undef KEPRA_MATH_ERROR_KIND

template <bool B>
struct promote_float {
  static constexpr bool value = B;
};
template <bool B>
struct promote_double {
  static constexpr bool value = B;
};
// Precision request in bits; 0 asks for the full precision of the type.
template <int Bits>
struct digits2 {
  static constexpr int value = Bits;
};

template <class T>
struct is_promote_float : std::false_type {};
template <bool B>
struct is_promote_float<promote_float<B>> : std::true_type {};
template <class T>
struct is_promote_double : std::false_type {};
template <bool B>
struct is_promote_double<promote_double<B>> : std::true_type {};
template <class T>
struct is_digits2 : std::false_type {};
template <int B>
struct is_digits2<digits2<B>> : std::true_type {};

struct default_policy {};

namespace detail {

// The first argument that satisfies Pred, or Default when none does.
template <template <class> class Pred, class Default, class... Args>
struct find_arg {
  using type = Default;
};
template <template <class> class Pred, class Default, class A, class... Rest>
struct find_arg<Pred, Default, A, Rest...> {
  using type = std::conditional_t<Pred<A>::value, A,
                                  typename find_arg<Pred, Default, Rest...>::type>;
};

}  // namespace detail

template <class A1 = default_policy, class A2 = default_policy, class A3 = default_policy,
          class A4 = default_policy, class A5 = default_policy, class A6 = default_policy,
          class A7 = default_policy, class A8 = default_policy, class A9 = default_policy,
          class A10 = default_policy, class A11 = default_policy, class A12 = default_policy,
          class A13 = default_policy>
struct policy {
#define KEPRA_MATH_POLICY_FIND(pred, def) \
  typename detail::find_arg<pred, def, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13>::type
  using domain_error_type = KEPRA_MATH_POLICY_FIND(is_domain_error, domain_error<>);
  using pole_error_type = KEPRA_MATH_POLICY_FIND(is_pole_error, pole_error<>);
  using overflow_error_type = KEPRA_MATH_POLICY_FIND(is_overflow_error, overflow_error<>);
  using underflow_error_type = KEPRA_MATH_POLICY_FIND(is_underflow_error, underflow_error<>);
  using denorm_error_type = KEPRA_MATH_POLICY_FIND(is_denorm_error, denorm_error<>);
  using evaluation_error_type = KEPRA_MATH_POLICY_FIND(is_evaluation_error, evaluation_error<>);
  using rounding_error_type = KEPRA_MATH_POLICY_FIND(is_rounding_error, rounding_error<>);
  using promote_float_type = KEPRA_MATH_POLICY_FIND(is_promote_float, promote_float<true>);
  using promote_double_type = KEPRA_MATH_POLICY_FIND(is_promote_double, promote_double<true>);
  using precision_type = KEPRA_MATH_POLICY_FIND(is_digits2, digits2<0>);
#undef KEPRA_MATH_POLICY_FIND
};

// The policy that implementations run under: the caller's error settings with
// both promotion flags off.  Applying it twice gives the same type, so the
// result check is one instantiation whichever policy the caller used.
template <class Policy>
using working_policy_t =
    policy<typename Policy::domain_error_type, typename Policy::pole_error_type,
           typename Policy::overflow_error_type, typename Policy::evaluation_error_type,
           typename Policy::rounding_error_type, promote_float<false>, promote_double<false>,
           typename Policy::underflow_error_type, typename Policy::denorm_error_type,
           typename Policy::precision_type>;

// The caller's policy with a precision request of Bits added.
template <class Policy, int Bits>
using with_digits2_t =
    policy<typename Policy::domain_error_type, typename Policy::pole_error_type,
           typename Policy::overflow_error_type, typename Policy::evaluation_error_type,
           typename Policy::rounding_error_type, typename Policy::promote_float_type,
           typename Policy::promote_double_type, typename Policy::underflow_error_type,
           typename Policy::denorm_error_type, digits2<Bits>>;

namespace detail {

// 2^(1-b) for a request of b bits, held as stored constants.
template <class T, class Digits>
struct series_factor_calc;
template <class T>
struct series_factor_calc<T, digits2<24>> {
  static constexpr T get() { return static_cast<T>(0x1p-23L); }
};
template <class T>
struct series_factor_calc<T, digits2<0>> {
  static constexpr T get() { return static_cast<T>(0x1p-63L); }
};

template <class T, class Policy>
constexpr T get_epsilon_imp() {
  return series_factor_calc<T, typename Policy::precision_type>::get();
}

}  // namespace detail

template <class T, class Policy>
constexpr T get_epsilon() {
  return detail::get_epsilon_imp<T, Policy>();
}

}  // namespace policies
}  // namespace math
}  // namespace kepra

#endif
