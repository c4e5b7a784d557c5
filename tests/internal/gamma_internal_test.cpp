// SPDX-License-Identifier: MIT
// The gamma family's internals: every coefficient of the Lanczos sums and
// every factorial recomputed with MPFR and compared bit for bit, the sums'
// own properties, sinpx and the parity test at all magnitudes, the sign
// output of lgamma, and the two consistency checks that stop the program.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "c_policy.hpp"
#include "kepra/math/special_functions/gamma.hpp"
#include "mpfr_reference.hpp"
#include "test_support.hpp"

using namespace kepra_test;
using kepra::math::lanczos::lanczos17m64;

namespace {

// --- MPFR helpers ---

struct mp {
  mpfr_t v;
  explicit mp(mpfr_prec_t p = 1024) { mpfr_init2(v, p); }
  ~mp() { mpfr_clear(v); }
  mp(const mp&) = delete;
  mp& operator=(const mp&) = delete;
};

long double round64(const mp& x) {
  mp r(64);
  mpfr_set(r.v, x.v, MPFR_RNDN);
  return mpfr_get_ld(r.v, MPFR_RNDN);
}

long double round_text(const char* text) {
  mp r(64);
  mpfr_set_str(r.v, text, 10, MPFR_RNDN);
  return mpfr_get_ld(r.v, MPFR_RNDN);
}

// g = 410210405 * 2^-25, exactly.
void set_g(mp& g) {
  mpfr_set_ui(g.v, 410210405, MPFR_RNDN);
  mpfr_div_2ui(g.v, g.v, 25, MPFR_RNDN);
}

// --- reading the coefficients out of the sums ---

// A number type that records every long double and every unsigned 64-bit
// value converted to it.  Evaluated at 1/2 (the direct form), the rational
// sums convert their coefficients from the highest power down.
struct probe {
  long double v = 0;
  static std::vector<long double>* nums;
  static std::vector<unsigned long long>* dens;

  probe(int i) : v(i) {}
  probe(long double x) : v(x) {
    if (nums) nums->push_back(x);
  }
  probe(unsigned long long d) : v(static_cast<long double>(d)) {
    if (dens) dens->push_back(d);
  }
  static probe of(long double x) {
    probe p(0);
    p.v = x;
    return p;
  }
};
std::vector<long double>* probe::nums = nullptr;
std::vector<unsigned long long>* probe::dens = nullptr;

probe operator*(const probe& a, const probe& b) { return probe::of(a.v * b.v); }
probe operator+(const probe& a, const probe& b) { return probe::of(a.v + b.v); }
probe operator/(const probe& a, const probe& b) { return probe::of(a.v / b.v); }
bool islessequal(const probe& a, const probe& b) { return std::islessequal(a.v, b.v); }

struct coefficients {
  std::vector<long double> num;
  std::vector<unsigned long long> denom;
};

template <class Sum>
coefficients read_coefficients(Sum sum) {
  coefficients c;
  probe::nums = &c.num;
  probe::dens = &c.denom;
  (void)sum(probe::of(0.5L));
  probe::nums = nullptr;
  probe::dens = nullptr;
  std::reverse(c.num.begin(), c.num.end());
  std::reverse(c.denom.begin(), c.denom.end());
  return c;
}

coefficients ratio_coefficients() {
  return read_coefficients([](const probe& z) { return lanczos17m64::lanczos_sum(z); });
}
coefficients scaled_coefficients() {
  return read_coefficients(
      [](const probe& z) { return lanczos17m64::lanczos_sum_expG_scaled(z); });
}

// The numerators of lanczos_sum as fitted, in ascending powers.
const char* const ratio_numerators[17] = {
    "553681095419291969.2230556393350368550504", "731918863887667017.2511276782146694632234",
    "453393234285807339.4627124634539085143364", "174701893724452790.3546219631779712198035",
    "46866125995234723.82897281620357050883077", "9281280675933215.169109622777099699054272",
    "1403600894156674.551057997617468721789536", "165345984157572.7305349809894046783973837",
    "15333629842677.31531822808737907246817024", "1123152927963.956626161137169462874517318",
    "64763127437.92329018717775593533620578237", "2908830362.657527782848828237106640944457",
    "99764700.56999856729959383751710026787811", "2525791.604886139959837791244686290089331",
    "44516.94034970167828580039370201346554872", "488.0063567520005730476791712814838113252",
    "2.50662827463100050241576877135758834683"};

// The coefficients of z(z+1)...(z+15), expanded here from the product.
std::vector<unsigned long long> rising_product_coefficients() {
  std::vector<unsigned long long> p{1};
  for (unsigned long long j = 0; j < 16; ++j) {
    std::vector<unsigned long long> q(p.size() + 1, 0);
    for (std::size_t i = 0; i < p.size(); ++i) {
      q[i + 1] += p[i];
      q[i] += p[i] * j;
    }
    p = q;
  }
  return p;
}

// sum(num[k] z^k) / sum(denom[k] z^k) at 1024 bits, z exact.
void exact_rational(mp& out, const coefficients& c, const mp& z) {
  mp n, d, t;
  mpfr_set_ui(n.v, 0, MPFR_RNDN);
  mpfr_set_ui(d.v, 0, MPFR_RNDN);
  for (int k = 16; k >= 0; --k) {
    mpfr_mul(n.v, n.v, z.v, MPFR_RNDN);
    mpfr_set_ld(t.v, c.num[k], MPFR_RNDN);
    mpfr_add(n.v, n.v, t.v, MPFR_RNDN);
    mpfr_mul(d.v, d.v, z.v, MPFR_RNDN);
    // The denominators pass 32 bits, the width of unsigned long on i386; as
    // long doubles they are exact.
    mpfr_set_ld(t.v, static_cast<long double>(c.denom[k]), MPFR_RNDN);
    mpfr_add(d.v, d.v, t.v, MPFR_RNDN);
  }
  mpfr_div(out.v, n.v, d.v, MPFR_RNDN);
}

// |got / exact - 1| in units of 2^-63.
double relative_error(long double got, const mp& exact) {
  mp g, e;
  mpfr_set_ld(g.v, got, MPFR_RNDN);
  mpfr_div(e.v, g.v, exact.v, MPFR_RNDN);
  mpfr_sub_ui(e.v, e.v, 1, MPFR_RNDN);
  return std::fabs(mpfr_get_d(e.v, MPFR_RNDN)) / 0x1p-63;
}

// --- tables ---

TEST(LanczosTables, RatioNumeratorsAreTheFittedDecimalsRounded) {
  coefficients c = ratio_coefficients();
  ASSERT_EQ(c.num.size(), 17u);
  for (int k = 0; k < 17; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(same_bits(c.num[k], round_text(ratio_numerators[k])))
        << describe(c.num[k]) << " vs " << describe(round_text(ratio_numerators[k]));
  }
}

TEST(LanczosTables, ScaledNumeratorsAreTheExactProductsRoundedOnce) {
  // Each is the fitted decimal times e^-g, rounded once to 64 bits.
  coefficients c = scaled_coefficients();
  ASSERT_EQ(c.num.size(), 17u);
  mp g, eg, a, p;
  set_g(g);
  mpfr_neg(eg.v, g.v, MPFR_RNDN);
  mpfr_exp(eg.v, eg.v, MPFR_RNDN);
  for (int k = 0; k < 17; ++k) {
    SCOPED_TRACE(k);
    mpfr_set_str(a.v, ratio_numerators[k], 10, MPFR_RNDN);
    mpfr_mul(p.v, a.v, eg.v, MPFR_RNDN);
    EXPECT_TRUE(same_bits(c.num[k], round64(p))) << describe(c.num[k]) << " vs "
                                                 << describe(round64(p));
  }
  // The first and the last as published with the approximation.
  EXPECT_TRUE(same_bits(c.num[0], round_text("2715894658327.717377557655133124376674911")));
  EXPECT_TRUE(
      same_bits(c.num[16], round_text("0.1229541408909435212800785616808830746135e-4")));
}

TEST(LanczosTables, DenominatorsAreTheRisingProduct) {
  std::vector<unsigned long long> want = rising_product_coefficients();
  EXPECT_EQ(ratio_coefficients().denom, want);
  EXPECT_EQ(scaled_coefficients().denom, want);
  EXPECT_EQ(want[1], 1307674368000ULL);  // 15!
}

TEST(FactorialTable, EveryEntryIsTheExactFactorialRoundedOnce) {
  const auto& table = kepra::math::detail::factorials;
  ASSERT_EQ(table.size(), 171u);
  mp f(64);
  for (unsigned k = 0; k < table.size(); ++k) {
    SCOPED_TRACE(k);
    mpfr_fac_ui(f.v, k, MPFR_RNDN);
    long double want = mpfr_get_ld(f.v, MPFR_RNDN);
    EXPECT_TRUE(same_bits(table[k], want)) << describe(table[k]) << " vs " << describe(want);
    EXPECT_TRUE(same_bits(kepra::math::unchecked_factorial<long double>(k), want));
  }
}

// --- the sums ---

TEST(LanczosSums, GIsExactAsADouble) {
  EXPECT_EQ(lanczos17m64::g(), 12.2252227365970611572265625);
  EXPECT_EQ(lanczos17m64::g(), std::ldexp(410210405.0, -25));
}

TEST(LanczosSums, ReproduceGammaOfOneAndTwo) {
  // sum(z) (z + g - 0.5)^(z - 0.5) / e^(z + g - 0.5) = 1 at z = 1 and 2,
  // the rest evaluated exactly: within 0.17 and 0.78 units of 2^-63.
  for (unsigned z : {1u, 2u}) {
    SCOPED_TRACE(z);
    mp w, s, p, e;
    set_g(w);
    mpfr_add_d(w.v, w.v, z - 0.5, MPFR_RNDN);
    mpfr_set_ld(s.v, lanczos17m64::lanczos_sum(static_cast<long double>(z)), MPFR_RNDN);
    mpfr_set_d(p.v, z - 0.5, MPFR_RNDN);
    mpfr_pow(p.v, w.v, p.v, MPFR_RNDN);
    mpfr_mul(s.v, s.v, p.v, MPFR_RNDN);
    mpfr_exp(e.v, w.v, MPFR_RNDN);
    mpfr_div(s.v, s.v, e.v, MPFR_RNDN);
    EXPECT_LE(relative_error(1.0L, s), 0.8);
  }
}

TEST(LanczosSums, RationalFormsAgainstTheirExactValue) {
  // Each sum against its own stored coefficients evaluated exactly, over
  // both forms of the evaluation (z <= 1 and z > 1), in units of 2^-63:
  // measured 4.14 and 4.16.
  coefficients ratio = ratio_coefficients(), scaled = scaled_coefficients();
  sampler s(3);
  double worst_ratio = 0, worst_scaled = 0;
  for (int i = 0; i < 4000; ++i) {
    long double z = s.log_uniform(1e-6L, 1e6L);
    mp zz, exact;
    mpfr_set_ld(zz.v, z, MPFR_RNDN);
    exact_rational(exact, ratio, zz);
    worst_ratio = std::fmax(worst_ratio, relative_error(lanczos17m64::lanczos_sum(z), exact));
    exact_rational(exact, scaled, zz);
    worst_scaled =
        std::fmax(worst_scaled, relative_error(lanczos17m64::lanczos_sum_expG_scaled(z), exact));
  }
  EXPECT_LE(worst_ratio, 4.2);
  EXPECT_LE(worst_scaled, 4.2);
}

TEST(LanczosSums, ScaledSumIsTheSumTimesExpMinusG) {
  // The two tables describe one function: within 4.05 units of 2^-63, the
  // rounding of the two evaluations.
  mp g, eg;
  set_g(g);
  mpfr_neg(eg.v, g.v, MPFR_RNDN);
  mpfr_exp(eg.v, eg.v, MPFR_RNDN);
  sampler s(5);
  double worst = 0;
  for (int i = 0; i < 4000; ++i) {
    long double z = s.log_uniform(1e-6L, 1e6L);
    mp want;
    mpfr_set_ld(want.v, lanczos17m64::lanczos_sum(z), MPFR_RNDN);
    mpfr_mul(want.v, want.v, eg.v, MPFR_RNDN);
    worst = std::fmax(worst, relative_error(lanczos17m64::lanczos_sum_expG_scaled(z), want));
  }
  EXPECT_LE(worst, 4.1);
}

TEST(LanczosSums, NearFormsAreZeroAtZero) {
  EXPECT_TRUE(same_bits(lanczos17m64::lanczos_sum_near_1(0.0L), 0.0L));
  EXPECT_TRUE(same_bits(lanczos17m64::lanczos_sum_near_2(0.0L), 0.0L));
}

TEST(LanczosSums, NearFormsAgreeWithTheRatioForm) {
  // sum(1 + y) / sum(1) - 1 and sum(2 + y) / sum(2) - 1, from the exact
  // rational function of the stored numerators: the near forms keep their
  // relative accuracy as y goes to 0.  Measured 5.81 and 23.03 units of
  // 2^-63, about the same at every y: the partial fractions alternate in
  // sign, and at small y the largest is 2.1 (about 1) and 7.6 (about 2)
  // times their sum.
  coefficients ratio = ratio_coefficients();
  sampler s(9);
  double worst[2] = {0, 0};
  for (int i = 0; i < 4000; ++i) {
    long double y = s.log_uniform(1e-18L, 0.5L);
    if (i % 2) y = -y;
    for (int base = 1; base <= 2; ++base) {
      mp at, at_base, zz, want;
      mpfr_set_ld(zz.v, y, MPFR_RNDN);
      mpfr_add_ui(zz.v, zz.v, base, MPFR_RNDN);
      exact_rational(at, ratio, zz);
      mpfr_set_ui(zz.v, base, MPFR_RNDN);
      exact_rational(at_base, ratio, zz);
      mpfr_div(want.v, at.v, at_base.v, MPFR_RNDN);
      mpfr_sub_ui(want.v, want.v, 1, MPFR_RNDN);
      long double got = base == 1 ? lanczos17m64::lanczos_sum_near_1(y)
                                  : lanczos17m64::lanczos_sum_near_2(y);
      worst[base - 1] = std::fmax(worst[base - 1], relative_error(got, want));
    }
  }
  EXPECT_LE(worst[0], 5.9);
  EXPECT_LE(worst[1], 23.1);
}

TEST(LanczosSums, AtTheEndsOfTheRange) {
  // At +inf the reversed form leaves num[16] / denom[16], denom[16] = 1.
  EXPECT_TRUE(same_bits(lanczos17m64::lanczos_sum(ld_inf()),
                        round_text("2.50662827463100050241576877135758834683")));
  EXPECT_TRUE(same_bits(lanczos17m64::lanczos_sum_expG_scaled(ld_inf()),
                        round_text("0.1229541408909435212800785616808830746135e-4")));
  // At 0 the denominator vanishes.
  errno = errno_sentinel;
  EXPECT_TRUE(same_bits(lanczos17m64::lanczos_sum(0.0L), ld_inf()));
  EXPECT_EQ(errno, errno_sentinel);
}

// --- sinpx and the parity test ---

using kepra::math::detail::is_odd;
using kepra::math::detail::sinpx;

TEST(IsOdd, ExactAtEveryMagnitude) {
  struct {
    long double v;
    bool odd;
  } cases[] = {
      {0.0L, false},           {-0.0L, false},          {1.0L, true},
      {-3.0L, true},           {0x1p31L, false},        {0x1p31L + 1, true},
      {-0x1p31L - 1, true},    {0x1p32L + 1, true},     {0x1p32L + 2, false},
      {0x1p62L + 1, true},     {0x1p63L, false},        {0x1p63L + 1, true},
      {-0x1p63L - 1, true},    {0x1p64L - 1, true},     {0x1p64L - 2, false},
      {0x1p64L, false},        {0x1p64L + 2, false},    {1e30L, false},
      {-1e4000L, false},       {ld_max(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.v));
    EXPECT_EQ(is_odd(c.v), c.odd);
  }
}

TEST(Sinpx, ReducesExactlyAndFolds) {
  // -2.5: even integral part, no fold; z sin(pi z) is even in z.
  EXPECT_TRUE(same_bits(sinpx(-2.5L), 2.5L));
  // 1.25: odd integral part, the distance 0.75 folds to 0.25 and the sign
  // turns: -1.25 sin(pi/4).  Measured 0.56 ulp.
  mp want(256);
  mpfr_sqrt_ui(want.v, 2, MPFR_RNDN);
  mpfr_mul_d(want.v, want.v, -0.625, MPFR_RNDN);
  EXPECT_LE(ulp_error(sinpx(1.25L), want.v), 0.6);
}

TEST(Sinpx, SignFromTheParityOfLargeIntegralParts) {
  // sin(pi (n + 1/2)) = (-1)^n, at integral parts past the int range.
  EXPECT_TRUE(same_bits(sinpx(0x1p62L + 0.5L), 0x1p62L + 0.5L));
  EXPECT_TRUE(same_bits(sinpx(-(0x1p62L + 1.5L)), -(0x1p62L + 1.5L)));
  EXPECT_TRUE(same_bits(sinpx(0x1p40L + 1.5L), -(0x1p40L + 1.5L)));
  // At integers the sine is 0, carrying the sign of (-1)^n.
  EXPECT_TRUE(same_bits(sinpx(0x1p63L), 0.0L));
  EXPECT_TRUE(same_bits(sinpx(0x1p63L + 1), -0.0L));
  EXPECT_TRUE(same_bits(sinpx(0x1p64L + 2), 0.0L));
}

// --- lgamma's sign output ---

int mpfr_gamma_sign(long double x) {
  mp a(256), r(256);
  int sign = 0;
  mpfr_set_ld(a.v, x, MPFR_RNDN);
  mpfr_lgamma(r.v, &sign, a.v, MPFR_RNDN);
  return sign;
}

TEST(LgammaSign, IsTheSignOfGamma) {
  using kepra::math::policies::c_policy;
  for (long double x : {0.5L, 3.2e-10L, 1e-12L, -1e-12L, -3.2e-10L, -3.3e-10L, -0.5L, -1.5L,
                        -2.5L, -19.5L, -20.5L, -0x1p40L - 0.5L, -0x1p62L - 1.5L, 100.0L,
                        -0x1p-16384L, 0x1p-16384L, -ld_denorm_min()}) {
    SCOPED_TRACE(describe(x));
    int sign = 99;
    long double with_sign = kepra::math::lgamma(x, &sign, c_policy());
    EXPECT_EQ(sign, mpfr_gamma_sign(x));
    EXPECT_TRUE(same_bits(with_sign, kepra::math::lgamma(x, c_policy())));
  }
}

TEST(LgammaSign, NotWrittenAtPoles) {
  using kepra::math::policies::c_policy;
  for (long double x : {0.0L, -0.0L, -1.0L, -2.0L, -0x1p64L, -ld_inf()}) {
    SCOPED_TRACE(describe(x));
    int sign = 99;
    errno = errno_sentinel;
    EXPECT_TRUE(std::isnan(kepra::math::lgamma(x, &sign, c_policy())));
    EXPECT_EQ(errno, EDOM);
    EXPECT_EQ(sign, 99);
  }
}

TEST(Tgamma, OneSeventyIsNotTakenFromTheTable) {
  // The table stops at 168! for tgamma: 169! comes from the Lanczos sum,
  // a little away from the correctly rounded value the table holds.
  using kepra::math::policies::c_policy;
  EXPECT_FALSE(same_bits(kepra::math::tgamma(170.0L, c_policy()),
                         kepra::math::detail::factorials[169]));
  EXPECT_TRUE(same_bits(kepra::math::tgamma(169.0L, c_policy()),
                        kepra::math::detail::factorials[168]));
}

// --- the consistency checks ---

TEST(ConsistencyChecksDeathTest, ReportThroughTheAssertionFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // No caller passes a NaN to sinpx; if one did, floor(NaN) >= 0 fails.
  EXPECT_DEATH((void)sinpx(ld_nan()), "sinpx: Assertion `fl >= 0' failed");
  volatile unsigned i = 171;
  EXPECT_DEATH((void)kepra::math::detail::factorials[i],
               "operator\\[\\]: Assertion `\\(i < N\\)&&\\(\"out of range\"\\)' failed");
}

}  // namespace
