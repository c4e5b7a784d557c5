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

// The two words of a long double argument: the significand, and the sign
// and biased exponent.
class arg_copy {
 public:
  explicit arg_copy(const long double& x) {
    const encoding::fields f = encoding::split(x);
    lo_ = f.sig;
    hi_ = f.se;
    store();
  }
  static arg_copy of_value(long double x) { return arg_copy(x); }
  arg_copy negated() const { return arg_copy(lo_, encoding::negated(hi_)); }
  arg_copy absolute() const { return arg_copy(lo_, encoding::absolute(hi_)); }
  bool sign_bit_set() const { return encoding::sign_bit(hi_); }
  unsigned biased_exponent() const { return encoding::biased_exponent(hi_); }
  std::uint64_t significand() const { return lo_; }
  // A normal encoding whose biased exponent is in [lo, hi].
  bool normal_with_exponent_in(unsigned lo, unsigned hi) const {
    return encoding::integer_bit(lo_) && biased_exponent() - lo <= hi - lo;
  }
  const long double* address() const { return &value_; }

 private:
  arg_copy(std::uint64_t lo, std::uint64_t hi) : lo_(lo), hi_(hi) { store(); }
  void store() { value_ = encoding::join(lo_, static_cast<std::uint16_t>(hi_)); }
  std::uint64_t lo_, hi_;
  long double value_;
};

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
