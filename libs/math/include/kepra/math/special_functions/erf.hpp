// SPDX-License-Identifier: MIT
// erf(z) = 2/sqrt(pi) * integral from 0 to z of e^(-t^2) dt, and
// erfc(z) = 1 - erf(z), for a 64-bit significand.
//
// Method, for z >= 0 (negative z by erf(-z) = -erf(z), erfc(-z) = 2 - erfc(z)):
//   0 < z < 1e-10     erf(z)  = z * 1.125 + z * c, with c = 2/sqrt(pi) - 1.125
//   1e-10 <= z < 0.5  erf(z)  = z * (Y + P(z^2) / Q(z^2))
//   0.5 <= z < L      erfc(z) = (Y + P(t) / Q(t)) * e^(-z^2) / z, four
//                     intervals with t = z - 0.5, z - 1.5, z - 3.5 and 1/z
//   z >= L            erfc(z) = 0
// erf is approximated below 0.5 and erfc above; the function the caller did
// not ask for is 1 minus the other.  L = 110 for erfc, where e^(-z^2) has long
// underflowed; L = 6.4 for erf, which is taken as 1 from there on, although
// 1 - erfc(z) stays below 1 up to about 6.53 (1 is 2.6 ulps off at 6.4).
// Each Y is an offset exact in single precision; P/Q is fitted to the small
// remainder, so the rational's error stays in the last bits.  The thresholds
// are single precision constants (1e-10 a double one), widened for the
// comparisons.
//
// The accuracy above 0.5 rests on e^(-z^2): z^2 rounded to s loses up to half
// an ulp, which the exponential would multiply by z^2; the lost part is
// recovered exactly from a 32-bit split of z and applied as a second
// exponential.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_ERF_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_ERF_HPP

#include <cstdint>
#include <type_traits>

#include "kepra/math/policies/error_handling.hpp"
#include "kepra/math/policies/policy.hpp"
#include "kepra/math/special_functions/fpclassify.hpp"
#include "kepra/math/tools/big_constant.hpp"
#include "kepra/math/tools/config.hpp"
#include "kepra/math/tools/platform.hpp"
#include "kepra/math/tools/rational.hpp"

namespace kepra {
namespace math {

template <class Policy>
long double erf(const long double& z, const Policy& pol);
template <class Policy>
long double erfc(const long double& z, const Policy& pol);

namespace detail {

// The leading 32 bits of z by frexp, ldexp and floor, for a reduced x87
// precision; out of line, as it keeps z in memory.
__attribute__((noinline)) inline long double split_reduced_precision(long double z) {
  int e;
  long double m = platform::frexp(z, &e);
  return platform::ldexp(platform::floor(platform::ldexp(m, 32)), e - 32);
}

// erfc(z) when complement is set, else erf(z); the result is not checked.
// bits is a copy of z's encoding, of which the split below takes the
// leading half; slot is where errno lives, asked for on the way in.
template <class Policy>
long double erf_imp(long double z, bool complement, const platform::arg_copy& bits,
                    const platform::errno_slot& slot, const Policy&,
                    const std::integral_constant<int, 64>&) {
  // 2/sqrt(pi) - 1.125
  static const long double c = KEPRA_MATH_BIG_CONSTANT(0.003379167095512573896158903121545171688);

  // [1e-10, 0.5): erf(z)/z - Y in t = z^2.
  static const long double P1[] = {
      KEPRA_MATH_BIG_CONSTANT(0.0834305892146531988966),
      KEPRA_MATH_BIG_CONSTANT(-0.338097283075565413695),
      KEPRA_MATH_BIG_CONSTANT(-0.0509602734406067204596),
      KEPRA_MATH_BIG_CONSTANT(-0.00904906346158537794396),
      KEPRA_MATH_BIG_CONSTANT(-0.000489468651464798669181),
      KEPRA_MATH_BIG_CONSTANT(-0.200305626366151877759e-4),
  };
  static const long double Q1[] = {
      KEPRA_MATH_BIG_CONSTANT(1.0),
      KEPRA_MATH_BIG_CONSTANT(0.455817300515875172439),
      KEPRA_MATH_BIG_CONSTANT(0.0916537354356241792007),
      KEPRA_MATH_BIG_CONSTANT(0.0102722652675910031202),
      KEPRA_MATH_BIG_CONSTANT(0.000650511752687851548735),
      KEPRA_MATH_BIG_CONSTANT(0.189532519105655496778e-4),
  };

  // [0.5, 1.5): erfc(z) * z * e^(z^2) - Y in t = z - 0.5.
  static const long double P2[] = {
      KEPRA_MATH_BIG_CONSTANT(-0.0980905922162812031672),
      KEPRA_MATH_BIG_CONSTANT(0.159989089922969141329),
      KEPRA_MATH_BIG_CONSTANT(0.222359821619935712378),
      KEPRA_MATH_BIG_CONSTANT(0.127303921703577362312),
      KEPRA_MATH_BIG_CONSTANT(0.0384057530342762400273),
      KEPRA_MATH_BIG_CONSTANT(0.00628431160851156719325),
      KEPRA_MATH_BIG_CONSTANT(0.000441266654514391746428),
      KEPRA_MATH_BIG_CONSTANT(0.266689068336295642561e-7),
  };
  static const long double Q2[] = {
      KEPRA_MATH_BIG_CONSTANT(1.0),
      KEPRA_MATH_BIG_CONSTANT(2.03237474985469469291),
      KEPRA_MATH_BIG_CONSTANT(1.78355454954969405222),
      KEPRA_MATH_BIG_CONSTANT(0.867940326293760578231),
      KEPRA_MATH_BIG_CONSTANT(0.248025606990021698392),
      KEPRA_MATH_BIG_CONSTANT(0.0396649631833002269861),
      KEPRA_MATH_BIG_CONSTANT(0.00279220237309449026796),
  };

  // [1.5, 2.5): the same in t = z - 1.5.
  static const long double P3[] = {
      KEPRA_MATH_BIG_CONSTANT(-0.024350047620769840217),
      KEPRA_MATH_BIG_CONSTANT(0.0343522687935671451309),
      KEPRA_MATH_BIG_CONSTANT(0.0505420824305544949541),
      KEPRA_MATH_BIG_CONSTANT(0.0257479325917757388209),
      KEPRA_MATH_BIG_CONSTANT(0.00669349844190354356118),
      KEPRA_MATH_BIG_CONSTANT(0.00090807914416099524444),
      KEPRA_MATH_BIG_CONSTANT(0.515917266698050027934e-4),
  };
  static const long double Q3[] = {
      KEPRA_MATH_BIG_CONSTANT(1.0),
      KEPRA_MATH_BIG_CONSTANT(1.71657861671930336344),
      KEPRA_MATH_BIG_CONSTANT(1.26409634824280366218),
      KEPRA_MATH_BIG_CONSTANT(0.512371437838969015941),
      KEPRA_MATH_BIG_CONSTANT(0.120902623051120950935),
      KEPRA_MATH_BIG_CONSTANT(0.0158027197831887485261),
      KEPRA_MATH_BIG_CONSTANT(0.000897871370778031611439),
  };

  // [2.5, 4.5): the same in t = z - 3.5.
  static const long double P4[] = {
      KEPRA_MATH_BIG_CONSTANT(0.0029527671653097284033),
      KEPRA_MATH_BIG_CONSTANT(0.0141853245895495604051),
      KEPRA_MATH_BIG_CONSTANT(0.0104959584626432293901),
      KEPRA_MATH_BIG_CONSTANT(0.00343963795976100077626),
      KEPRA_MATH_BIG_CONSTANT(0.00059065441194877637899),
      KEPRA_MATH_BIG_CONSTANT(0.523435380636174008685e-4),
      KEPRA_MATH_BIG_CONSTANT(0.189896043050331257262e-5),
  };
  static const long double Q4[] = {
      KEPRA_MATH_BIG_CONSTANT(1.0),
      KEPRA_MATH_BIG_CONSTANT(1.19352160185285642574),
      KEPRA_MATH_BIG_CONSTANT(0.603256964363454392857),
      KEPRA_MATH_BIG_CONSTANT(0.165411142458540585835),
      KEPRA_MATH_BIG_CONSTANT(0.0259729870946203166468),
      KEPRA_MATH_BIG_CONSTANT(0.00221657568292893699158),
      KEPRA_MATH_BIG_CONSTANT(0.804149464190309799804e-4),
  };

  // [4.5, L): the same in t = 1/z.
  static const long double P5[] = {
      KEPRA_MATH_BIG_CONSTANT(0.00593438793008050214106),
      KEPRA_MATH_BIG_CONSTANT(0.0280666231009089713937),
      KEPRA_MATH_BIG_CONSTANT(-0.141597835204583050043),
      KEPRA_MATH_BIG_CONSTANT(-0.978088201154300548842),
      KEPRA_MATH_BIG_CONSTANT(-5.47351527796012049443),
      KEPRA_MATH_BIG_CONSTANT(-13.8677304660245326627),
      KEPRA_MATH_BIG_CONSTANT(-27.1274948720539821722),
      KEPRA_MATH_BIG_CONSTANT(-29.2545152747009461519),
      KEPRA_MATH_BIG_CONSTANT(-16.8865774499799676937),
  };
  static const long double Q5[] = {
      KEPRA_MATH_BIG_CONSTANT(1.0),
      KEPRA_MATH_BIG_CONSTANT(4.72948911186645394541),
      KEPRA_MATH_BIG_CONSTANT(23.6750543147695749212),
      KEPRA_MATH_BIG_CONSTANT(60.0021517335693186785),
      KEPRA_MATH_BIG_CONSTANT(131.766251645149522868),
      KEPRA_MATH_BIG_CONSTANT(178.167924971283482513),
      KEPRA_MATH_BIG_CONSTANT(182.499390505915222699),
      KEPRA_MATH_BIG_CONSTANT(104.365251479578577989),
      KEPRA_MATH_BIG_CONSTANT(30.8365511891224291717),
  };

  constexpr float Y1 = 1.044948577880859375f;
  constexpr float Y2 = 0.405935764312744140625f;
  constexpr float Y3 = 0.50672817230224609375f;
  constexpr float Y4 = 0.5405750274658203125f;
  constexpr float Y5 = 0.55825519561767578125f;

  // Special cases.  A NaN would fail every comparison below and come out as
  // 1 or 0; it is returned quiet instead, without a report.  Negative z is
  // reflected; those results are final.  Zero of either sign is not negative,
  // so erf(-0) is +0.
  if (kepra::math::isnan(z)) return z + z;
  // The reflection is applied after the evaluation at -z, not by calling
  // back in with -z, so that -z never has to be stored for a call.
  enum { plain, negated, two_minus, one_plus } reflection = plain;
  if (z < 0) {
    if (!complement) {
      reflection = negated;
    } else if (z < -0.5f) {
      reflection = two_minus;
    } else {
      reflection = one_plus;
      complement = false;
    }
    z = -z;
  }

  long double result;
  if (z < 0.5f) {
    // erf directly; below 1e-10 the series beyond its linear term is lost
    // in rounding.
    if (z == 0) {
      result = 0;
    } else if (z < 1e-10) {
      result = z * 1.125L + z * c;
    } else {
      long double t = z * z;
      result = z * (Y1 + tools::evaluate_polynomial(P1, t) / tools::evaluate_polynomial(Q1, t));
    }
  } else if (z < (complement ? 110.0f : 6.4f)) {
    // erfc, then erf by the final subtraction.
    complement = !complement;
    // e^(-z^2) / z.  h keeps the leading 32 bits of z, so h*h, (h+h)*l and
    // l*l are exact and delta is the part of z^2 that s lost; it enters
    // through its own exponential instead of being amplified by e^(-s).
    // z is normal here and has the encoding of bits but for the sign: h is
    // its top 32 significand bits, taken as an integer and scaled back by
    // 2^(e - 31), both exact, without rebuilding a value from its fields.
    // Under a reduced precision, where that product would round, h comes
    // from frexp, ldexp and floor as before.
    long double h;
    if (platform::full_precision()) {
      const int e = static_cast<int>(bits.biased_exponent()) - 0x3fff;
      const auto top = static_cast<std::int64_t>(bits.significand() >> 32);
      h = static_cast<long double>(top) * platform::detail::power_of_two(e - 31);
    } else {
      h = split_reduced_precision(z);
    }
    long double l = z - h;
    long double s = z * z;
    long double delta = ((h * h - s) + (h + h) * l) + l * l;
    // The exponentials' arguments are staged before the rational is
    // evaluated, which leaves their stores time to retire before the calls.
    const platform::staged minus_s(-s);
    const platform::staged minus_delta(-delta);
    long double r;
    if (z < 1.5f) {
      long double t = z - 0.5L;
      r = Y2 + tools::evaluate_polynomial(P2, t) / tools::evaluate_polynomial(Q2, t);
    } else if (z < 2.5f) {
      long double t = z - 1.5L;
      r = Y3 + tools::evaluate_polynomial(P3, t) / tools::evaluate_polynomial(Q3, t);
    } else if (z < 4.5f) {
      long double t = z - 3.5L;
      r = Y4 + tools::evaluate_polynomial(P4, t) / tools::evaluate_polynomial(Q4, t);
    } else {
      long double t = 1 / z;
      r = Y5 + tools::evaluate_polynomial(P5, t) / tools::evaluate_polynomial(Q5, t);
    }
    long double exp_s, exp_delta;
    {
      // Nothing between the two calls touches errno: one save serves both.
      platform::errno_preserver keep(slot);
      exp_s = platform::exp_unguarded(minus_s);
      exp_delta = platform::exp_unguarded(minus_delta);
    }
    result = r * ((exp_s * exp_delta) / z);
  } else {
    // erfc(z) is far below the smallest subnormal; erf(z) is within a few
    // ulps of 1.
    complement = !complement;
    result = 0;
  }

  if (complement) result = 1 - result;
  switch (reflection) {
    case negated:
      return -result;
    case two_minus:
      return 2 - result;
    case one_plus:
      return 1 + result;
    case plain:
      break;
  }
  return result;
}

// Evaluates erf once in the tiny range and once in each interval while the
// library is loaded.  The tables are constant data, so no caller's thread
// meets a construction.
template <class T, class Policy, class Tag>
struct erf_initializer {
  struct init {
    init() { do_init(Tag()); }
    static void do_init(const std::integral_constant<int, 64>&) {
      const T args[] = {static_cast<T>(1e-12), 0.25L, 1.25L, 2.25L, 4.25L, 5.25L};
      for (T x : args) {
        KEPRA_MATH_INIT_TRACE("erf", x);
        (void)kepra::math::erf(x, Policy());
      }
    }
    void force_instantiate() const {}
  };
  static const init initializer;
  static void force_instantiate() { initializer.force_instantiate(); }
};

template <class T, class Policy, class Tag>
const typename erf_initializer<T, Policy, Tag>::init erf_initializer<T, Policy, Tag>::initializer;

// The frame shared by erf and erfc: make sure this unit defines the
// initializer, evaluate under the working policy, check the result.
template <class Policy>
inline long double erf_checked(const long double& z, bool complement, const char* function) {
  using working_policy = policies::working_policy_t<Policy>;
  using tag_type = std::integral_constant<int, 64>;
  erf_initializer<long double, working_policy, tag_type>::force_instantiate();
  const platform::errno_slot slot;
  const platform::arg_copy bits(z);
  long double r = erf_imp(z, complement, bits, slot, working_policy(), tag_type());
  return policies::checked_narrowing_cast<long double, working_policy>(r, function);
}

}  // namespace detail

template <class Policy>
inline long double erf(const long double& z, const Policy&) {
  return detail::erf_checked<Policy>(z, false, "kepra::math::erf<%1%>(%1%, %1%)");
}

template <class Policy>
inline long double erfc(const long double& z, const Policy&) {
  return detail::erf_checked<Policy>(z, true, "kepra::math::erfc<%1%>(%1%, %1%)");
}

}  // namespace math
}  // namespace kepra

#endif
