// SPDX-License-Identifier: MIT
// Lanczos approximation of the gamma function fitted for a 64-bit
// significand: 17 terms, g = 12.2252227365970611572265625.
//
//   Gamma(z) ~ lanczos_sum(z) * (z + g - 0.5)^(z - 0.5) / e^(z + g - 0.5)
//            = lanczos_sum_expG_scaled(z) * (z + g - 0.5)^(z - 0.5) / e^(z - 0.5)
//
// The sum is a rational function whose denominator is z(z+1)...(z+15); its
// relative error is below 2e-24 on 0 < z <= 1755, so what limits accuracy
// is the long double evaluation, not the fit.  The near_1 and near_2 forms
// give lanczos_sum(1 + y) / lanczos_sum(1) - 1 (and the same about 2) as a
// partial-fraction sum in which every term is proportional to y, so the
// result keeps its relative accuracy as y goes to 0 where the ratio form
// would subtract two values near 1.
//
// Every table is constant data: the numerators go through make_big_value,
// which is constexpr, so no table has a run-time guard.
#ifndef KEPRA_MATH_SPECIAL_FUNCTIONS_LANCZOS_HPP
#define KEPRA_MATH_SPECIAL_FUNCTIONS_LANCZOS_HPP

#include "kepra/math/tools/big_constant.hpp"
#include "kepra/math/tools/config.hpp"
#include "kepra/math/tools/rational.hpp"

namespace kepra {
namespace math {
namespace lanczos {

// Constructed at load by every unit of the library: it evaluates each sum
// once, so that a caller's first call finds nothing left to set up (with
// the tables constant data, that is cheap).  The object is kept (used) in
// every unit that names it, next to its guard.
template <class Lanczos, class T>
struct lanczos_initializer {
  struct init {
    init() {
      const T one = 1;
      KEPRA_MATH_INIT_TRACE("lanczos", 1);
      Lanczos::lanczos_sum(one);
      KEPRA_MATH_INIT_TRACE("lanczos", 1);
      Lanczos::lanczos_sum_expG_scaled(one);
      KEPRA_MATH_INIT_TRACE("lanczos", 1);
      Lanczos::lanczos_sum_near_1(one);
      KEPRA_MATH_INIT_TRACE("lanczos", 1);
      Lanczos::lanczos_sum_near_2(one);
      Lanczos::g();
    }
    void force_instantiate() const {}
  };
  static const init initializer;
  static void force_instantiate() { initializer.force_instantiate(); }
};

template <class Lanczos, class T>
KEPRA_MATH_KEPT const typename lanczos_initializer<Lanczos, T>::init
    lanczos_initializer<Lanczos, T>::initializer;

struct lanczos17m64 {
  static double g() { return 12.2252227365970611572265625; }  // 410210405 * 2^-25, exact

  template <class T>
  static T lanczos_sum(const T& z) {
    lanczos_initializer<lanczos17m64, long double>::force_instantiate();
    // The fitted numerators, ascending, each a 40-digit decimal rounded once
    // to 64 bits.  Over the denominator below the fit approximates
    // Gamma(z) e^(z + g - 0.5) / (z + g - 0.5)^(z - 0.5) with relative error
    // below 2**-79.2, and with the stored numerators below 2**-65.2 (both
    // measured with MPFR for z from 2^-32 to 2^50 and at +inf).
    static const long double num[17] = {
        KEPRA_MATH_BIG_CONSTANT(553681095419291969.2230556393350368550504),
        KEPRA_MATH_BIG_CONSTANT(731918863887667017.2511276782146694632234),
        KEPRA_MATH_BIG_CONSTANT(453393234285807339.4627124634539085143364),
        KEPRA_MATH_BIG_CONSTANT(174701893724452790.3546219631779712198035),
        KEPRA_MATH_BIG_CONSTANT(46866125995234723.82897281620357050883077),
        KEPRA_MATH_BIG_CONSTANT(9281280675933215.169109622777099699054272),
        KEPRA_MATH_BIG_CONSTANT(1403600894156674.551057997617468721789536),
        KEPRA_MATH_BIG_CONSTANT(165345984157572.7305349809894046783973837),
        KEPRA_MATH_BIG_CONSTANT(15333629842677.31531822808737907246817024),
        KEPRA_MATH_BIG_CONSTANT(1123152927963.956626161137169462874517318),
        KEPRA_MATH_BIG_CONSTANT(64763127437.92329018717775593533620578237),
        KEPRA_MATH_BIG_CONSTANT(2908830362.657527782848828237106640944457),
        KEPRA_MATH_BIG_CONSTANT(99764700.56999856729959383751710026787811),
        KEPRA_MATH_BIG_CONSTANT(2525791.604886139959837791244686290089331),
        KEPRA_MATH_BIG_CONSTANT(44516.94034970167828580039370201346554872),
        KEPRA_MATH_BIG_CONSTANT(488.0063567520005730476791712814838113252),
        KEPRA_MATH_BIG_CONSTANT(2.50662827463100050241576877135758834683),
    };
    // The coefficients of z(z+1)...(z+15): unsigned Stirling numbers of the
    // first kind of order 16, exact; a test expands the product again.
    static const unsigned long long denom[17] = {
      0ULL, 1307674368000ULL, 4339163001600ULL, 6165817614720ULL, 5056995703824ULL,
      2706813345600ULL, 1009672107080ULL, 272803210680ULL, 54631129553ULL, 8207628000ULL,
      928095740ULL, 78558480ULL, 4899622ULL, 218400ULL, 6580ULL, 120ULL, 1ULL,
    };
    return tools::evaluate_rational(num, denom, z);
  }

  // The same rational function times e^-g.  Each numerator is the exact
  // decimal of the lanczos_sum numerator times e^-g, computed at high
  // precision and written to 40 digits, which the compiler rounds to the
  // same 64 bits as the exact product (a test checks every one); rounding
  // the numerator first and then scaling would move the last bits.  As
  // stored, the sum approximates its target times e^-g with relative error
  // below 2**-64.4 (measured as for lanczos_sum).
  template <class T>
  static T lanczos_sum_expG_scaled(const T& z) {
    lanczos_initializer<lanczos17m64, long double>::force_instantiate();
    static const long double num[17] = {
        KEPRA_MATH_BIG_CONSTANT(2715894658327.717377557655133124376674911),
        KEPRA_MATH_BIG_CONSTANT(3590179526097.912105038525528721129550434),
        KEPRA_MATH_BIG_CONSTANT(2223966599737.814969312127353235818710172),
        KEPRA_MATH_BIG_CONSTANT(856940834518.9562481809925866825485883419),
        KEPRA_MATH_BIG_CONSTANT(229885871668.7490729335974464533993954690),
        KEPRA_MATH_BIG_CONSTANT(45526171687.54610815813502794395753410032),
        KEPRA_MATH_BIG_CONSTANT(6884887713.165178784550917647709216424822),
        KEPRA_MATH_BIG_CONSTANT(811048596.1407531864760282453852372777440),
        KEPRA_MATH_BIG_CONSTANT(75213915.96540822314499613623119501704811),
        KEPRA_MATH_BIG_CONSTANT(5509245.417224265151697527957954952830128),
        KEPRA_MATH_BIG_CONSTANT(317673.5368435419126714931842182369574221),
        KEPRA_MATH_BIG_CONSTANT(14268.27989845035520147014373320337523596),
        KEPRA_MATH_BIG_CONSTANT(489.3618720403263670213909083601787814792),
        KEPRA_MATH_BIG_CONSTANT(12.38941330038454449295883217865458609584),
        KEPRA_MATH_BIG_CONSTANT(0.2183627389504614963941574507281683147897),
        KEPRA_MATH_BIG_CONSTANT(0.002393749522058449186690627996063983095463),
        KEPRA_MATH_BIG_CONSTANT(0.1229541408909435212800785616808830746135e-4),
    };
    static const unsigned long long denom[17] = {
      0ULL, 1307674368000ULL, 4339163001600ULL, 6165817614720ULL, 5056995703824ULL,
      2706813345600ULL, 1009672107080ULL, 272803210680ULL, 54631129553ULL, 8207628000ULL,
      928095740ULL, 78558480ULL, 4899622ULL, 218400ULL, 6580ULL, 120ULL, 1ULL,
    };
    return tools::evaluate_rational(num, denom, z);
  }

  // d[k-1] = c_k / lanczos_sum(1), c_k the partial-fraction coefficients
  // of lanczos_sum(z) = c_0 + sum c_k / (z + k - 1).  Term k is
  // d[k-1] * (1/(y + k) - 1/k), with y = z - 1.
  template <class T>
  static T lanczos_sum_near_1(const T& dz) {
    lanczos_initializer<lanczos17m64, long double>::force_instantiate();
    static const long double d[16] = {
        KEPRA_MATH_BIG_CONSTANT(4.493645054286536365763334986866616581265),
        KEPRA_MATH_BIG_CONSTANT(-16.95716370392468543800733966378143997694),
        KEPRA_MATH_BIG_CONSTANT(26.19196892983737527836811770970479846644),
        KEPRA_MATH_BIG_CONSTANT(-21.3659076437988814488356323758179283908),
        KEPRA_MATH_BIG_CONSTANT(9.913992596774556590710751047594507535764),
        KEPRA_MATH_BIG_CONSTANT(-2.62888300018780199210536267080940382158),
        KEPRA_MATH_BIG_CONSTANT(0.3807056693542503606384861890663080735588),
        KEPRA_MATH_BIG_CONSTANT(-0.02714647489697685807340312061034730486958),
        KEPRA_MATH_BIG_CONSTANT(0.0007815484715461206757220527133967191796747),
        KEPRA_MATH_BIG_CONSTANT(-0.6108630817371501052576880554048972272435e-5),
        KEPRA_MATH_BIG_CONSTANT(0.5037380238864836824167713635482801545086e-8),
        KEPRA_MATH_BIG_CONSTANT(-0.1483232144262638814568926925964858237006e-13),
        KEPRA_MATH_BIG_CONSTANT(0.1346609158752142460943888149156716841693e-14),
        KEPRA_MATH_BIG_CONSTANT(-0.660492688923978805315914918995410340796e-15),
        KEPRA_MATH_BIG_CONSTANT(0.1472114697343266749193617793755763792681e-15),
        KEPRA_MATH_BIG_CONSTANT(-0.1410901942033374651613542904678399264447e-16),
    };
    T result = 0;
    for (unsigned k = 1; k <= sizeof(d) / sizeof(d[0]); ++k)
      result -= (d[k - 1] * dz) / (dz * static_cast<T>(k) + static_cast<T>(k * k));
    return result;
  }

  // d[k-1] = c_k / lanczos_sum(2).  The denominator (t + k t + k^2) - 1,
  // t = y + 2, is (k + 1)(y + k + 1): term k is d[k-1] * (1/(y + k + 1) - 1/(k + 1)).
  template <class T>
  static T lanczos_sum_near_2(const T& dz) {
    lanczos_initializer<lanczos17m64, long double>::force_instantiate();
    static const long double d[16] = {
        KEPRA_MATH_BIG_CONSTANT(23.56409085052261327114594781581930373708),
        KEPRA_MATH_BIG_CONSTANT(-88.92116338946308797946237246006238652361),
        KEPRA_MATH_BIG_CONSTANT(137.3472822086847596961177383569603988797),
        KEPRA_MATH_BIG_CONSTANT(-112.0400438263562152489272966461114852861),
        KEPRA_MATH_BIG_CONSTANT(51.98768915202973863076166956576777843805),
        KEPRA_MATH_BIG_CONSTANT(-13.78552090862799358221343319574970124948),
        KEPRA_MATH_BIG_CONSTANT(1.996371068830872830250406773917646121742),
        KEPRA_MATH_BIG_CONSTANT(-0.1423525874909934506274738563671862576161),
        KEPRA_MATH_BIG_CONSTANT(0.004098338646046865122459664947239111298524),
        KEPRA_MATH_BIG_CONSTANT(-0.3203286637326511000882086573060433529094e-4),
        KEPRA_MATH_BIG_CONSTANT(0.2641536751640138646146395939004587594407e-7),
        KEPRA_MATH_BIG_CONSTANT(-0.7777876663062235617693516558976641009819e-13),
        KEPRA_MATH_BIG_CONSTANT(0.7061443477097101636871806229515157914789e-14),
        KEPRA_MATH_BIG_CONSTANT(-0.3463537849537988455590834887691613484813e-14),
        KEPRA_MATH_BIG_CONSTANT(0.7719578215795234036320348283011129450595e-15),
        KEPRA_MATH_BIG_CONSTANT(-0.7398586479708476329563577384044188912075e-16),
    };
    T result = 0;
    T z = dz + 2;
    for (unsigned k = 1; k <= sizeof(d) / sizeof(d[0]); ++k)
      result -= (d[k - 1] * dz) / (z + static_cast<T>(k) * z + static_cast<T>(k * k) - 1);
    return result;
  }
};

}  // namespace lanczos
}  // namespace math
}  // namespace kepra

#endif
