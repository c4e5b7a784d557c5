// SPDX-License-Identifier: MIT
// cbrt(z), the real cube root.
//
// Method: split |z| = m 2^e with 0.5 <= m < 1; a polynomial P(m) guesses
// m^(1/3) to about 1.2e-6; the guess is scaled by 2^q, q = e/3 (truncated),
// and by 2^(r/3), r = e mod 3; Halley's iteration for g^3 = z then refines it
// until a step changes g by at most 2^-23 relative.  Each Halley step triples
// the number of correct bits, so the step that meets that bound has already
// taken g to the full 64-bit precision.  No further pass is made: the
// rounding errors of that last step stay in the result, which lies up to
// about 3.4 ulp from the root; exact cubes such as 1 and 8 miss it too.
//
// Two forms of the same step: the multiplicative one forms g^3 + 2z, which
// overflows near the top of the range; from z = 2^16380 up the division
// form, which never forms g^3, takes over with room to spare.
//
// A subnormal z is first scaled by 2^192 and the root by 2^-64 after (both
// exact).  Without it g^3 would itself be subnormal, round back to z, and
// stop the iteration on the first step with only the guess.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_CBRT_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_CBRT_HPP

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "kepra/math/policies/error_handling.hpp"
#include "kepra/math/policies/policy.hpp"
#include "kepra/math/special_functions/fpclassify.hpp"
#include "kepra/math/tools/config.hpp"
#include "kepra/math/tools/platform.hpp"
#include "kepra/math/tools/rational.hpp"

namespace kepra {
namespace math {
namespace detail {

// frexp on the rare path, out of line: inline, it would keep z in memory
// (frexp reads its bits) on the common path too.
template <class T>
KEPRA_MATH_NOINLINE T cbrt_frexp(T z, int* e) {
  return platform::frexp(z, e);
}

// The starting guess for |z| = m 2^e, 0.5 <= m < 1: P(m) 2^q 2^(r/3), with
// q = e/3 (truncated) and r = e mod 3.  arg is a copy of z's bits; *exponent
// receives e.
template <class T>
KEPRA_MATH_ALWAYS_INLINE T cbrt_guess(T z, const platform::arg_copy& arg, bool subnormal,
                                           int* exponent) {
  // The starting guess: P(m) ~ m^(1/3) on [0.5, 1), degree 5, doubles held
  // as long double, with relative error below 2**-19.6 (measured with MPFR
  // on a dense grid of m and its ends).  That is enough: a Halley step takes
  // a relative error e to about (2/3) e^3, so from every guess the iteration
  // meets its test |1 - f| <= 2^-23 within two steps, and the step that
  // meets it leaves at most (2/3) 2^-69, below that step's own rounding.
  static const T P[] = {
      0.37568269008611815, 1.3304968705558025,  -1.4897101632445036,
      1.2875573098219835,  -0.6398703759826468, 0.13584489959258636,
  };
  // 2^(k/3) for k = -2..2, each the double nearest to it (derived again by
  // the table test).  Their error, below 2^-53, leaves the scaled guess
  // within 2**-19.6 as P is.
  static const T correction[] = {
      0.6299605249474366, 0.7937005259840998, 1.0, 1.2599210498948732, 1.5874010519681996,
  };

  int e;
  T g;
  if (subnormal || !arg.normal_with_exponent_in(1, 0x7ffe) || !platform::full_precision()) {
    // Also the pseudo-denormals, which the processor takes as normal, and
    // a reduced precision, in which the product below would round.
    g = cbrt_frexp(z, &e);
  } else {
    // frexp from the bits of a normal z: m = sig 2^-64, formed as
    // (sig - 2^64) 2^-64 + 1 from the significand as a signed integer.
    // Each step is exact, and no value is rebuilt from its fields.
    e = static_cast<int>(arg.biased_exponent()) - 0x3ffe;
    const auto below = static_cast<std::int64_t>(arg.significand());  // sig - 2^64
    g = static_cast<T>(below) * T(0x1p-64L) + 1;
  }
  g = tools::evaluate_polynomial(P, g);

  // 2^q as a shifted integer while it fits 64 bits; exact either way.
  const int q = e / 3;
  if (std::abs(q) >= 64) {
    // g 2^q is normal (the root of a normal value), so the scaling is
    // exact.
    g = platform::scale_exact(g, q);
  } else if (q > 0) {
    g *= static_cast<T>(1ULL << q);
  } else {
    g /= static_cast<T>(1ULL << -q);
  }
  const int r = e % 3;
  *exponent = e;
  return g * correction[r + 2];
}

// In the default state Halley's iteration meets its test within a few
// steps.  In a reduced x87 precision it may never (at 24 bits |1 - f| need
// not fall to 2^-23), so the step count is capped: the result is then as
// good as that precision allows.
constexpr int cbrt_max_steps = 10;

// Halley's step for g^3 = z, multiplicative: g (g^3 + 2z) / (2g^3 + z).
template <class T>
KEPRA_MATH_ALWAYS_INLINE T cbrt_halley(T g, T z, T eps) {
  T f;
  int steps = 0;
  do {
    T g3 = g * (g * g);
    f = ((g3 + z) + z) / (z + (g3 + g3));
    g *= f;
  } while (std::fabs(1 - f) > eps && ++steps < cbrt_max_steps);
  return g;
}

// The same step as a correction that never forms g^3, for z >= 2^16380,
// where g^3 + 2z would overflow.
template <class T>
KEPRA_MATH_ALWAYS_INLINE T cbrt_halley_divided(T g, T z, T eps) {
  T d;
  int steps = 0;
  do {
    T s = g * g;
    d = (s - z / g) / ((g + g) + z / s);
    g -= d;
  } while (std::fabs(d) > g * eps && ++steps < cbrt_max_steps);
  return g;
}

// arg is a copy of z's bits.
template <class T, class Policy>
T cbrt_imp(T z, const platform::arg_copy& arg, const Policy& pol) {
  if ((kepra::math::isinf)(z)) return z;
  if (z == 0) return z;
  if (!(kepra::math::isfinite)(z))
    return policies::raise_domain_error("kepra::math::cbrt<%1%>(%1%)",
                                        "Argument to function must be finite but got %1%.", z, pol);

  // z is finite and not zero here, so z < 0 is its sign bit: read from the
  // bits, with |z| by fabs, there is no branch on a random sign.
  const int sign = arg.sign_bit_set() ? -1 : 1;
  z = std::fabs(z);
  const bool subnormal = !(kepra::math::isnormal)(z);
  if (subnormal) z *= 0x1p192L;

  int e;
  T g = cbrt_guess(z, arg, subnormal, &e);
  const T eps = policies::get_epsilon<T, policies::with_digits2_t<Policy, 24>>();
  if (e >= std::numeric_limits<T>::max_exponent - 3)  // z >= 2^16380
    g = cbrt_halley_divided(g, z, eps);
  else
    g = cbrt_halley(g, z, eps);

  if (subnormal) g *= 0x1p-64L;
  return static_cast<T>(sign) * g;
}

}  // namespace detail

// Returned unchecked: the root is never infinite or subnormal.
template <class T, class Policy>
inline T cbrt(const T& z, const Policy& pol) {
  return detail::cbrt_imp(z, platform::arg_copy(z), pol);
}

}  // namespace math
}  // namespace kepra

#endif
