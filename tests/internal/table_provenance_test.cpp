// SPDX-License-Identifier: MIT
// Where each coefficient table of the library comes from, checked against
// the bound or the derivation that its comment states.
//
// A fit is read out of the library as it is evaluated and measured as an
// approximation: its rational, with the stored coefficients and offset and
// in exact arithmetic, against the function it approximates at 256 bits, on
// a dense grid of its variable plus the grid's two ends.  Rounding in the
// long double evaluation is not part of this (the exports' accuracy tests
// measure it).  Each fit is first tied to the library's own value: the form
// evaluated in long double from the tables read, with the offset stated
// here, gives the library's result bit for bit, so the form measured is the
// one the library computes.  Tables of exact constants are derived again.
//
// The bounds were measured on 243 times as many points per fit (a grid of
// which the one here is a subset), and sit just above that measurement.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

// Before any header that evaluates a table: see table_reader below.
#include "kepra/math/tools/rational.hpp"

namespace table_reader {

// The tables that the evaluations since start() have read, in order.
struct reading {
  const long double* a;
  const unsigned long long* denom;  // rationals over integers only
  int n;
};
inline bool active = false;
inline reading seen[8];
inline int count = 0;
inline int overflow = 0;

inline void start() {
  count = overflow = 0;
  active = true;
}
inline void note(const long double* a, const unsigned long long* denom, int n) {
  if (!active) return;
  if (count < 8)
    seen[count++] = {a, denom, n};
  else
    ++overflow;
}

}  // namespace table_reader

// Every table of the library is evaluated through evaluate_polynomial or
// evaluate_rational.  Specialised for long double tables ahead of their
// users, they note which table each call reads and evaluate it with the
// library's own body, so every value is what the library computes.
namespace kepra {
namespace math {
namespace tools {

#define KEPRA_NOTED_POLYNOMIAL(N)                                                               \
  template <>                                                                                   \
  inline long double evaluate_polynomial<N, long double, long double>(const long double(&a)[N], \
                                                                      const long double& x) {   \
    table_reader::note(a, nullptr, N);                                                          \
    return detail::evaluate_polynomial_c_imp(                                                   \
        a, x, static_cast<const std::integral_constant<int, N>*>(nullptr));                     \
  }
KEPRA_NOTED_POLYNOMIAL(6)
KEPRA_NOTED_POLYNOMIAL(7)
KEPRA_NOTED_POLYNOMIAL(8)
KEPRA_NOTED_POLYNOMIAL(9)
#undef KEPRA_NOTED_POLYNOMIAL

template <>
inline long double evaluate_rational<17, long double, unsigned long long, long double>(
    const long double (&num)[17], const unsigned long long (&denom)[17], const long double& x) {
  table_reader::note(num, denom, 17);
  return detail::evaluate_rational_c_imp(
      num, denom, x, static_cast<const std::integral_constant<int, 17>*>(nullptr));
}

}  // namespace tools
}  // namespace math
}  // namespace kepra

#include "../erf_formulas.hpp"
#include "c_policy.hpp"
#include "kepra/math/special_functions/cbrt.hpp"
#include "kepra/math/special_functions/erf.hpp"
#include "kepra/math/special_functions/expm1.hpp"
#include "kepra/math/special_functions/gamma.hpp"
#include "kepra/math/special_functions/lanczos.hpp"
#include "mpfr_reference.hpp"
#include "test_support.hpp"

using namespace kepra_test;
using kepra::math::lanczos::lanczos17m64;
namespace c_policies = kepra::math::c_policies;

namespace {

using table = std::vector<long double>;

// The tables read by one evaluation.
template <class F>
std::vector<table_reader::reading> tables_read_by(F evaluate) {
  table_reader::start();
  (void)evaluate();
  table_reader::active = false;
  EXPECT_EQ(table_reader::overflow, 0);
  return {table_reader::seen, table_reader::seen + table_reader::count};
}

table copy_of(const table_reader::reading& r) { return table(r.a, r.a + r.n); }

// P and Q of a rational evaluation: Q is the one whose constant term is 1.
struct rational {
  table p, q;
};

template <class F>
rational rational_read_by(F evaluate) {
  std::vector<table_reader::reading> r = tables_read_by(evaluate);
  rational out;
  if (r.size() != 2) {
    ADD_FAILURE() << r.size() << " tables read, not a P and a Q";
    return out;
  }
  const bool q_first = r[0].a[0] == 1;
  EXPECT_NE(q_first, r[1].a[0] == 1) << "no Q with constant term 1, or two";
  out.p = copy_of(r[q_first ? 1 : 0]);
  out.q = copy_of(r[q_first ? 0 : 1]);
  return out;
}

// The library's polynomial body for a table of any of its sizes.
long double poly(const table& a, long double x) {
  namespace d = kepra::math::tools::detail;
  switch (a.size()) {
    case 6:
      return d::evaluate_polynomial_c_imp(
          a.data(), x, static_cast<const std::integral_constant<int, 6>*>(nullptr));
    case 7:
      return d::evaluate_polynomial_c_imp(
          a.data(), x, static_cast<const std::integral_constant<int, 7>*>(nullptr));
    case 8:
      return d::evaluate_polynomial_c_imp(
          a.data(), x, static_cast<const std::integral_constant<int, 8>*>(nullptr));
    case 9:
      return d::evaluate_polynomial_c_imp(
          a.data(), x, static_cast<const std::integral_constant<int, 9>*>(nullptr));
  }
  ADD_FAILURE() << "no polynomial body for " << a.size() << " terms";
  return 0;
}

// --- exact arithmetic ---

// a[0] + a[1] t + ... at 256 bits; the coefficients are exact there.
void exact_poly(mpfr_ptr out, const table& a, mpfr_srcptr t) {
  mp c;
  mpfr_set_ui(out, 0, MPFR_RNDN);
  for (std::size_t k = a.size(); k-- > 0;) {
    mpfr_mul(out, out, t, MPFR_RNDN);
    mpfr_set_ld(c.v, a[k], MPFR_RNDN);
    mpfr_add(out, out, c.v, MPFR_RNDN);
  }
}

// Y + P(t) / Q(t).
void exact_form(mpfr_ptr out, const rational& r, float y, mpfr_srcptr t) {
  mp p, q;
  exact_poly(p.v, r.p, t);
  exact_poly(q.v, r.q, t);
  mpfr_div(out, p.v, q.v, MPFR_RNDN);
  mpfr_add_d(out, out, y, MPFR_RNDN);
}

// |got / want - 1|.
double relative_error(mpfr_srcptr got, mpfr_srcptr want) {
  mp e;
  mpfr_div(e.v, got, want, MPFR_RNDN);
  mpfr_sub_ui(e.v, e.v, 1, MPFR_RNDN);
  return std::fabs(mpfr_get_d(e.v, MPFR_RNDN));
}

// Grid i of n over [lo, hi], at the midpoints of n equal cells; a grid of
// n times an odd number has these among its own.
long double grid(long double lo, long double hi, int i, int n) {
  return lo + (hi - lo) * ((i + 0.5L) / n);
}

std::string bound_text(double log2_bound) {
  char s[64];
  std::snprintf(s, sizeof s, "2**%.1f", log2_bound);
  return s;
}

// --- the fits ---

// A fit Y + P(t)/Q(t) of g(z): the rational in its variable t, over the range
// of t that its interval of z gives.
struct fit {
  const char* name;
  float y;
  long double t_lo, t_hi;                     // the variable's range, both ends measured
  long double z_lo, z_hi;                     // the interval of the argument
  void (*z_of)(mpfr_ptr z, mpfr_srcptr t);    // the argument at t
  void (*target)(mpfr_ptr g, mpfr_srcptr z);  // what Y + P(t)/Q(t) approximates
  long double (*library)(long double z);      // the library's value at z
  long double (*form)(const rational&, float y, long double z);  // the same, from the tables
  double log2_bound;                                             // |rel err| < 2^log2_bound
  int points;
};

// erf(z) = z (Y + P(z^2)/Q(z^2)).
void z_sqrt(mpfr_ptr z, mpfr_srcptr t) { mpfr_sqrt(z, t, MPFR_RNDN); }
void erf_over_z(mpfr_ptr g, mpfr_srcptr z) {
  mpfr_erf(g, z, MPFR_RNDN);
  mpfr_div(g, g, z, MPFR_RNDN);
}
long double erf_library(long double z) { return c_policies::erf(z); }
long double erf_form(const rational& r, float y, long double z) {
  long double t = z * z;
  return z * (y + poly(r.p, t) / poly(r.q, t));
}

// erfc(z) = (Y + P(t)/Q(t)) e^(-z^2) / z.
template <int c2>  // the interval's centre, times 2
void z_shifted(mpfr_ptr z, mpfr_srcptr t) {
  mpfr_add_d(z, t, c2 / 2.0, MPFR_RNDN);
}
void z_reciprocal(mpfr_ptr z, mpfr_srcptr t) { mpfr_ui_div(z, 1, t, MPFR_RNDN); }
void erfc_scaled(mpfr_ptr g, mpfr_srcptr z) {
  mp e;
  mpfr_erfc(g, z, MPFR_RNDN);
  mpfr_sqr(e.v, z, MPFR_RNDN);
  mpfr_exp(e.v, e.v, MPFR_RNDN);
  mpfr_mul(g, g, e.v, MPFR_RNDN);
  mpfr_mul(g, g, z, MPFR_RNDN);
}
long double erfc_library(long double z) { return c_policies::erfc(z); }
template <int c2>
long double erfc_form(const rational& r, float y, long double z) {
  long double t = c2 ? z - c2 / 2.0L : 1 / z;
  long double s = y + poly(r.p, t) / poly(r.q, t);
  return s * erf_formulas::exp_minus_square_over(z);
}

// e^x - 1 = x Y + (P(x) x) / Q(x), that is x (Y + P(x)/Q(x)).
void z_same(mpfr_ptr z, mpfr_srcptr t) { mpfr_set(z, t, MPFR_RNDN); }
void expm1_over_x(mpfr_ptr g, mpfr_srcptr x) {
  mpfr_expm1(g, x, MPFR_RNDN);
  mpfr_div(g, g, x, MPFR_RNDN);
}
long double expm1_library(long double x) { return c_policies::expm1(x); }
long double expm1_form(const rational& r, float y, long double x) {
  long double t = x * y;
  return (poly(r.p, x) * x) / poly(r.q, x) + t;
}

// log Gamma(z) = r(z) (Y + P(x)/Q(x)), r the prefix that vanishes where
// log Gamma does.
void z_plus_two(mpfr_ptr z, mpfr_srcptr t) { mpfr_add_ui(z, t, 2, MPFR_RNDN); }
void z_plus_one(mpfr_ptr z, mpfr_srcptr t) { mpfr_add_ui(z, t, 1, MPFR_RNDN); }
void z_two_minus(mpfr_ptr z, mpfr_srcptr t) { mpfr_ui_sub(z, 2, t, MPFR_RNDN); }
// log Gamma(z) / ((z - a)(z - b)).
template <int a, int b>
void lgamma_over_prefix(mpfr_ptr g, mpfr_srcptr z) {
  mp u, v;
  mpfr_lngamma(g, z, MPFR_RNDN);
  mpfr_sub_si(u.v, z, a, MPFR_RNDN);
  mpfr_sub_si(v.v, z, b, MPFR_RNDN);
  mpfr_div(g, g, u.v, MPFR_RNDN);
  mpfr_div(g, g, v.v, MPFR_RNDN);
}
long double lgamma_library(long double z) { return c_policies::lgamma(z); }
long double lgamma_above_2_form(const rational& r, float y, long double z) {
  long double zm2 = z + (-2);
  long double prefix = zm2 * (z + 1);
  long double R = poly(r.p, zm2) / poly(r.q, zm2);
  return (prefix * y + R * prefix) + 0.0L;
}
long double lgamma_above_1_form(const rational& r, float y, long double z) {
  long double zm1 = z + (-1), zm2 = z + (-2);
  long double R = poly(r.p, zm1) / poly(r.q, zm1);
  long double prefix = zm1 * zm2;
  return (prefix * y + R * prefix) + 0.0L;
}
long double lgamma_below_2_form(const rational& r, float y, long double z) {
  long double zm1 = z + (-1), zm2 = z + (-2);
  long double prefix = zm1 * zm2;
  long double x = opaque(-zm2);
  long double R = poly(r.p, x) / poly(r.q, x);
  return (prefix * y + R * prefix) + 0.0L;
}

constexpr int grid_points = 4096;
constexpr long double tiny = 0x1p-64L;  // the measured end next to a removable singularity

const fit fits[] = {
    {"erf_1e_10_to_0_5", 1.044948577880859375f, 1e-20L, 0.25L, 1e-10, 0.5L, z_sqrt, erf_over_z,
     erf_library, erf_form, -67.8, grid_points},
    {"erfc_0_5_to_1_5", 0.405935764312744140625f, 0, 1, 0.5L, 1.5L, z_shifted<1>, erfc_scaled,
     erfc_library, erfc_form<1>, -63.4, grid_points},
    {"erfc_1_5_to_2_5", 0.50672817230224609375f, 0, 1, 1.5L, 2.5L, z_shifted<3>, erfc_scaled,
     erfc_library, erfc_form<3>, -67.4, grid_points},
    {"erfc_2_5_to_4_5", 0.5405750274658203125f, -1, 1, 2.5L, 4.5L, z_shifted<7>, erfc_scaled,
     erfc_library, erfc_form<7>, -65.0, grid_points},
    {"erfc_4_5_to_110", 0.55825519561767578125f, 1 / 110.0L, 1 / 4.5L, 4.5L, 110, z_reciprocal,
     erfc_scaled, erfc_library, erfc_form<0>, -66.1, grid_points / 2},
    {"expm1_minus_0_5_to_0_5", 1.0281276702880859375f, -0.5L, 0.5L, -0.5L, 0.5L, z_same,
     expm1_over_x, expm1_library, expm1_form, -66.6, grid_points},
    {"lgamma_2_to_3", 0.158963680267333984375f, tiny, 1, 2 + 0x1p-62L, 3, z_plus_two,
     lgamma_over_prefix<2, -1>, lgamma_library, lgamma_above_2_form, -66.9, grid_points},
    {"lgamma_1_to_1_5", 0.52815341949462890625f, tiny, 0.5L, 1 + 0x1p-63L, 1.5L, z_plus_one,
     lgamma_over_prefix<1, 2>, lgamma_library, lgamma_above_1_form, -66.7, grid_points},
    {"lgamma_1_5_to_2", 0.452017307281494140625f, tiny, 0.5L, 1.5L + 0x1p-63L, 2, z_two_minus,
     lgamma_over_prefix<1, 2>, lgamma_library, lgamma_below_2_form, -66.9, grid_points},
};

void PrintTo(const fit& f, std::ostream* os) { *os << f.name; }

// Where the tables are read: a point of the interval away from its ends.
long double reading_point(const fit& f) { return f.z_lo + (f.z_hi - f.z_lo) / 4; }

class Fit : public ::testing::TestWithParam<fit> {};

TEST_P(Fit, IsTheFormTheLibraryEvaluates) {
  const fit& f = GetParam();
  rational r = rational_read_by([&] { return f.library(reading_point(f)); });
  ASSERT_FALSE(r.p.empty() || r.q.empty());
  sampler s(17);
  for (int i = 0; i < 64; ++i) {
    long double z = i == 0 ? f.z_lo : s.uniform(f.z_lo, f.z_hi);
    if (z >= f.z_hi) continue;
    long double got = f.library(z), want = f.form(r, f.y, z);
    EXPECT_TRUE(same_bits(got, want))
        << describe(z) << ": library " << describe(got) << ", form " << describe(want);
  }
}

TEST_P(Fit, StaysWithinItsBound) {
  const fit& f = GetParam();
  rational r = rational_read_by([&] { return f.library(reading_point(f)); });
  ASSERT_FALSE(r.p.empty() || r.q.empty());
  double worst = 0;
  long double worst_t = 0;
  mp t, z, g, form;
  for (int i = -1; i <= f.points; ++i) {
    long double ti = i < 0 ? f.t_lo : i == f.points ? f.t_hi : grid(f.t_lo, f.t_hi, i, f.points);
    mpfr_set_ld(t.v, ti, MPFR_RNDN);
    f.z_of(z.v, t.v);
    f.target(g.v, z.v);
    exact_form(form.v, r, f.y, t.v);
    double e = relative_error(form.v, g.v);
    if (!(e <= worst)) {
      worst = e;
      worst_t = ti;
    }
  }
  const double measured = std::log2(worst);
  std::printf("%s: |rel err| = 2**%.3f at t = %s, %d points\n", f.name, measured,
              describe(worst_t).c_str(), f.points + 2);
  EXPECT_LT(measured, f.log2_bound) << "bound " << bound_text(f.log2_bound);
}

INSTANTIATE_TEST_SUITE_P(TableProvenance, Fit, ::testing::ValuesIn(fits),
                         [](const ::testing::TestParamInfo<fit>& p) { return p.param.name; });

// --- the Lanczos sums ---

// g = 410210405 * 2^-25, exactly.
void set_g(mp& g) {
  mpfr_set_ui(g.v, 410210405, MPFR_RNDN);
  mpfr_div_2ui(g.v, g.v, 25, MPFR_RNDN);
}

// The numerators of lanczos_sum as fitted (the stored ones are these
// rounded), ascending.
const char* const fitted_numerators[17] = {
    "553681095419291969.2230556393350368550504", "731918863887667017.2511276782146694632234",
    "453393234285807339.4627124634539085143364", "174701893724452790.3546219631779712198035",
    "46866125995234723.82897281620357050883077", "9281280675933215.169109622777099699054272",
    "1403600894156674.551057997617468721789536", "165345984157572.7305349809894046783973837",
    "15333629842677.31531822808737907246817024", "1123152927963.956626161137169462874517318",
    "64763127437.92329018717775593533620578237", "2908830362.657527782848828237106640944457",
    "99764700.56999856729959383751710026787811", "2525791.604886139959837791244686290089331",
    "44516.94034970167828580039370201346554872", "488.0063567520005730476791712814838113252",
    "2.50662827463100050241576877135758834683"};

struct rational_over_integers {
  table num;
  std::vector<unsigned long long> denom;
};

template <class F>
rational_over_integers sum_read_by(F evaluate) {
  std::vector<table_reader::reading> r = tables_read_by(evaluate);
  rational_over_integers out;
  if (r.size() != 1 || r[0].denom == nullptr) {
    ADD_FAILURE() << r.size() << " tables read, not one rational";
    return out;
  }
  out.num = copy_of(r[0]);
  out.denom.assign(r[0].denom, r[0].denom + r[0].n);
  return out;
}

// num(z) / denom(z) at 256 bits, with the fitted numerators if asked.
void exact_sum(mpfr_ptr out, const rational_over_integers& s, mpfr_srcptr z, bool fitted) {
  mp d, c;
  mpfr_set_ui(out, 0, MPFR_RNDN);
  mpfr_set_ui(d.v, 0, MPFR_RNDN);
  for (std::size_t k = s.num.size(); k-- > 0;) {
    if (fitted)
      mpfr_set_str(c.v, fitted_numerators[k], 10, MPFR_RNDN);
    else
      mpfr_set_ld(c.v, s.num[k], MPFR_RNDN);
    mpfr_mul(out, out, z, MPFR_RNDN);
    mpfr_add(out, out, c.v, MPFR_RNDN);
    mpfr_mul(d.v, d.v, z, MPFR_RNDN);
    // The denominators pass 32 bits, the width of unsigned long on i386; as
    // long doubles they are exact.
    mpfr_set_ld(c.v, static_cast<long double>(s.denom[k]), MPFR_RNDN);
    mpfr_add(d.v, d.v, c.v, MPFR_RNDN);
  }
  mpfr_div(out, out, d.v, MPFR_RNDN);
}

// log of what lanczos_sum approximates, Gamma(z) e^(z + g - 0.5) /
// (z + g - 0.5)^(z - 0.5); the scaled sum approximates it times e^-g.
void log_lanczos_target(mpfr_ptr out, mpfr_srcptr z, bool scaled) {
  mp w, l, h;
  set_g(w);
  mpfr_add(w.v, w.v, z, MPFR_RNDN);
  mpfr_sub_d(w.v, w.v, 0.5, MPFR_RNDN);
  mpfr_lngamma(out, z, MPFR_RNDN);
  mpfr_add(out, out, w.v, MPFR_RNDN);
  mpfr_log(l.v, w.v, MPFR_RNDN);
  mpfr_sub_d(h.v, z, 0.5, MPFR_RNDN);
  mpfr_mul(l.v, l.v, h.v, MPFR_RNDN);
  mpfr_sub(out, out, l.v, MPFR_RNDN);
  if (scaled) {
    set_g(w);
    mpfr_sub(out, out, w.v, MPFR_RNDN);
  }
}

struct lanczos_fit {
  const char* name;
  bool scaled;
  long double (*sum)(long double z);
  bool fitted_decimals;  // the numerators as fitted instead of as stored
  double log2_bound;
};

const lanczos_fit lanczos_fits[] = {
    {"lanczos_sum", false, [](long double z) { return lanczos17m64::lanczos_sum(z); }, false,
     -65.2},
    {"lanczos_sum_expG_scaled", true,
     [](long double z) { return lanczos17m64::lanczos_sum_expG_scaled(z); }, false, -64.4},
    {"lanczos_sum_as_fitted", false, [](long double z) { return lanczos17m64::lanczos_sum(z); },
     true, -79.2},
};

void PrintTo(const lanczos_fit& f, std::ostream* os) { *os << f.name; }

class LanczosFit : public ::testing::TestWithParam<lanczos_fit> {};

TEST_P(LanczosFit, StaysWithinItsBound) {
  // On a grid uniform in log2 z over [-32, 50], and at z = +inf, where the
  // sum is num[16] / denom[16] and the target sqrt(2 pi) (times e^-g).
  const lanczos_fit& f = GetParam();
  rational_over_integers s = sum_read_by([&] { return f.sum(1.5L); });
  ASSERT_EQ(s.num.size(), 17u);
  const int n = grid_points;
  double worst = 0;
  long double worst_z = 0;
  mp e, z, sum, target;
  for (int i = -1; i <= n; ++i) {
    long double log2_z = i < 0 ? -32 : i == n ? 50 : grid(-32, 50, i, n);
    mpfr_set_ld(e.v, log2_z, MPFR_RNDN);
    mpfr_exp2(z.v, e.v, MPFR_RNDN);
    exact_sum(sum.v, s, z.v, f.fitted_decimals);
    mpfr_log(sum.v, sum.v, MPFR_RNDN);
    log_lanczos_target(target.v, z.v, f.scaled);
    mpfr_sub(e.v, sum.v, target.v, MPFR_RNDN);
    mpfr_expm1(e.v, e.v, MPFR_RNDN);
    double err = std::fabs(mpfr_get_d(e.v, MPFR_RNDN));
    if (!(err <= worst)) {
      worst = err;
      worst_z = mpfr_get_ld(z.v, MPFR_RNDN);
    }
  }
  mp limit, want, denom;
  if (f.fitted_decimals)
    mpfr_set_str(limit.v, fitted_numerators[16], 10, MPFR_RNDN);
  else
    mpfr_set_ld(limit.v, s.num[16], MPFR_RNDN);
  mpfr_set_ld(denom.v, static_cast<long double>(s.denom[16]), MPFR_RNDN);  // exact, as above
  mpfr_div(limit.v, limit.v, denom.v, MPFR_RNDN);
  mpfr_const_pi(want.v, MPFR_RNDN);
  mpfr_mul_2ui(want.v, want.v, 1, MPFR_RNDN);
  mpfr_sqrt(want.v, want.v, MPFR_RNDN);
  if (f.scaled) {
    mp g;
    set_g(g);
    mpfr_neg(g.v, g.v, MPFR_RNDN);
    mpfr_exp(g.v, g.v, MPFR_RNDN);
    mpfr_mul(want.v, want.v, g.v, MPFR_RNDN);
  }
  const double at_infinity = relative_error(limit.v, want.v);
  if (at_infinity > worst) {
    worst = at_infinity;
    worst_z = ld_inf();
  }
  const double measured = std::log2(worst);
  std::printf("%s: |rel err| = 2**%.3f at z = %s (2**%.3f at +inf), %d points\n", f.name, measured,
              describe(worst_z).c_str(), std::log2(at_infinity), n + 3);
  EXPECT_LT(measured, f.log2_bound) << "bound " << bound_text(f.log2_bound);
}

INSTANTIATE_TEST_SUITE_P(TableProvenance, LanczosFit, ::testing::ValuesIn(lanczos_fits),
                         [](const ::testing::TestParamInfo<lanczos_fit>& p) {
                           return p.param.name;
                         });

// A number that notes every long double converted to it.  The near sums
// convert each d[k-1] as they come to it, in order.
struct noting {
  long double v;
  static std::vector<long double>* seen;
  noting(int i) : v(i) {}
  noting(unsigned u) : v(u) {}
  noting(long double x) : v(x) {
    if (seen) seen->push_back(x);
  }
  static noting of(long double x) {
    noting n(0);
    n.v = x;
    return n;
  }
  noting& operator-=(const noting& b) { return *this = of(v - b.v); }
};
std::vector<long double>* noting::seen = nullptr;
noting operator+(const noting& a, const noting& b) { return noting::of(a.v + b.v); }
noting operator-(const noting& a, const noting& b) { return noting::of(a.v - b.v); }
noting operator*(const noting& a, const noting& b) { return noting::of(a.v * b.v); }
noting operator/(const noting& a, const noting& b) { return noting::of(a.v / b.v); }

template <class Sum>
table near_table_read_by(Sum sum) {
  table d;
  noting::seen = &d;
  (void)sum(noting::of(0.25L));
  noting::seen = nullptr;
  return d;
}

TEST(TableProvenance, LanczosNearTablesAreThePartialFractionsOverTheSumAtOneAndTwo) {
  // lanczos_sum(z) = c_0 + sum over k of c_k / (z + k - 1), c_k the residue
  // at z = 1 - k: num(1 - k) / prod over j != k - 1 of (j - (k - 1)), here
  // from the fitted numerators at 2048 bits.  near_1 holds c_k / sum(1),
  // near_2 c_k / sum(2).  The residues cancel more digits the larger k is:
  // from 40-digit numerators the first 11 entries of each table come out to
  // the bit, the last five only to about 2^-56, as the tables were made from
  // the fit at a higher precision.  Those five weigh below 2^-54 of the sum,
  // so what they differ by is far below its rounding.
  const mpfr_prec_t prec = 2048;
  mpfr_t num[17], prod, c, at1, at2, den, r;
  for (auto& x : num) mpfr_init2(x, prec);
  for (mpfr_t* x : {&prod, &c, &at1, &at2, &den, &r}) mpfr_init2(*x, prec);
  for (int i = 0; i < 17; ++i) mpfr_set_str(num[i], fitted_numerators[i], 10, MPFR_RNDN);
  // num(z) at an integer z.
  auto num_at = [&](mpfr_t out, long z) {
    mpfr_set_ui(out, 0, MPFR_RNDN);
    for (int i = 16; i >= 0; --i) {
      mpfr_mul_si(out, out, z, MPFR_RNDN);
      mpfr_add(out, out, num[i], MPFR_RNDN);
    }
  };
  // num(z) / (z (z + 1) ... (z + 15)) at z = 1 and 2.
  for (long z = 1; z <= 2; ++z) {
    mpfr_t& at = z == 1 ? at1 : at2;
    num_at(at, z);
    mpfr_set_ui(den, 1, MPFR_RNDN);
    for (long j = 0; j < 16; ++j) mpfr_mul_si(den, den, z + j, MPFR_RNDN);
    mpfr_div(at, at, den, MPFR_RNDN);
  }
  const table d1 =
      near_table_read_by([](const noting& y) { return lanczos17m64::lanczos_sum_near_1(y); });
  const table d2 =
      near_table_read_by([](const noting& y) { return lanczos17m64::lanczos_sum_near_2(y); });
  ASSERT_EQ(d1.size(), 16u);
  ASSERT_EQ(d2.size(), 16u);
  double worst_tail = 0;
  for (int k = 1; k <= 16; ++k) {
    SCOPED_TRACE(k);
    num_at(c, 1 - k);
    mpfr_set_ui(prod, 1, MPFR_RNDN);
    for (long j = 0; j < 16; ++j)
      if (j != k - 1) mpfr_mul_si(prod, prod, j - (k - 1), MPFR_RNDN);
    mpfr_div(c, c, prod, MPFR_RNDN);
    for (int base = 1; base <= 2; ++base) {
      mpfr_div(r, c, base == 1 ? at1 : at2, MPFR_RNDN);
      const long double stored = (base == 1 ? d1 : d2)[k - 1];
      mp exact, got;
      mpfr_set(exact.v, r, MPFR_RNDN);
      mpfr_set_ld(got.v, stored, MPFR_RNDN);
      const double e = relative_error(got.v, exact.v);
      if (k <= 11) {
        long double want = mpfr_get_ld(r, MPFR_RNDN);
        EXPECT_TRUE(same_bits(stored, want)) << describe(stored) << " vs " << describe(want);
      } else {
        worst_tail = std::fmax(worst_tail, e);
      }
    }
  }
  // Near y = 0 term k of near_1 is -d[k-1] y / k^2: the weight of each of
  // the last five in the sum.
  long double whole = 0, tail_weight = 0;
  for (int k = 1; k <= 16; ++k) whole += d1[k - 1] / (k * k);
  for (int k = 12; k <= 16; ++k)
    tail_weight = std::fmax(tail_weight, std::fabs(d1[k - 1] / (k * k) / whole));
  std::printf("near tables, entries 12 to 16: |rel err| = 2**%.3f, weight below 2**%.3f\n",
              std::log2(worst_tail), static_cast<double>(std::log2(tail_weight)));
  EXPECT_LT(std::log2(worst_tail), -56.1);
  EXPECT_LT(std::log2(tail_weight), -54.2);
  for (auto& x : num) mpfr_clear(x);
  for (mpfr_t* x : {&prod, &c, &at1, &at2, &den, &r}) mpfr_clear(*x);
}

// --- erf's constant for tiny arguments ---

TEST(TableProvenance, ErfTinyConstantIsTwoOverRootPiLessOneAndOneEighthRoundedOnce) {
  // Below 1e-10 erf(z) is z * 1.125 + z * c.  The library's results are
  // that sum with c the value derived here, on arguments among which each
  // neighbour of c would give another sum somewhere.
  mp c;
  mpfr_const_pi(c.v, MPFR_RNDN);
  mpfr_rec_sqrt(c.v, c.v, MPFR_RNDN);
  mpfr_mul_2ui(c.v, c.v, 1, MPFR_RNDN);
  mpfr_sub_d(c.v, c.v, 1.125, MPFR_RNDN);
  const long double want = mpfr_get_ld(c.v, MPFR_RNDN);
  const long double one_off[2] = {std::nextafter(want, 0.0L), std::nextafter(want, 1.0L)};
  sampler s(23);
  int told_apart[2] = {0, 0};
  for (int i = 0; i < 20000; ++i) {
    long double z = s.log_uniform(1e-4900L, 9e-11L);
    long double got = c_policies::erf(z);
    EXPECT_TRUE(same_bits(got, z * 1.125L + z * want)) << describe(z);
    for (int j = 0; j < 2; ++j)
      if (!same_bits(z * 1.125L + z * one_off[j], z * 1.125L + z * want)) ++told_apart[j];
  }
  EXPECT_GT(told_apart[0], 10) << "the arguments do not tell c from the value below it";
  EXPECT_GT(told_apart[1], 10) << "the arguments do not tell c from the value above it";
}

// --- expm1's offset ---

TEST(TableProvenance, Expm1ConstantTermIsOneLessTheOffset) {
  rational r = rational_read_by([] { return c_policies::expm1(0.25L); });
  ASSERT_FALSE(r.p.empty());
  EXPECT_TRUE(same_bits(r.p[0], 1 - static_cast<long double>(1.0281276702880859375f)));
}

// --- cbrt's starting guess ---

TEST(TableProvenance, CbrtStartIsCloseEnoughForTwoHalleySteps) {
  // The guess is P(m) 2^(r/3) for z = m 2^(3q + r), 0.5 <= m < 1 and
  // -2 <= r <= 2; P is read from the library, each factor 2^(r/3) is the
  // double nearest to it (derived here, and the decimals written in the
  // table are these).  A Halley step g <- g (g^3 + 2z) / (2 g^3 + z) takes
  // a relative error e to about (2/3) e^3.  Run exactly from every guess,
  // the iteration meets its test |1 - f| <= 2^-23 within two steps, and the
  // step that meets it leaves at most (2/3) 2^-69: below the rounding of
  // that step, so the result is as good as the last step's arithmetic.
  std::vector<table_reader::reading> r = tables_read_by([] { return c_policies::cbrt(0.75L); });
  ASSERT_EQ(r.size(), 1u);
  const table p = copy_of(r[0]);
  ASSERT_EQ(p.size(), 6u);
  for (long double a : p) EXPECT_EQ(static_cast<long double>(static_cast<double>(a)), a);
  double factor[5];
  for (int k = -2; k <= 2; ++k) {
    mp root;
    mpfr_set_si_2exp(root.v, 1, k, MPFR_RNDN);
    mpfr_cbrt(root.v, root.v, MPFR_RNDN);
    factor[k + 2] = mpfr_get_d(root.v, MPFR_RNDN);
  }
  const double written[5] = {0.6299605249474366, 0.7937005259840998, 1.0, 1.2599210498948732,
                             1.5874010519681996};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(factor[k], written[k]) << "2^(" << k - 2 << "/3)";

  const int n = grid_points * 2;
  double worst_p = 0, worst_start = 0, worst_after = 0;
  int most_steps = 0;
  mp m, z, want, g, g3, num, den, f, e;
  for (int i = -1; i <= n; ++i) {
    long double mi = i < 0 ? 0.5L : i == n ? 1.0L : grid(0.5L, 1.0L, i, n);
    const long double guess = poly(p, mi);
    mpfr_set_ld(m.v, mi, MPFR_RNDN);
    mpfr_cbrt(want.v, m.v, MPFR_RNDN);
    mpfr_set_ld(g.v, guess, MPFR_RNDN);
    worst_p = std::fmax(worst_p, relative_error(g.v, want.v));
    for (int k = -2; k <= 2; ++k) {
      mpfr_mul_2si(z.v, m.v, k, MPFR_RNDN);
      mpfr_cbrt(want.v, z.v, MPFR_RNDN);
      mpfr_set_ld(g.v, guess * factor[k + 2], MPFR_RNDN);
      worst_start = std::fmax(worst_start, relative_error(g.v, want.v));
      int steps = 0;
      bool stop = false;
      while (!stop && steps < 10) {
        mpfr_sqr(g3.v, g.v, MPFR_RNDN);
        mpfr_mul(g3.v, g3.v, g.v, MPFR_RNDN);
        mpfr_mul_2ui(num.v, z.v, 1, MPFR_RNDN);
        mpfr_add(num.v, num.v, g3.v, MPFR_RNDN);
        mpfr_mul_2ui(den.v, g3.v, 1, MPFR_RNDN);
        mpfr_add(den.v, den.v, z.v, MPFR_RNDN);
        mpfr_div(f.v, num.v, den.v, MPFR_RNDN);
        mpfr_mul(g.v, g.v, f.v, MPFR_RNDN);
        mpfr_ui_sub(e.v, 1, f.v, MPFR_RNDN);
        stop = std::fabs(mpfr_get_d(e.v, MPFR_RNDN)) <= 0x1p-23;
        ++steps;
      }
      most_steps = std::max(most_steps, steps);
      worst_after = std::fmax(worst_after, relative_error(g.v, want.v));
    }
  }
  std::printf("cbrt: P |rel err| = 2**%.3f, guess 2**%.3f, at most %d steps, then 2**%.3f\n",
              std::log2(worst_p), std::log2(worst_start), most_steps, std::log2(worst_after));
  EXPECT_LT(std::log2(worst_p), -19.6);
  EXPECT_LT(std::log2(worst_start), -19.6);
  EXPECT_LE(most_steps, 2);
  EXPECT_LT(std::log2(worst_after), -69.5);
}

}  // namespace
