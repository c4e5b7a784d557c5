// SPDX-License-Identifier: MIT
// arg_copy: a copy of a long double argument, made from its two words (the
// significand, and the sign and biased exponent), for passing on by
// address and for reading its fields.  The door that includes this header
// first defines, in kepra::math::platform::detail, how the words are moved:
//   void read_argument_words(const long double& x, std::uint64_t* lo, std::uint64_t* hi)
//   void write_argument_words(long double* v, std::uint64_t lo, std::uint64_t hi)
#ifndef KEPRA_MACHINE_ARG_COPY_HPP
#define KEPRA_MACHINE_ARG_COPY_HPP

#include <cstdint>

#include "kepra/math/tools/encoding.hpp"

namespace kepra {
namespace math {
namespace platform {

class arg_copy {
 public:
  // For x to be the caller's argument in place, take it by reference all
  // the way from the exported function's parameter.
  explicit arg_copy(const long double& x) {
    detail::read_argument_words(x, &lo_, &hi_);
    store();
  }
  // The same from x's value, for an x whose address the caller must not
  // take: a by-value parameter of a function that is not inlined, which the
  // compiler would copy to a slot of its own, with an 80-bit store that its
  // next loads of x wait on.  The two words are read from x's own slot.
  static arg_copy of_value(long double x) {
    const encoding::fields f = encoding::split(x);
    return arg_copy(f.sig, f.se);
  }
  // -x and |x|, by the sign bit: exact, as negation and fabs are.
  arg_copy negated() const { return arg_copy(lo_, encoding::negated(hi_)); }
  arg_copy absolute() const { return arg_copy(lo_, encoding::absolute(hi_)); }
  bool sign_bit_set() const { return encoding::sign_bit(hi_); }
  // The biased exponent field and the significand with its integer bit.
  unsigned biased_exponent() const { return encoding::biased_exponent(hi_); }
  std::uint64_t significand() const { return lo_; }
  // A normal encoding whose biased exponent is in [lo, hi]; the processor
  // rejects the others (unnormals) as operands, and every comparison with
  // them is unordered.
  bool normal_with_exponent_in(unsigned lo, unsigned hi) const {
    return encoding::integer_bit(lo_) && biased_exponent() - lo <= hi - lo;
  }
  const long double* address() const { return &value_; }

 private:
  arg_copy(std::uint64_t lo, std::uint64_t hi) : lo_(lo), hi_(hi) { store(); }
  void store() { detail::write_argument_words(&value_, lo_, hi_); }
  std::uint64_t lo_, hi_;
  long double value_;
};

}  // namespace platform
}  // namespace math
}  // namespace kepra

#endif
