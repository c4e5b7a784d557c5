// SPDX-License-Identifier: MIT
// The neighbours of a long double: float_next (the next value above),
// float_prior (the next below) and nextafter (one step from x toward y).
//
// Method: consecutive values of the format have consecutive magnitude keys
// (see key_of), so a step is one added to or taken from the key of |v|,
// carrying across binades and between the subnormals and the normal values,
// all in integers: the result is exact in every x87 precision and rounding
// mode, and a step onto zero gives +0.  This is the definition's v + d, with
// d = 2^(e - 64) for v = m 2^e, 0.5 <= |m| < 1 (one binade lower toward
// zero from an exact power of two; the lowest binades scaled by 2^128 and
// back), which only 64-bit precision computes exactly.
//
// While the calling thread flushes subnormals (FTZ or DAZ), no
// subnormal survives arithmetic, and the values after x toward y are zero,
// the normal numbers and y itself: nextafter gives the first of them.  From
// zero or a subnormal that is the smallest normal value away from zero and
// +0 toward it, or y where y lies before them; from +-2^-16382 toward zero
// it is +0, or y.  A step of 2^-16382, the smallest value that survives,
// would instead cross zero from a subnormal and pass y.
//
// Errors: stepping from a NaN, or away from the finite range at an infinity,
// is a domain error; stepping past the largest finite value is an overflow.
// From an infinity toward the finite range the result is +-max_value.  A NaN
// direction is a domain error too: there is no value to step toward.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_NEXT_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_NEXT_HPP

#include <cmath>
#include <cstdint>
#include <limits>

#include "kepra/math/policies/error_handling.hpp"
#include "kepra/math/special_functions/fpclassify.hpp"
#include "kepra/math/tools/config.hpp"
#include "kepra/math/tools/platform.hpp"
#include "kepra/math/tools/precision.hpp"

namespace kepra {
namespace math {

template <class T, class Policy>
T float_next(const T& val, const Policy& pol);
template <class T, class Policy>
T float_prior(const T& val, const Policy& pol);

namespace detail {

template <class T>
struct min_shift_initializer;

// The identity: this format needs no canonical form before stepping.
template <class T>
inline T normalize_value(const T& val) {
  return val;
}

// The smallest positive value that survives arithmetic in the calling
// thread, which may change between calls: asked every time.
template <class T>
inline T get_smallest_value() {
  static const T denorm_min = std::numeric_limits<T>::denorm_min();  // 2^-16445
  if (platform::flushes_subnormals()) return tools::min_value<T>();  // 2^-16382
  return denorm_min;
}

// min_value 2^(digits + 1) = 2^-16317: below it the step 2^(e - 64) of a
// normal value could fall into the subnormal range, and v + d is computed
// scaled by 2^128.  The integer steps below need no scaling; the value is
// still built at load, by min_shift_initializer.
template <class T>
inline T calc_min_shifted() {
  return platform::ldexp(tools::min_value<T>(), tools::digits<T>() + 1);
}

// Built at load by min_shift_initializer, so a call only reads the guard
// and the value; the first build, the one place where the runtime's guard
// can write errno, is covered there.
template <class T>
inline T get_min_shift_value() {
  static const T val = calc_min_shifted<T>();
  min_shift_initializer<T>::force_instantiate();
  return val;
}

// Builds the cached shift limit while the library loads, before any caller's
// thread can reach it.
template <class T>
struct min_shift_initializer {
  struct init {
    init() { do_init(); }
    static void do_init() {
      KEPRA_MATH_INIT_TRACE("min_shift", 0);
      platform::errno_preserver keep;
      (void)get_min_shift_value<T>();
    }
    void force_instantiate() const {}
  };
  static const init initializer;
  static void force_instantiate() { initializer.force_instantiate(); }
};

template <class T>
const typename min_shift_initializer<T>::init min_shift_initializer<T>::initializer;

// The position of |v| among the finite values, counting from zero: the
// significand for exponent field 0 (subnormals; a pseudo-denormal, which the
// processor reads as 2^-16382 times its significand, lands on the key of
// that value), (field - 1) 2^63 plus the significand above.  The smallest
// normal value 2^-16382 is key 2^63, right after the largest subnormal.
// A key needs 79 bits: two 64-bit words, high and low.
struct magnitude_key {
  std::uint64_t hi, lo;
  constexpr magnitude_key(std::uint64_t h, std::uint64_t l) : hi(h), lo(l) {}
  constexpr magnitude_key(std::uint64_t l) : hi(0), lo(l) {}  // a key below 2^64
  friend constexpr bool operator==(const magnitude_key& a, const magnitude_key& b) {
    return ((a.hi ^ b.hi) | (a.lo ^ b.lo)) == 0;
  }
  // k + 1 and k - 1, the carry or borrow taken into the high word.
  constexpr magnitude_key next() const { return {hi + (lo + 1 == 0), lo + 1}; }
  constexpr magnitude_key prior() const { return {hi - (lo == 0), lo - 1}; }
};
constexpr magnitude_key min_key{0, std::uint64_t{1} << 63};
constexpr magnitude_key max_key{0x7FFE >> 1, (std::uint64_t{0x7FFE} << 63) | 0x7FFFFFFFFFFFFFFFu};

inline magnitude_key key_of(const platform::detail::fields& f) {
  const std::uint64_t be = platform::detail::biased_exponent(f);
  const std::uint64_t e = be - (be != 0);
  const std::uint64_t lo = (e << 63) + f.sig;
  return {(e >> 1) + (lo < f.sig), lo};
}

// The value of key k > 0, of the given sign.
inline long double from_key(const magnitude_key& k, bool negative) {
  std::uint64_t be = (k.hi << 1) | (k.lo >> 63);
  std::uint64_t sig = (k.lo & 0x7FFFFFFFFFFFFFFFu) | (static_cast<std::uint64_t>(be != 0) << 63);
  return platform::detail::join(sig,
                                static_cast<std::uint16_t>(be | (negative ? 0x8000u : 0u)));
}

// A finite, non-zero v one value further from zero (away) or nearer to it;
// not the largest finite value stepped away.  Onto zero the result is +0.
// While subnormals are flushed, a subnormal v, and +-2^-16382 toward zero, go to
// the nearest value that survives: +-2^-16382 away from zero, +0 toward it.
// (A pseudo-denormal is no subnormal here: its step 2^(e - 64) does not
// underflow.)
template <class T>
inline T step_magnitude(const platform::detail::fields& f, bool away) {
  magnitude_key k = key_of(f);
  const bool negative = platform::detail::sign_bit(f);
  if ((platform::detail::is_subnormal_encoding(f) || (k == min_key && !away)) &&
      platform::flushes_subnormals())
    k = away ? min_key : 0;
  else
    k = away ? k.next() : k.prior();
  if (k == 0) return T(0);
  return from_key(k, negative);
}

// The common case of nextafter: v normal with 2 <= exponent field <=
// 0x7FFD, so that a step stays among the normal values.  The significand
// below the integer bit steps by +-1; a carry or borrow out of it moves
// the exponent field by the same amount and leaves the fraction at 0 or
// all ones.  v itself when stay is set.  No branch depends on the values.
inline bool steps_among_normals(const platform::detail::fields& f) {
  return platform::detail::biased_exponent(f) - 2u < 0x7FFCu && platform::detail::integer_bit(f);
}
inline long double step_among_normals(const platform::detail::fields& f, bool away, bool stay) {
  constexpr std::uint64_t top = std::uint64_t{1} << 63;
  std::uint64_t d = away ? 1 : ~std::uint64_t{0};  // +1 or -1
  std::uint64_t t = (f.sig & ~top) + d;
  std::uint64_t carry = t >> 63;  // t is 2^63 or all ones
  std::uint64_t keep = 0 - static_cast<std::uint64_t>(stay);  // a mask, not a branch
  std::uint64_t sig = (f.sig & keep) | ((t | top) & ~keep);
  std::uint64_t se = f.se + (d & (0 - carry) & ~keep);
  return platform::detail::join(sig, static_cast<std::uint16_t>(se));
}

// A direction whose order against a normal value its encoding gives by
// integer comparison: zero, subnormal, normal or infinite.  Not NaNs, nor
// the encodings the processor rejects (unordered), nor the pseudo-denormals,
// which equal the normal value with the same significand.
inline bool is_plainly_ordered(const platform::detail::fields& f) {
  const unsigned be = platform::detail::biased_exponent(f);
  if (be == 0) return !platform::detail::integer_bit(f);
  if (be == 0x7FFFu) return f.sig == (std::uint64_t{1} << 63);
  return platform::detail::integer_bit(f);
}
// x < y and x == y for x and y plainly ordered, x normal, from their
// encodings: the order of the magnitudes (exponent field, then
// significand) for a clear sign bit and the reverse for a set one, which
// is the signed order of the fields with every bit flipped where the sign
// is set.  -0 and +0 would differ, but x is never zero here.
struct encoding_order {
  bool less, equal;
};
inline encoding_order compare_encodings(const platform::detail::fields& x,
                                        const platform::detail::fields& y) {
  const std::uint64_t mx = 0 - static_cast<std::uint64_t>(platform::detail::sign_bit(x));
  const std::uint64_t my = 0 - static_cast<std::uint64_t>(platform::detail::sign_bit(y));
  const auto hx = static_cast<std::int64_t>(platform::detail::biased_exponent(x) ^ mx);
  const auto hy = static_cast<std::int64_t>(platform::detail::biased_exponent(y) ^ my);
  const std::uint64_t lx = x.sig ^ mx, ly = y.sig ^ my;
  // Bitwise, not short-circuit: the signs and magnitudes are not
  // predictable.
  const bool same_high = hx == hy;
  return {static_cast<bool>((hx < hy) | (same_high & (lx < ly))),
          static_cast<bool>(same_high & (lx == ly))};
}

// Both steps are inlined into float_next and float_prior.  Infinities,
// NaNs and the encodings the processor rejects (which it classifies as
// NaNs) fail the finite test.
template <class T, class Policy>
KEPRA_MATH_ALWAYS_INLINE T float_next_imp(const T& val, const Policy& pol) {
  static const char* const function = "float_next<%1%>(%1%)";
  min_shift_initializer<T>::force_instantiate();
  platform::detail::fields f = platform::detail::split(val);
  if (!platform::detail::is_finite_encoding(f)) {
    if (val < 0) return -tools::max_value<T>();  // up from -infinity
    return policies::raise_domain_error(function, "Argument must be finite, but got %1%", val,
                                        pol);
  }
  magnitude_key k = key_of(f);
  if (k == 0) return get_smallest_value<T>();
  bool away = !platform::detail::sign_bit(f);
  if (away && k == max_key) return policies::raise_overflow_error<T>(function, nullptr, pol);
  return step_magnitude<T>(f, away);
}

template <class T, class Policy>
KEPRA_MATH_ALWAYS_INLINE T float_prior_imp(const T& val, const Policy& pol) {
  static const char* const function = "float_prior<%1%>(%1%)";
  min_shift_initializer<T>::force_instantiate();
  platform::detail::fields f = platform::detail::split(val);
  if (!platform::detail::is_finite_encoding(f)) {
    if (val > 0) return tools::max_value<T>();  // down from +infinity
    return policies::raise_domain_error(function, "Argument must be finite, but got %1%", val,
                                        pol);
  }
  magnitude_key k = key_of(f);
  if (k == 0) return -get_smallest_value<T>();
  bool away = platform::detail::sign_bit(f);
  if (away && k == max_key) return -policies::raise_overflow_error<T>(function, nullptr, pol);
  return step_magnitude<T>(f, away);
}

}  // namespace detail

template <class T, class Policy>
inline T float_next(const T& val, const Policy& pol) {
  return detail::float_next_imp(detail::normalize_value(val), pol);
}

template <class T, class Policy>
inline T float_prior(const T& val, const Policy& pol) {
  return detail::float_prior_imp(detail::normalize_value(val), pol);
}

// x itself when x == y, so (-0, +0) gives -0.  A NaN x fails the first two
// tests and is reported by float_prior.  The neighbour never passes y: only
// while subnormals are flushed can y lie strictly between x and it, and then y is
// the first value after x.
template <class T, class Policy>
inline T nextafter(const T& val, const T& direction, const Policy& pol) {
  static const char* const function = "nextafter<%1%>(%1%, %1%)";
  // The common case first, without a branch on the direction and without
  // loading either value: x normal and stepping among the normal values,
  // the direction ordered against it by its encoding (no NaN then).
  platform::detail::fields f = platform::detail::split(val);
  const platform::detail::fields g = platform::detail::split(direction);
  if (KEPRA_MATH_LIKELY(detail::steps_among_normals(f) && detail::is_plainly_ordered(g))) {
    const detail::encoding_order o = detail::compare_encodings(f, g);
    return detail::step_among_normals(f, o.less != platform::detail::sign_bit(f), o.equal);
  }
  if ((kepra::math::isnan)(direction))
    return policies::raise_domain_error(function, "Direction must be a number, but got %1%",
                                        direction, pol);
  // x normal with a direction that needs the processor's comparison.
  if (detail::steps_among_normals(f))
    return detail::step_among_normals(f, (val < direction) != platform::detail::sign_bit(f),
                                      val == direction);
  if (val < direction) {
    const T r = kepra::math::float_next(val, pol);
    return std::isless(direction, r) ? direction : r;
  }
  if (val == direction) return val;
  const T r = kepra::math::float_prior(val, pol);
  return std::isgreater(direction, r) ? direction : r;
}

}  // namespace math
}  // namespace kepra

#endif
