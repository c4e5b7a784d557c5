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
KEPRA_MATH_NOINLINE inline long double split_reduced_precision(long double z) {
  int e;
  long double m = platform::frexp(z, &e);
  return platform::ldexp(platform::floor(platform::ldexp(m, 32)), e - 32);
}

// What the exported function hands down with z for the calling
// convention: errno's location, asked for on the way in, and a copy of z's
// encoding, of which the split of z^2 takes the leading half.
struct erf_entry {
  explicit erf_entry(const long double& z) : bits(z) {}
  platform::errno_slot slot;
  platform::arg_copy bits;
};

// [0, 0.5): erf(z) directly.  Below 1e-10 the series beyond its linear term
// is lost in rounding.
KEPRA_MATH_ALWAYS_INLINE long double erf_below_half(long double z) {
  // 2/sqrt(pi) - 1.125, rounded to the 64-bit significand; the table test
  // derives it again and checks it against the results below 1e-10.
  static const long double c = KEPRA_MATH_BIG_CONSTANT(0.003379167095512573896158903121545171688);

  // A fit on [1e-10, 0.5): Y1 + P1(t)/Q1(t), t = z^2, degrees 5/5,
  // approximates erf(z)/z with relative error below 2**-67.8 (measured with
  // MPFR on a dense grid of t in [1e-20, 0.25] and its ends).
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
  constexpr float Y1 = 1.044948577880859375f;

  if (z == 0) return 0;
  if (z < 1e-10) return z * 1.125L + z * c;
  long double t = z * z;
  return z * (Y1 + tools::evaluate_polynomial(P1, t) / tools::evaluate_polynomial(Q1, t));
}

// erfc(z) * z * e^(z^2) on [0.5, 1.5), as Y + P(t) / Q(t).
KEPRA_MATH_ALWAYS_INLINE long double erfc_ratio_to_1_5(long double z) {
  // A fit on [0.5, 1.5): Y2 + P2(t)/Q2(t), t = z - 0.5 in [0, 1], degrees
  // 7/6, approximates erfc(z) z e^(z^2) with relative error below 2**-63.4
  // (measured with MPFR on a dense grid of t and its ends).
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
  constexpr float Y2 = 0.405935764312744140625f;
  long double t = z - 0.5L;
  return Y2 + tools::evaluate_polynomial(P2, t) / tools::evaluate_polynomial(Q2, t);
}

// The same on [1.5, 2.5).
KEPRA_MATH_ALWAYS_INLINE long double erfc_ratio_to_2_5(long double z) {
  // A fit on [1.5, 2.5): Y3 + P3(t)/Q3(t), t = z - 1.5 in [0, 1], degrees
  // 6/6, approximates erfc(z) z e^(z^2) with relative error below 2**-67.4
  // (measured with MPFR on a dense grid of t and its ends).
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
  constexpr float Y3 = 0.50672817230224609375f;
  long double t = z - 1.5L;
  return Y3 + tools::evaluate_polynomial(P3, t) / tools::evaluate_polynomial(Q3, t);
}

// The same on [2.5, 4.5).
KEPRA_MATH_ALWAYS_INLINE long double erfc_ratio_to_4_5(long double z) {
  // A fit on [2.5, 4.5): Y4 + P4(t)/Q4(t), t = z - 3.5 in [-1, 1], degrees
  // 6/6, approximates erfc(z) z e^(z^2) with relative error below 2**-65.0
  // (measured with MPFR on a dense grid of t and its ends).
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
  constexpr float Y4 = 0.5405750274658203125f;
  long double t = z - 3.5L;
  return Y4 + tools::evaluate_polynomial(P4, t) / tools::evaluate_polynomial(Q4, t);
}

// The same on [4.5, L).
KEPRA_MATH_ALWAYS_INLINE long double erfc_ratio_tail(long double z) {
  // A fit on [4.5, 110): Y5 + P5(t)/Q5(t), t = 1/z in [1/110, 1/4.5],
  // degrees 8/8, approximates erfc(z) z e^(z^2) with relative error below
  // 2**-66.1 (measured with MPFR on a dense grid of t and its ends).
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
  constexpr float Y5 = 0.55825519561767578125f;
  long double t = 1 / z;
  return Y5 + tools::evaluate_polynomial(P5, t) / tools::evaluate_polynomial(Q5, t);
}

// e^(-z^2) for a normal z >= 0.5, as e^(-s) * e^(-delta): s is z^2 rounded,
// delta the part of z^2 that s lost.  h keeps the leading 32 bits of z, so
// h*h, (h+h)*l and l*l are exact; delta enters through its own exponential
// instead of being amplified by e^(-s).  z has the encoding of bits but for
// the sign: h is its top 32 significand bits, taken as an integer and scaled
// back by 2^(e - 31), both exact, without rebuilding a value from its
// fields.  Under a reduced precision, where that product would round, h
// comes from frexp, ldexp and floor.
// Both arguments are staged when the object is made, before the rational is
// evaluated, which leaves their stores time to retire before the calls.
class split_exp_minus_square {
 public:
  KEPRA_MATH_ALWAYS_INLINE split_exp_minus_square(long double z, const platform::arg_copy& bits) {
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
    minus_s_.set(-s);
    minus_delta_.set(-delta);
  }
  // e^(-s) * e^(-delta).  Nothing between the two calls touches errno: one
  // save serves both.
  KEPRA_MATH_ALWAYS_INLINE long double value(const platform::errno_slot& slot) const {
    long double exp_s, exp_delta;
    {
      platform::errno_preserver keep(slot);
      exp_s = platform::exp_unguarded(minus_s_);
      exp_delta = platform::exp_unguarded(minus_delta_);
    }
    return exp_s * exp_delta;
  }

 private:
  platform::staged minus_s_;
  platform::staged minus_delta_;
};

// [0.5, L): erfc(z) = R(z) * e^(-z^2) / z, with R the rational of z's
// interval.
KEPRA_MATH_ALWAYS_INLINE long double erfc_above_half(long double z, const erf_entry& entry) {
  const split_exp_minus_square exp_minus_square(z, entry.bits);
  long double r;
  if (z < 1.5f)
    r = erfc_ratio_to_1_5(z);
  else if (z < 2.5f)
    r = erfc_ratio_to_2_5(z);
  else if (z < 4.5f)
    r = erfc_ratio_to_4_5(z);
  else
    r = erfc_ratio_tail(z);
  return r * (exp_minus_square.value(entry.slot) / z);
}

// The reflections for z < 0.  Each is applied to the value at -z, rather
// than by calling back in with -z, so that -z never has to be stored for a
// call.
enum class erf_reflection { plain, negated, two_minus, one_plus };

KEPRA_MATH_ALWAYS_INLINE long double reflect(long double result, erf_reflection reflection) {
  switch (reflection) {
    case erf_reflection::negated:
      return -result;
    case erf_reflection::two_minus:
      return 2 - result;
    case erf_reflection::one_plus:
      return 1 + result;
    case erf_reflection::plain:
      break;
  }
  return result;
}

// erfc(z) when complement is set, else erf(z); the result is not checked.
template <class Policy>
long double erf_imp(long double z, bool complement, const Policy&,
                    const std::integral_constant<int, 64>&, const erf_entry& entry) {
  // A NaN would fail every comparison below and come out as 1 or 0; it is
  // returned quiet instead, without a report.  Zero of either sign is not
  // negative, so erf(-0) is +0.
  if (kepra::math::isnan(z)) return z + z;
  erf_reflection reflection = erf_reflection::plain;
  if (z < 0) {
    if (!complement) {
      reflection = erf_reflection::negated;
    } else if (z < -0.5f) {
      reflection = erf_reflection::two_minus;
    } else {
      reflection = erf_reflection::one_plus;
      complement = false;
    }
    z = -z;
  }

  // erf is approximated below 0.5, erfc above; the other is 1 minus it.
  long double result;
  if (z < 0.5f) {
    result = erf_below_half(z);
  } else if (z < (complement ? 110.0f : 6.4f)) {
    complement = !complement;
    result = erfc_above_half(z, entry);
  } else {
    // erfc(z) is far below the smallest subnormal; erf(z) is within a few
    // ulps of 1.
    complement = !complement;
    result = 0;
  }
  if (complement) result = 1 - result;
  return reflect(result, reflection);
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
  const erf_entry entry(z);
  long double r = erf_imp(z, complement, working_policy(), tag_type(), entry);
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
