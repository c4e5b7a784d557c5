// SPDX-License-Identifier: MIT
// The passing of arguments to the platform's functions in standard C++:
// arg_copy, staged and the entry of the log1p export.  portable.hpp and
// i386.hpp use it, and include it after their at_run_time; x86_64.hpp has
// forms of its own that the psABI allows.
#ifndef KEPRA_MACHINE_PORTABLE_ARGUMENTS_HPP
#define KEPRA_MACHINE_PORTABLE_ARGUMENTS_HPP

#include <cmath>
#include <cstdint>

#include "kepra/math/tools/encoding.hpp"

namespace kepra {
namespace math {
namespace platform {

// The words of a long double argument, through the encoding's own reader.
namespace detail {
inline void read_argument_words(const long double& x, std::uint64_t* lo, std::uint64_t* hi) {
  const encoding::fields f = encoding::split(x);
  *lo = f.sig;
  *hi = f.se;
}
inline void write_argument_words(long double* v, std::uint64_t lo, std::uint64_t hi) {
  *v = encoding::join(lo, static_cast<std::uint16_t>(hi));
}
}  // namespace detail
}  // namespace platform
}  // namespace math
}  // namespace kepra

#include "kepra/machine/arg_copy.hpp"

namespace kepra {
namespace math {
namespace platform {

// An argument of a platform call, set before the call.
struct staged {
  struct box {
    long double value;
  } arg;
  explicit staged(long double x) { set(x); }
  staged() = default;
  void set(long double x) { arg.value = x; }
  staged(const staged&) = delete;
  staged& operator=(const staged&) = delete;
};
// Unguarded, for a caller whose errno_preserver spans the call.
inline long double exp_unguarded(const staged& x) { return ::expl(at_run_time(x.arg.value)); }
inline long double log_unguarded(const staged& x) { return ::logl(at_run_time(x.arg.value)); }
inline long double log1p_unguarded(const staged& x) {
  return ::log1pl(at_run_time(x.arg.value));
}
inline long double pow_unguarded(const staged& x, const staged& y) {
  return ::powl(at_run_time(x.arg.value), at_run_time(y.arg.value));
}

}  // namespace platform
}  // namespace math
}  // namespace kepra

// The entry of kepra_log1pl: arguments whose sign-and-exponent word is
// 0xbfff or more, x <= -1 and the negative NaNs, go to CHECKED, all others
// to the platform's log1pl, which writes errno only for x <= -1.
#define KEPRA_MACHINE_LOG1PL_ENTRY_ATTRIBUTES
#define KEPRA_MACHINE_LOG1PL_ENTRY(x, checked)                                        \
  do {                                                                                \
    const ::kepra::math::platform::arg_copy kepra_entry_arg(x);                       \
    if (kepra_entry_arg.sign_bit_set() && kepra_entry_arg.biased_exponent() >= 0x3fffu) \
      return checked(x);                                                              \
    return ::log1pl(x);                                                               \
  } while (0)

#endif
