// SPDX-License-Identifier: MIT
// The formula of each approximation interval of erf and erfc, evaluated
// straight through, and a walk that compares an export with one of them.
// The coefficients are transcribed here a second time from their decimal
// texts, so the tests can tell bit for bit which formula the library applied
// at a point (at a boundary the neighbouring interval's formula gives another
// value) and whether it kept the order of operations.
#ifndef KEPRA_TESTS_ERF_FORMULAS_HPP
#define KEPRA_TESTS_ERF_FORMULAS_HPP

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_support.hpp"

namespace erf_formulas {

// a[0] + a[1] x + ...: one Horner chain in x^2 over the even coefficients,
// one over the odd ones, joined as even + odd * x.
template <int N>
long double poly(const long double (&a)[N], long double x) {
  long double x2 = x * x;
  int top_even = (N - 1) % 2 == 0 ? N - 1 : N - 2;
  int top_odd = (N - 1) % 2 == 1 ? N - 1 : N - 2;
  long double even = a[top_even];
  for (int k = top_even - 2; k >= 0; k -= 2) even = even * x2 + a[k];
  long double odd = a[top_odd];
  for (int k = top_odd - 2; k >= 1; k -= 2) odd = odd * x2 + a[k];
  return even + odd * x;
}

// 0 < z < 1e-10: erf(z) = z * 1.125 + z * (2/sqrt(pi) - 1.125).
inline long double tiny_erf(long double z) {
  const long double c = 0.003379167095512573896158903121545171688L;
  return z * 1.125L + z * c;
}

// 1e-10 <= z < 0.5: erf(z) = z * (Y + P(z^2)/Q(z^2)).
inline long double interval1_erf(long double z) {
  const long double p[6] = {0.0834305892146531988966L,     -0.338097283075565413695L,
                            -0.0509602734406067204596L,    -0.00904906346158537794396L,
                            -0.000489468651464798669181L,  -0.200305626366151877759e-4L};
  const long double q[6] = {1.0L,
                            0.455817300515875172439L,
                            0.0916537354356241792007L,
                            0.0102722652675910031202L,
                            0.000650511752687851548735L,
                            0.189532519105655496778e-4L};
  long double t = z * z;
  return z * (1.044948577880859375f + poly(p, t) / poly(q, t));
}

// e^(-z^2)/z with z^2 split into its rounded value and what the rounding lost.
inline long double exp_minus_square_over(long double z) {
  int e;
  long double m = std::frexp(z, &e);
  long double h = std::ldexp(std::floor(std::ldexp(m, 32)), e - 32);
  long double l = z - h;
  long double s = z * z;
  long double d = ((h * h - s) + (h + h) * l) + l * l;
  long double es = std::exp(kepra_test::opaque(-s));
  long double ed = std::exp(kepra_test::opaque(-d));
  return (es * ed) / z;
}

// erfc(z) by the formula of interval k (2 to 5), wherever z lies.
inline long double erfc_interval(int k, long double z) {
  const long double p2[8] = {-0.0980905922162812031672L, 0.159989089922969141329L,
                             0.222359821619935712378L,   0.127303921703577362312L,
                             0.0384057530342762400273L,  0.00628431160851156719325L,
                             0.000441266654514391746428L, 0.266689068336295642561e-7L};
  const long double q2[7] = {1.0L,
                             2.03237474985469469291L,
                             1.78355454954969405222L,
                             0.867940326293760578231L,
                             0.248025606990021698392L,
                             0.0396649631833002269861L,
                             0.00279220237309449026796L};
  const long double p3[7] = {-0.024350047620769840217L,  0.0343522687935671451309L,
                             0.0505420824305544949541L,  0.0257479325917757388209L,
                             0.00669349844190354356118L, 0.00090807914416099524444L,
                             0.515917266698050027934e-4L};
  const long double q3[7] = {1.0L,
                             1.71657861671930336344L,
                             1.26409634824280366218L,
                             0.512371437838969015941L,
                             0.120902623051120950935L,
                             0.0158027197831887485261L,
                             0.000897871370778031611439L};
  const long double p4[7] = {0.0029527671653097284033L,   0.0141853245895495604051L,
                             0.0104959584626432293901L,   0.00343963795976100077626L,
                             0.00059065441194877637899L,  0.523435380636174008685e-4L,
                             0.189896043050331257262e-5L};
  const long double q4[7] = {1.0L,
                             1.19352160185285642574L,
                             0.603256964363454392857L,
                             0.165411142458540585835L,
                             0.0259729870946203166468L,
                             0.00221657568292893699158L,
                             0.804149464190309799804e-4L};
  const long double p5[9] = {0.00593438793008050214106L, 0.0280666231009089713937L,
                             -0.141597835204583050043L,  -0.978088201154300548842L,
                             -5.47351527796012049443L,   -13.8677304660245326627L,
                             -27.1274948720539821722L,   -29.2545152747009461519L,
                             -16.8865774499799676937L};
  const long double q5[9] = {1.0L,
                             4.72948911186645394541L,
                             23.6750543147695749212L,
                             60.0021517335693186785L,
                             131.766251645149522868L,
                             178.167924971283482513L,
                             182.499390505915222699L,
                             104.365251479578577989L,
                             30.8365511891224291717L};
  long double r;
  switch (k) {
    case 2:
      r = 0.405935764312744140625f + poly(p2, z - 0.5L) / poly(q2, z - 0.5L);
      break;
    case 3:
      r = 0.50672817230224609375f + poly(p3, z - 1.5L) / poly(q3, z - 1.5L);
      break;
    case 4:
      r = 0.5405750274658203125f + poly(p4, z - 3.5L) / poly(q4, z - 3.5L);
      break;
    default:
      r = 0.55825519561767578125f + poly(p5, 1 / z) / poly(q5, 1 / z);
      break;
  }
  return r * exp_minus_square_over(z);
}

// Checks f against want, bit for bit, at n consecutive values upward from
// start; returns at how many of them other gives another value, which must
// be some for the check to see a misplaced boundary.
template <class F, class Want, class Other>
int walk(F f, long double start, int n, Want want, Other other) {
  int told_apart = 0;
  long double x = start;
  for (int i = 0; i < n; ++i) {
    long double got = f(x);
    EXPECT_TRUE(kepra_test::same_bits(got, want(x)))
        << kepra_test::describe(x) << ": got " << kepra_test::describe(got);
    if (!kepra_test::same_bits(want(x), other(x))) ++told_apart;
    x = std::nextafter(x, std::numeric_limits<long double>::infinity());
  }
  return told_apart;
}

}  // namespace erf_formulas

#endif
