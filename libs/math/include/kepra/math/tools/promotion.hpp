// SPDX-License-Identifier: MIT
// Result type of a function from its argument types.  Integers count as
// double; the widest floating type wins.  Every function of this library is
// instantiated for long double only, where the result is long double.
#ifndef KEPRA_MATH_TOOLS_PROMOTION_HPP
#define KEPRA_MATH_TOOLS_PROMOTION_HPP

#include <type_traits>

namespace kepra {
namespace math {
namespace tools {

template <class T>
struct promote_arg {
  using type = std::conditional_t<std::is_integral<T>::value, double, T>;
};

template <class... T>
struct promote_args {
  using type = std::common_type_t<typename promote_arg<T>::type...>;
};

// Same result; kept apart for the sign functions, which accept any mix.
template <class... T>
struct promote_args_permissive {
  using type = std::common_type_t<typename promote_arg<T>::type...>;
};

}  // namespace tools
}  // namespace math
}  // namespace kepra

#endif
