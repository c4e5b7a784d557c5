// SPDX-License-Identifier: MIT
// Precision limits, constants, the polynomial and rational schemes, and the
// platform layer: exact encodings, the order of every rounded step, and
// errno left alone by every platform call.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "c_policy.hpp"
#include "kepra/math/constants/constants.hpp"
#include "kepra/math/tools/big_constant.hpp"
#include "kepra/math/tools/platform.hpp"
#include "kepra/math/tools/precision.hpp"
#include "kepra/math/tools/rational.hpp"
#include "mpfr_reference.hpp"
#include "test_support.hpp"

using namespace kepra_test;
namespace km = kepra::math;
namespace tools = kepra::math::tools;

namespace {

#define EXPECT_BITS(value, se_, sig_)                                                  \
  do {                                                                                 \
    long double v_ = (value);                                                          \
    EXPECT_TRUE(same_bits(v_, from_bits(se_, sig_))) << #value << " = " << describe(v_); \
  } while (0)

TEST(PrecisionLimits, Encodings) {
  EXPECT_BITS(tools::epsilon<long double>(), 0x3FC0, 0x8000000000000000);
  EXPECT_BITS(tools::max_value<long double>(), 0x7FFE, 0xFFFFFFFFFFFFFFFF);
  EXPECT_BITS(tools::min_value<long double>(), 0x0001, 0x8000000000000000);
  EXPECT_BITS(tools::root_epsilon<long double>(), 0x3FDF, 0xB504F333F9DE6484);
  EXPECT_BITS(tools::forth_root_epsilon<long double>(), 0x3FEF, 0x9837F0518DB8A96F);
  EXPECT_EQ(tools::digits<long double>(), 64);
}

TEST(PrecisionLimits, LogMaxValueIsTheIntegerBelowLnMax) {
  // 11356 exactly, not ln(max) = 11356.52...: an argument of 11356 already
  // counts as overflowing.
  EXPECT_BITS(tools::log_max_value<long double>(), 0x400C, 0xB170000000000000);
  mpfr_t l;
  mpfr_init2(l, 128);
  mpfr_set_ld(l, tools::max_value<long double>(), MPFR_RNDN);
  mpfr_log(l, l, MPFR_RNDN);
  EXPECT_GT(mpfr_cmp_ld(l, tools::log_max_value<long double>()), 0);
  EXPECT_LT(mpfr_cmp_ld(l, tools::log_max_value<long double>() + 1), 0);
  mpfr_clear(l);
}

TEST(PrecisionLimits, GetEpsilonForATwentyFourBitRequest) {
  using p24 = km::policies::with_digits2_t<km::policies::c_policy, 24>;
  EXPECT_BITS((km::policies::get_epsilon<long double, p24>()), 0x3FE8, 0x8000000000000000);
  // No request: the full 64 bits.
  EXPECT_BITS((km::policies::get_epsilon<long double, km::policies::c_policy>()), 0x3FC0,
              0x8000000000000000);
}

TEST(Constants, Encodings) {
  EXPECT_BITS(km::constants::ln_two<long double>(), 0x3FFE, 0xB17217F7D1CF79AC);
  EXPECT_BITS(km::constants::pi<long double>(), 0x4000, 0xC90FDAA22168C235);
  EXPECT_BITS(km::constants::euler<long double>(), 0x3FFE, 0x93C467E37DB0C7A5);
  EXPECT_BITS(km::constants::half<long double>(), 0x3FFE, 0x8000000000000000);
}

// MPFR rounds each result correctly into a 64-bit significand, so these are
// the nearest long double values, found independently of the stored bits.
long double correctly_rounded(void (*compute)(mpfr_t)) {
  mpfr_t r;
  mpfr_init2(r, 64);
  compute(r);
  long double v = mpfr_get_ld(r, MPFR_RNDN);  // exact: r has 64 bits
  mpfr_clear(r);
  return v;
}

TEST(Constants, AreTheCorrectlyRoundedValues) {
  long double pi = correctly_rounded([](mpfr_t r) { mpfr_const_pi(r, MPFR_RNDN); });
  long double ln2 = correctly_rounded([](mpfr_t r) { mpfr_const_log2(r, MPFR_RNDN); });
  long double euler = correctly_rounded([](mpfr_t r) { mpfr_const_euler(r, MPFR_RNDN); });
  long double root = correctly_rounded([](mpfr_t r) {
    mpfr_set_ui_2exp(r, 1, -63, MPFR_RNDN);
    mpfr_sqrt(r, r, MPFR_RNDN);
  });
  long double forth = correctly_rounded([](mpfr_t r) {
    mpfr_t e;
    mpfr_init2(e, 64);
    mpfr_set_d(e, -15.75, MPFR_RNDN);
    mpfr_exp2(r, e, MPFR_RNDN);
    mpfr_clear(e);
  });
  EXPECT_TRUE(same_bits(km::constants::pi<long double>(), pi)) << describe(pi);
  EXPECT_TRUE(same_bits(km::constants::ln_two<long double>(), ln2)) << describe(ln2);
  EXPECT_TRUE(same_bits(km::constants::euler<long double>(), euler)) << describe(euler);
  EXPECT_TRUE(same_bits(tools::root_epsilon<long double>(), root)) << describe(root);
  EXPECT_TRUE(same_bits(tools::forth_root_epsilon<long double>(), forth)) << describe(forth);
}

TEST(BigConstant, ReturnsTheLiteralWhateverTheText) {
  EXPECT_TRUE(same_bits(tools::make_big_value<long double>(1.5L, "2.75"), 1.5L));
  long double odd = from_bits(0x3FFF, 0x8000000000000001);
  EXPECT_TRUE(same_bits(tools::make_big_value<long double>(odd, "1"), odd));
}

TEST(BigConstant, MacroGivesTheLongDoubleNearestToTheText) {
  // The texts have more digits than a long double holds, so a value that
  // went through double or was truncated would differ in the last bits.
  struct {
    long double got;
    const char* text;
  } cases[] = {
      {KEPRA_MATH_BIG_CONSTANT(0.1), "0.1"},
      {KEPRA_MATH_BIG_CONSTANT(0.2788497343683023640726483622394918862916e-4),
       "0.2788497343683023640726483622394918862916e-4"},
      {KEPRA_MATH_BIG_CONSTANT(-71.24981254356192838216317913213123019), "-71.24981254356192838216317913213123019"},
      {KEPRA_MATH_BIG_CONSTANT(2.6666666666666666666666666666666666667e4000),
       "2.6666666666666666666666666666666666667e4000"},
  };
  mpfr_t r;
  mpfr_init2(r, 64);
  for (const auto& c : cases) {
    mpfr_set_str(r, c.text, 10, MPFR_RNDN);
    EXPECT_TRUE(same_bits(c.got, mpfr_get_ld(r, MPFR_RNDN))) << c.text << ": " << describe(c.got);
  }
  mpfr_clear(r);
}

// --- evaluate_polynomial: two Horner chains in x^2, joined as E + O*x ---

// Each line is one rounded long double operation, written out from the
// formula so that nothing is shared with the library's bodies.
long double two_chain(const long double* a, int n, long double x) {
  long double x2 = x * x;
  long double e, o;
  switch (n) {
    case 6:
      e = a[4] * x2;  e = e + a[2];  e = e * x2;  e = e + a[0];
      o = a[5] * x2;  o = o + a[3];  o = o * x2;  o = o + a[1];
      break;
    case 7:
      e = a[6] * x2;  e = e + a[4];  e = e * x2;  e = e + a[2];  e = e * x2;  e = e + a[0];
      o = a[5] * x2;  o = o + a[3];  o = o * x2;  o = o + a[1];
      break;
    case 8:
      e = a[6] * x2;  e = e + a[4];  e = e * x2;  e = e + a[2];  e = e * x2;  e = e + a[0];
      o = a[7] * x2;  o = o + a[5];  o = o * x2;  o = o + a[3];  o = o * x2;  o = o + a[1];
      break;
    default:  // 9
      e = a[8] * x2;  e = e + a[6];  e = e * x2;  e = e + a[4];  e = e * x2;  e = e + a[2];
      e = e * x2;     e = e + a[0];
      o = a[7] * x2;  o = o + a[5];  o = o * x2;  o = o + a[3];  o = o * x2;  o = o + a[1];
      break;
  }
  long double ox = o * x;
  return e + ox;
}

// Plain Horner in x, only to show that the chosen samples tell the two
// schemes apart.
long double plain_horner(const long double* a, int n, long double x) {
  long double r = a[n - 1];
  for (int k = n - 2; k >= 0; --k) r = r * x + a[k];
  return r;
}

template <int N>
long double library_poly(const long double (&a)[N], long double x) {
  return tools::evaluate_polynomial(a, x);
}

template <int N>
void check_polynomial(std::uint64_t seed) {
  sampler s(seed);
  long double a[N];
  int distinguishing = 0;
  int checked = 0;
  for (int set = 0; set < 50; ++set) {
    // Coefficients of mixed sign and size, like a fitted approximation's.
    for (int k = 0; k < N; ++k) a[k] = s.uniform(-2, 2) * s.log_uniform(1e-6L, 1e3L);
    for (int i = 0; i < 400; ++i) {
      long double x = i % 2 ? s.uniform(-1.5L, 1.5L) : s.log_uniform(1e-8L, 20.0L) * (i % 4 ? 1 : -1);
      long double got = library_poly(a, x);
      long double want = two_chain(a, N, x);
      ++checked;
      if (!same_bits(got, want)) {
        ADD_FAILURE() << "N=" << N << " x=" << describe(x) << " got " << describe(got) << " want "
                      << describe(want);
        return;
      }
      if (!same_bits(want, plain_horner(a, N, x))) ++distinguishing;
    }
    EXPECT_TRUE(same_bits(library_poly(a, 0.0L), a[0])) << "at 0, N=" << N;
  }
  EXPECT_EQ(checked, 50 * 400);
  // Without this the comparison could not tell the schemes apart.
  EXPECT_GT(distinguishing, checked / 10);
}

TEST(EvaluatePolynomial, FollowsTheTwoChainSchemeBitForBit) {
  check_polynomial<6>(6);
  check_polynomial<7>(7);
  check_polynomial<8>(8);
  check_polynomial<9>(9);
}

TEST(EvaluatePolynomial, AtZeroReturnsTheConstantTerm) {
  const long double a[7] = {from_bits(0x3FFF, 0xAAAAAAAAAAAAAAAB), -3, 5, -7, 11, -13, 17};
  EXPECT_TRUE(same_bits(tools::evaluate_polynomial(a, 0.0L), a[0]));
  EXPECT_TRUE(same_bits(tools::evaluate_polynomial(a, -0.0L), a[0]));
}

// --- evaluate_rational: 17 coefficients, unsigned 64-bit denominator ---

long double direct_form(const long double* a, const unsigned long long* b, long double x) {
  long double n = a[16];
  long double d = static_cast<long double>(b[16]);
  for (int k = 15; k >= 0; --k) {
    n = n * x;
    n = n + a[k];
    d = d * x;
    d = d + static_cast<long double>(b[k]);
  }
  return n / d;
}

long double reversed_form(const long double* a, const unsigned long long* b, long double x) {
  long double z = 1 / x;
  long double n = a[0];
  long double d = static_cast<long double>(b[0]);
  for (int k = 1; k <= 16; ++k) {
    n = n * z;
    n = n + a[k];
    d = d * z;
    d = d + static_cast<long double>(b[k]);
  }
  return n / d;
}

struct rational_set {
  long double a[17];
  unsigned long long b[17];
};

// Positive coefficients, as in the Lanczos sums; the denominators use all 64
// bits, so a conversion through double would show.
rational_set make_rational_set(sampler& s) {
  rational_set r;
  for (int k = 0; k < 17; ++k) {
    r.a[k] = s.log_uniform(1e-3L, 1e18L);
    r.b[k] = s.next() >> (k % 3 == 0 ? 0 : 20);
    if (r.b[k] == 0) r.b[k] = 1;
  }
  return r;
}

long double library_rational(const rational_set& r, long double x) {
  return tools::evaluate_rational(r.a, r.b, x);
}

TEST(EvaluateRational, DirectFormUpToOneReversedAbove) {
  const long double one = 1.0L;
  const long double above = from_bits(0x3FFF, 0x8000000000000001);  // 1 + 2^-63
  sampler s(17);
  // Sets on which the two forms round differently at 1 and at 1 + 2^-63, so
  // that a bit-exact match shows which form ran.
  int found = 0;
  for (int tries = 0; tries < 2000 && found < 20; ++tries) {
    rational_set r = make_rational_set(s);
    if (same_bits(direct_form(r.a, r.b, one), reversed_form(r.a, r.b, one))) continue;
    if (same_bits(direct_form(r.a, r.b, above), reversed_form(r.a, r.b, above))) continue;
    ++found;
    long double at1 = library_rational(r, one);
    long double at1p = library_rational(r, above);
    EXPECT_TRUE(same_bits(at1, direct_form(r.a, r.b, one))) << describe(at1);
    EXPECT_TRUE(same_bits(at1p, reversed_form(r.a, r.b, above))) << describe(at1p);
    // Both forms are the same ratio: they agree to within rounding.
    EXPECT_NEAR(static_cast<double>(at1 / at1p), 1.0, 1e-16);
  }
  EXPECT_EQ(found, 20);
}

TEST(EvaluateRational, MatchesEachFormAcrossTheLine) {
  sampler s(1717);
  for (int set = 0; set < 20; ++set) {
    rational_set r = make_rational_set(s);
    for (int i = 0; i < 500; ++i) {
      long double x = i % 3 == 0   ? s.uniform(-1, 1)
                      : i % 3 == 1 ? s.uniform(0.5L, 2)
                                   : s.log_uniform(1, 1e40L);
      long double want = x <= 1 ? direct_form(r.a, r.b, x) : reversed_form(r.a, r.b, x);
      long double got = library_rational(r, x);
      if (!same_bits(got, want)) {
        ADD_FAILURE() << "x=" << describe(x) << " got " << describe(got) << " want " << describe(want);
        return;
      }
    }
  }
}

TEST(EvaluateRational, NanGivesNan) {
  sampler s(3);
  rational_set r = make_rational_set(s);
  EXPECT_TRUE(std::isnan(library_rational(r, ld_nan())));
  EXPECT_TRUE(std::isnan(library_rational(r, -ld_nan())));
}

// --- exact floor and ceil against the platform's ---

std::vector<long double> rounding_samples() {
  std::vector<long double> v = {0.0L,
                                -0.0L,
                                ld_inf(),
                                -ld_inf(),
                                ld_max(),
                                -ld_max(),
                                ld_min(),
                                -ld_min(),
                                ld_denorm_min(),
                                -ld_denorm_min(),
                                ld_min() - ld_denorm_min(),
                                0.5L,
                                -0.5L,
                                from_bits(0x3FFE, 0xFFFFFFFFFFFFFFFF),  // just below 1
                                -from_bits(0x3FFE, 0xFFFFFFFFFFFFFFFF),
                                1.0L,
                                -1.0L,
                                from_bits(0x3FFF, 0x8000000000000001),
                                -from_bits(0x3FFF, 0x8000000000000001),
                                1.5L,
                                -1.5L,
                                2.5L,
                                -2.5L,
                                0x1p64L,
                                -0x1p64L,
                                0x1p100L,
                                -0x1p1000L,
                                1e4000L};
  // The neighbourhood of 2^62 and 2^63, where the fraction runs out.
  for (long double c : {0x1p62L, 0x1p63L}) {
    for (long double base : {c, -c}) {
      for (long double d : {-2.5L, -2.0L, -1.5L, -1.0L, -0.5L, 0.0L, 0.5L, 1.0L, 1.5L, 2.0L, 4.0L}) {
        long double x = base + d;
        v.push_back(x);
      }
    }
  }
  for (int k = -70; k <= 70; ++k) {  // powers of two and their neighbours
    long double p = std::ldexp(1.0L, k);
    for (long double x : {p, std::nextafter(p, 0.0L), std::nextafter(p, ld_inf())}) {
      v.push_back(x);
      v.push_back(-x);
    }
  }
  sampler s(99);
  for (int i = 0; i < 20000; ++i) {
    // Random encodings over the whole exponent range, and values of every
    // size up to 2^64 with random fractions.
    if (i % 2) {
      std::uint16_t se = static_cast<std::uint16_t>(s.next() % 0x10000);
      std::uint64_t sig = s.next();
      if ((se & 0x7FFF) == 0x7FFF) continue;  // NaNs and infinities are covered above
      sig = (se & 0x7FFF) ? (sig | 0x8000000000000000) : (sig & 0x7FFFFFFFFFFFFFFF);
      v.push_back(from_bits(se, sig));
    } else {
      long double x = s.log_uniform(1e-3L, 0x1p64L);
      v.push_back(i % 4 ? x : -x);
    }
  }
  return v;
}

// x87 control words: 64-, 53- and 24-bit precision, each with the four
// rounding modes.  The caller may leave any of them.
std::vector<unsigned short> x87_control_words() {
  std::vector<unsigned short> cw;
  for (unsigned short precision : {0x0300, 0x0200, 0x0000})
    for (unsigned short rounding : {0x0000, 0x0400, 0x0800, 0x0C00})
      cw.push_back(static_cast<unsigned short>(0x007F | precision | rounding));
  return cw;
}
void set_control_word(unsigned short cw) { __asm__ __volatile__("fldcw %0" ::"m"(cw)); }
constexpr unsigned short default_control_word = 0x037F;

// In every precision and rounding mode, signed zeros included: floorl and
// ceill do not depend on them.  trunc is floor at and above zero, ceil below.
TEST(PlatformRounding, FloorCeilAndTruncMatchThePlatformBitForBit) {
  const std::vector<long double> v = rounding_samples();
  for (unsigned short cw : x87_control_words()) {
    for (long double x : v) {
      set_control_word(cw);
      long double f = km::platform::floor(x), pf = ::floorl(x);
      long double c = km::platform::ceil(x), pc = ::ceill(x);
      long double t = km::platform::trunc(x), pt = ::truncl(x);
      set_control_word(default_control_word);
      if (!same_bits(f, pf) || !same_bits(c, pc) || !(same_bits(t, pt) || std::isnan(x))) {
        ADD_FAILURE() << "control word " << cw << ", " << describe(x) << ": floor " << describe(f)
                      << " vs " << describe(pf) << ", ceil " << describe(c) << " vs "
                      << describe(pc) << ", trunc " << describe(t) << " vs " << describe(pt);
        return;
      }
    }
  }
}

// The conversion of an integral value: the cast's value, in every precision
// and rounding mode, over the whole long long range.
TEST(PlatformRounding, IntegralToLongLongIsTheCastInEveryMode) {
  std::vector<long double> v = {0.0L, -0.0L, 1.0L, -1.0L, 2.0L, -3.0L, 0x1p62L, -0x1p62L,
                                static_cast<long double>(LLONG_MAX),
                                static_cast<long double>(LLONG_MIN),
                                static_cast<long double>(LLONG_MAX - 1),
                                static_cast<long double>(LLONG_MIN + 1),
                                static_cast<long double>(INT_MAX), static_cast<long double>(INT_MIN)};
  sampler s(5);
  for (int i = 0; i < 20000; ++i) {
    // Random integers of every width up to 63 bits, both signs.
    long long n = static_cast<long long>(s.next() >> (1 + i % 63));
    v.push_back(static_cast<long double>(i % 2 ? n : -n));
  }
  for (unsigned short cw : x87_control_words()) {
    for (long double r : v) {
      set_control_word(cw);
      long long got = km::platform::integral_to_llong(r);
      set_control_word(default_control_word);
      if (got != static_cast<long long>(r)) {
        ADD_FAILURE() << "control word " << cw << ": " << describe(r) << " gave " << got;
        return;
      }
    }
  }
}

TEST(PlatformRounding, NanStaysNan) {
  for (long double x : {ld_nan(), -ld_nan(), from_bits(0x7FFF, 0xC000000000000123)}) {
    EXPECT_TRUE(std::isnan(km::platform::floor(x)));
    EXPECT_TRUE(std::isnan(km::platform::ceil(x)));
  }
}

// --- the platform layer keeps errno as it was ---

struct platform_case {
  const char* name;
  long double (*ours)();
  long double (*theirs)();
};

const platform_case platform_cases[] = {
    {"exp(-20000)", [] { return km::platform::exp(-20000.0L); }, [] { return ::expl(-20000.0L); }},
    {"exp(20000)", [] { return km::platform::exp(20000.0L); }, [] { return ::expl(20000.0L); }},
    {"ldexp(1, -20000)", [] { return km::platform::ldexp(1.0L, -20000); },
     [] { return ::ldexpl(1.0L, -20000); }},
    {"ldexp(1, 20000)", [] { return km::platform::ldexp(1.0L, 20000); },
     [] { return ::ldexpl(1.0L, 20000); }},
    {"log(0)", [] { return km::platform::log(0.0L); }, [] { return ::logl(0.0L); }},
    {"log(-1)", [] { return km::platform::log(-1.0L); }, [] { return ::logl(-1.0L); }},
    {"pow(0, -1)", [] { return km::platform::pow(0.0L, -1.0L); }, [] { return ::powl(0.0L, -1.0L); }},
    {"pow(10, 10000)", [] { return km::platform::pow(10.0L, 10000.0L); },
     [] { return ::powl(10.0L, 10000.0L); }},
    {"pow(-2, 0.5)", [] { return km::platform::pow(-2.0L, 0.5L); }, [] { return ::powl(-2.0L, 0.5L); }},
    {"sin(inf)", [] { return km::platform::sin(ld_inf()); }, [] { return ::sinl(ld_inf()); }},
    {"log1p(-1)", [] { return km::platform::log1p(-1.0L); }, [] { return ::log1pl(-1.0L); }},
    {"log1p(-2)", [] { return km::platform::log1p(-2.0L); }, [] { return ::log1pl(-2.0L); }},
    {"sqrt(-1)", [] { return km::platform::sqrt(-1.0L); }, [] { return ::sqrtl(-1.0L); }},
    {"frexp(denorm_min)",
     [] {
       int e;
       return km::platform::frexp(ld_denorm_min(), &e);
     },
     [] {
       int e;
       return ::frexpl(ld_denorm_min(), &e);
     }},
};

TEST(PlatformLayer, LeavesErrnoAsItWasAndReturnsThePlatformsValue) {
  int platform_writes = 0;
  for (const auto& c : platform_cases) {
    SCOPED_TRACE(c.name);
    for (int preset : {errno_sentinel, 0, EDOM}) {
      errno = preset;
      long double got = c.ours();
      EXPECT_EQ(errno, preset);
      errno = preset;
      long double want = c.theirs();
      if (errno != preset) ++platform_writes;
      EXPECT_TRUE(same_value(got, want)) << describe(got) << " vs " << describe(want);
    }
  }
  // The layer has something to keep out: the platform does write errno here.
  EXPECT_GT(platform_writes, 0);
}

// The exact frexp and ldexp of the layer against the platform's, bit for bit,
// over every class of value and exponents that leave the normal range.
TEST(PlatformLayer, FrexpAndLdexpMatchThePlatformEverywhere) {
  std::vector<long double> v = rounding_samples();
  for (long double x : {0.0L, -0.0L, ld_inf(), -ld_inf(), ld_denorm_min(), -ld_denorm_min(),
                        ld_min(), -ld_min(), ld_max(), -ld_max(),
                        from_bits(0x0000, 0x7FFFFFFFFFFFFFFF), from_bits(0x7FFE, 0x8000000000000000)})
    v.push_back(x);
  // frexp normalizes a subnormal itself: every position of the leading one,
  // random low bits under it, both signs, and the pseudo-denormals (integer
  // bit set in the zero exponent field).
  sampler s(7);
  for (int k = 0; k < 64; ++k) {
    std::uint64_t one = std::uint64_t{1} << k;
    for (std::uint64_t sig : {one, one | (s.next() & (one - 1)), (one - 1) | one})
      for (std::uint16_t se : {std::uint16_t{0x0000}, std::uint16_t{0x8000}}) v.push_back(from_bits(se, sig));
  }
  // The edges of the normal range, where a product by a power of two stops
  // being exact: one step inside, and values that a shift by one or two
  // takes just across (the first rounds to min itself).
  for (long double x : {from_bits(0x0001, 0x8000000000000001), from_bits(0x0002, 0xFFFFFFFFFFFFFFFF),
                        from_bits(0x0002, 0x8000000000000000), from_bits(0x7FFE, 0xFFFFFFFFFFFFFFFE),
                        from_bits(0x7FFD, 0xFFFFFFFFFFFFFFFF), from_bits(0x7FFD, 0x8000000000000000)})
    for (long double y : {x, -x}) v.push_back(y);
  const int shifts[] = {0,     1,      -1,     2,      -2,     32,    -32,    64,     -64,
                        128,   -128,   1022,   -1022,  1023,   -1023, 16382,  -16382, 16383,
                        -16383, 16445, -16445, 16446, -16446, 40000, -40000};
  for (long double x : v) {
    int e1 = 0, e2 = 0;
    long double m1 = km::platform::frexp(x, &e1), m2 = ::frexpl(x, &e2);
    if (!same_value(m1, m2) || (std::isfinite(x) && e1 != e2)) {
      ADD_FAILURE() << "frexp " << describe(x) << ": " << describe(m1) << " " << e1 << " vs "
                    << describe(m2) << " " << e2;
      return;
    }
    for (int n : shifts) {
      errno = errno_sentinel;
      long double a = km::platform::ldexp(x, n);
      EXPECT_EQ(errno, errno_sentinel);
      long double b = ::ldexpl(x, n);
      if (!same_value(a, b)) {
        ADD_FAILURE() << "ldexp " << describe(x) << ", " << n << ": " << describe(a) << " vs "
                      << describe(b);
        return;
      }
    }
  }
  // In every precision and rounding mode frexp is exact, and so is ldexp
  // where its result is normal: the platform's value at 64 bits, rounding
  // to nearest.  (The platform's own frexpl rounds a subnormal argument to
  // a reduced precision.)  A result outside the normal range comes from the
  // platform, which rounds it in the caller's state.
  for (unsigned short cw : x87_control_words()) {
    for (long double x : v) {
      for (int n : shifts) {
        int e1 = 0, e2 = 0;
        long double b = ::ldexpl(x, n), m2 = ::frexpl(x, &e2);
        set_control_word(cw);
        long double a = km::platform::ldexp(x, n), m1 = km::platform::frexp(x, &e1);
        long double here = ::ldexpl(x, n);
        if (!std::isnormal(b) || !std::isnormal(here)) b = here;
        set_control_word(default_control_word);
        if (!same_value(a, b) || !same_value(m1, m2) || (std::isfinite(x) && e1 != e2)) {
          ADD_FAILURE() << "control word " << cw << ", " << describe(x) << ", " << n << ": ldexp "
                        << describe(a) << " vs " << describe(b) << ", frexp " << describe(m1)
                        << " vs " << describe(m2);
          return;
        }
      }
    }
  }
}

// At these arguments the platform's logl and expl are not correctly rounded
// (found by search against MPFR).  A call with a constant argument must
// still give the platform's value: a compiler that folded it would give the
// correctly rounded one instead.
TEST(PlatformLayer, ConstantArgumentsReachThePlatformAtRunTime) {
  volatile long double lx = 0xe.b3f5103a37f9ap-2L, ex = -0xc.694677e4cae96p+0L;
  long double runtime_log = ::logl(lx), runtime_exp = ::expl(ex);
  EXPECT_TRUE(same_bits(km::platform::log(0xe.b3f5103a37f9ap-2L), runtime_log));
  EXPECT_TRUE(same_bits(km::platform::exp(-0xc.694677e4cae96p+0L), runtime_exp));
  // The case is a real one only while the platform misrounds it.
  mpfr_t a, r;
  mpfr_inits2(64, a, r, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_ld(a, lx, MPFR_RNDN);
  mpfr_log(r, a, MPFR_RNDN);
  bool log_misrounded = !same_bits(mpfr_get_ld(r, MPFR_RNDN), runtime_log);
  mpfr_set_ld(a, ex, MPFR_RNDN);
  mpfr_exp(r, a, MPFR_RNDN);
  bool exp_misrounded = !same_bits(mpfr_get_ld(r, MPFR_RNDN), runtime_exp);
  mpfr_clears(a, r, static_cast<mpfr_ptr>(nullptr));
  if (!log_misrounded || !exp_misrounded)
    GTEST_SKIP() << "this platform rounds these arguments correctly";
}

TEST(PlatformLayer, FrexpAndLdexpGiveThePlatformsParts) {
  int e1 = 0, e2 = 0;
  long double m1 = km::platform::frexp(-0x1.8p-16400L, &e1);
  long double m2 = ::frexpl(-0x1.8p-16400L, &e2);
  EXPECT_TRUE(same_bits(m1, m2));
  EXPECT_EQ(e1, e2);
  EXPECT_TRUE(same_bits(km::platform::ldexp(0.75L, -16440), ::ldexpl(0.75L, -16440)));
}

}  // namespace
