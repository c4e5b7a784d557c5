// SPDX-License-Identifier: MIT
// log Gamma(z) for root_epsilon <= z < 15, the variant fitted for a 64-bit
// significand.
//
// Arguments are first brought into [1, 3): down from [3, 15) by
// log Gamma(z) = log(z - 1) + log Gamma(z - 1), up from (0, 1) by
// log Gamma(z) = log Gamma(z + 1) - log z.  On each of the three intervals
//
//   log Gamma(z) = r * (Y + R(x))
//
// where the prefix r vanishes where log Gamma does (at 2 on [2, 3), at 1
// and 2 below), so the zeros come out exact and the result keeps its
// relative accuracy next to them; R is a rational function of the distance
// x to the nearest zero and Y a float offset chosen so that R stays small.
//
//   interval       x        r                 P / Q degrees
//   2 < z < 3      z - 2    (z - 2)(z + 1)    6 / 7
//   1 < z <= 1.5   z - 1    (z - 1)(z - 2)    6 / 6
//   1.5 < z < 2    2 - z    (z - 1)(z - 2)    5 / 6
//
// z - 1 and z - 2 come from the caller as z + (-1) and z + (-2); both are
// exact wherever they are used as the variable of a rational form.  arg is
// z's copy for the platform (platform::arg_copy).
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_DETAIL_LGAMMA_SMALL_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_DETAIL_LGAMMA_SMALL_HPP

#include <type_traits>

#include "kepra/math/tools/big_constant.hpp"
#include "kepra/math/tools/config.hpp"
#include "kepra/math/tools/platform.hpp"
#include "kepra/math/tools/rational.hpp"

namespace kepra {
namespace math {
namespace detail {

// From [3, 15) down into [2, 3): z - 1, z - 2, ... are formed and staged
// first, and their logarithms then summed into result in the same order, so
// that no call waits on the store of its argument.  There are at most 12 of
// them at 64-bit precision (z < 15), and each step falls by more than
// 1 - 2^-20 in any precision and rounding mode, so 13 slots hold them all;
// the outer loop only keeps the steps going should they not.  Nothing here
// touches errno: one save serves every call, and made before the first step
// it has nothing to store around its own call.
template <class T>
KEPRA_MATH_ALWAYS_INLINE void lgamma_step_down(T& z, T& result,
                                                    const platform::errno_slot& slot) {
  platform::errno_preserver keep(slot);
  constexpr int slots = 13;
  platform::staged steps[slots];
  do {
    int n = 0;
    do {
      z -= 1;
      steps[n++].set(z);
    } while (z >= 3 && n < slots);
    for (int k = 0; k < n; ++k) result = platform::log_unguarded(steps[k]) + result;
  } while (z >= 3);
}

// 2 < z < 3: r = (z - 2)(z + 1), x = z - 2.
template <class T>
KEPRA_MATH_ALWAYS_INLINE T lgamma_2_to_3(T z, T zm2) {
  // A fit on (2, 3): Y + P(x)/Q(x), x = z - 2 in (0, 1], degrees 6/7,
  // approximates log Gamma(z) / ((z - 2)(z + 1)) with relative error below
  // 2**-66.9 (measured with MPFR on a dense grid of x and its ends, the end
  // at 0 taken as 2^-64).
  static const float Y = 0.158963680267333984375f;
  static const long double P[] = {
      KEPRA_MATH_BIG_CONSTANT(-0.180355685678449379109e-1),
      KEPRA_MATH_BIG_CONSTANT(0.25126649619989678683e-1),
      KEPRA_MATH_BIG_CONSTANT(0.494103151567532234274e-1),
      KEPRA_MATH_BIG_CONSTANT(0.172491608709613993966e-1),
      KEPRA_MATH_BIG_CONSTANT(-0.259453563205438108893e-3),
      KEPRA_MATH_BIG_CONSTANT(-0.541009869215204396339e-3),
      KEPRA_MATH_BIG_CONSTANT(-0.324588649825948492091e-4),
  };
  static const long double Q[] = {
      KEPRA_MATH_BIG_CONSTANT(0.1e1),
      KEPRA_MATH_BIG_CONSTANT(0.196202987197795200688e1),
      KEPRA_MATH_BIG_CONSTANT(0.148019669424231326694e1),
      KEPRA_MATH_BIG_CONSTANT(0.541391432071720958364e0),
      KEPRA_MATH_BIG_CONSTANT(0.988504251128010129477e-1),
      KEPRA_MATH_BIG_CONSTANT(0.82130967464889339326e-2),
      KEPRA_MATH_BIG_CONSTANT(0.224936291922115757597e-3),
      KEPRA_MATH_BIG_CONSTANT(-0.223352763208617092964e-6),
  };

  T r = zm2 * (z + 1);
  T R = tools::evaluate_polynomial(P, zm2) / tools::evaluate_polynomial(Q, zm2);
  return r * Y + R * r;
}

// 1 < z <= 1.5: r = (z - 1)(z - 2), x = z - 1.
template <class T>
KEPRA_MATH_ALWAYS_INLINE T lgamma_1_to_1_5(T zm1, T zm2) {
  // A fit on (1, 1.5]: Y + P(x)/Q(x), x = z - 1 in (0, 0.5], degrees 6/6,
  // approximates log Gamma(z) / ((z - 1)(z - 2)) with relative error below
  // 2**-66.7 (measured with MPFR on a dense grid of x and its ends, the end
  // at 0 taken as 2^-64).
  static const float Y = 0.52815341949462890625f;
  static const long double P[] = {
      KEPRA_MATH_BIG_CONSTANT(0.490622454069039543534e-1),
      KEPRA_MATH_BIG_CONSTANT(-0.969117530159521214579e-1),
      KEPRA_MATH_BIG_CONSTANT(-0.414983358359495381969e0),
      KEPRA_MATH_BIG_CONSTANT(-0.406567124211938417342e0),
      KEPRA_MATH_BIG_CONSTANT(-0.158413586390692192217e0),
      KEPRA_MATH_BIG_CONSTANT(-0.240149820648571559892e-1),
      KEPRA_MATH_BIG_CONSTANT(-0.100346687696279557415e-2),
  };
  static const long double Q[] = {
      KEPRA_MATH_BIG_CONSTANT(0.1e1),
      KEPRA_MATH_BIG_CONSTANT(0.302349829846463038743e1),
      KEPRA_MATH_BIG_CONSTANT(0.348739585360723852576e1),
      KEPRA_MATH_BIG_CONSTANT(0.191415588274426679201e1),
      KEPRA_MATH_BIG_CONSTANT(0.507137738614363510846e0),
      KEPRA_MATH_BIG_CONSTANT(0.577039722690451849648e-1),
      KEPRA_MATH_BIG_CONSTANT(0.195768102601107189171e-2),
  };

  T R = tools::evaluate_polynomial(P, zm1) / tools::evaluate_polynomial(Q, zm1);
  T r = zm1 * zm2;
  return r * Y + R * r;
}

// 1.5 < z < 2: r = (z - 1)(z - 2), x = 2 - z, formed by negating z - 2.
template <class T>
KEPRA_MATH_ALWAYS_INLINE T lgamma_1_5_to_2(T zm1, T zm2) {
  // A fit on (1.5, 2): Y + P(x)/Q(x), x = 2 - z in (0, 0.5), degrees 5/6,
  // approximates log Gamma(z) / ((z - 1)(z - 2)) with relative error below
  // 2**-66.9 (measured with MPFR on a dense grid of x and its ends, the end
  // at 0 taken as 2^-64).
  static const float Y = 0.452017307281494140625f;
  static const long double P[] = {
      KEPRA_MATH_BIG_CONSTANT(-0.292329721830270012337e-1),
      KEPRA_MATH_BIG_CONSTANT(0.144216267757192309184e0),
      KEPRA_MATH_BIG_CONSTANT(-0.142440390738631274135e0),
      KEPRA_MATH_BIG_CONSTANT(0.542809694055053558157e-1),
      KEPRA_MATH_BIG_CONSTANT(-0.850535976868336437746e-2),
      KEPRA_MATH_BIG_CONSTANT(0.431171342679297331241e-3),
  };
  static const long double Q[] = {
      KEPRA_MATH_BIG_CONSTANT(0.1e1),
      KEPRA_MATH_BIG_CONSTANT(-0.150169356054485044494e1),
      KEPRA_MATH_BIG_CONSTANT(0.846973248876495016101e0),
      KEPRA_MATH_BIG_CONSTANT(-0.220095151814995745555e0),
      KEPRA_MATH_BIG_CONSTANT(0.25582797155975869989e-1),
      KEPRA_MATH_BIG_CONSTANT(-0.100666795539143372762e-2),
      KEPRA_MATH_BIG_CONSTANT(-0.827193521891290553639e-6),
  };

  T r = zm1 * zm2;
  // Opaque, so that o * -zm2 in the polynomial is not rewritten as
  // -(o * zm2), which rounds the other way in a directed mode.
  const T x = platform::at_run_time(-zm2);
  T R = tools::evaluate_polynomial(P, x) / tools::evaluate_polynomial(Q, x);
  return r * Y + R * r;
}

template <class T, class Policy, class Lanczos>
T lgamma_small_imp(T z, T zm1, T zm2, const platform::arg_copy& arg,
                   const platform::errno_slot& slot, const std::integral_constant<int, 64>&,
                   const Policy& /*pol*/, const Lanczos& /*l*/) {
  T result = 0;
  // log Gamma(1) = log Gamma(2) = 0 exactly.
  if ((zm1 == 0) || (zm2 == 0)) return 0;

  if (z > 2) {
    if (z >= 3) {
      lgamma_step_down(z, result, slot);
      zm2 = z - 2;
    }
    return lgamma_2_to_3(z, zm2) + result;
  }
  // Below 1, step up: the new z - 1 is the old z exactly, the new z - 2
  // the old z - 1.  The stepped z only chooses the interval: compared as
  // it is formed, it is not stored and loaded again at once.
  bool lower;
  if (z < 1) {
    {
      // z is still the argument: the platform gets its bytes as they
      // came, without a store just before its load.
      platform::errno_preserver keep(slot);
      result = result - platform::log_unguarded(arg);
    }
    lower = z + 1 <= 1.5;
    zm2 = zm1;
    zm1 = z;
  } else {
    lower = z <= 1.5;
  }
  if (lower) return lgamma_1_to_1_5(zm1, zm2) + result;
  return lgamma_1_5_to_2(zm1, zm2) + result;
}

}  // namespace detail
}  // namespace math
}  // namespace kepra

#endif
