// SPDX-License-Identifier: MIT
#include "mpfr_reference.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "test_support.hpp"

namespace kepra_test {

// Infinities match only when their signs agree. Finite values are subtracted at 256 bits and
// divided by the ulp of exact, not of got: with exact 1 the ulp is 2^-63, so got = 1 + 2^-63 gives
// 1.
double ulp_error(long double got, mpfr_srcptr exact) {
  if (mpfr_nan_p(exact)) return std::isnan(got) ? 0.0 : INFINITY;
  if (std::isnan(got)) return INFINITY;
  if (mpfr_inf_p(exact)) {
    if (std::isinf(got) && (got > 0) == (mpfr_sgn(exact) > 0)) return 0.0;
    return INFINITY;
  }
  if (std::isinf(got)) return INFINITY;
  mp diff, g;
  mpfr_set_ld(g.v, got, MPFR_RNDN);  // exact
  mpfr_sub(diff.v, g.v, exact, MPFR_RNDN);
  mpfr_abs(diff.v, diff.v, MPFR_RNDN);
  if (mpfr_zero_p(diff.v)) return 0.0;
  // ulp of the binade of exact: 2^(e-64) with exact = 0.1xxx * 2^e.
  long ulp_exp = mpfr_zero_p(exact) ? -16445 : static_cast<long>(mpfr_get_exp(exact)) - 64;
  // Subnormals are evenly spaced at 2^-16445, so smaller exponents are raised to that: for exact =
  // 2^-16400, e is -16399 and e - 64 = -16463 becomes -16445.
  if (ulp_exp < -16445) ulp_exp = -16445;
  mpfr_div_2si(diff.v, diff.v, ulp_exp, MPFR_RNDN);
  return mpfr_get_d(diff.v, MPFR_RNDN);
}

double abs_error(long double got, mpfr_srcptr exact) {
  mp diff, g;
  mpfr_set_ld(g.v, got, MPFR_RNDN);
  mpfr_sub(diff.v, g.v, exact, MPFR_RNDN);
  return std::fabs(mpfr_get_d(diff.v, MPFR_RNDN));
}

double ulp_error1(mpfr_fn1 ref, long double x, long double got) {
  mp a, r;
  mpfr_set_ld(a.v, x, MPFR_RNDN);
  ref(r.v, a.v, MPFR_RNDN);
  return ulp_error(got, r.v);
}

double ulp_error2(mpfr_fn2 ref, long double x, long double y, long double got) {
  mp a, b, r;
  mpfr_set_ld(a.v, x, MPFR_RNDN);
  mpfr_set_ld(b.v, y, MPFR_RNDN);
  ref(r.v, a.v, b.v, MPFR_RNDN);
  return ulp_error(got, r.v);
}

double mixed_error1(mpfr_fn1 ref, long double x, long double got, bool* absolute) {
  mp a, r;
  mpfr_set_ld(a.v, x, MPFR_RNDN);
  ref(r.v, a.v, MPFR_RNDN);
  // A NaN reference compares as 0 here, so it takes the ulp_error path, which handles it.
  bool below_one = mpfr_cmpabs_ui(r.v, 1) < 0;
  if (absolute) *absolute = below_one;
  // On [1, 2) an ulp is 2^-63, so the two measures meet at 1. For a result of 2^-70 missed by
  // 2^-64 this gives 0.5, where ulp_error would give 2^69.
  return below_one ? abs_error(got, r.v) / 0x1p-63 : ulp_error(got, r.v);
}

// Dropping the sign pointer gives the signature mpfr_fn1 needs.
int mpfr_lgamma_abs(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t rnd) {
  int sign;
  return mpfr_lgamma(r, &sign, x, rnd);
}

sweep_result sweep1(mpfr_fn1 ref, const std::function<long double(long double)>& f,
                    long double lo, long double hi, long n, bool log_scale,
                    std::uint64_t seed) {
  sampler s(seed);
  sweep_result r;
  for (long i = 0; i < n; ++i) {
    long double x = log_scale ? s.log_uniform(lo, hi) : s.uniform(lo, hi);
    // log_uniform can round just past an endpoint; such a sample is skipped uncounted, so r.count
    // may be below n.
    if (x < std::fmin(lo, hi) || x > std::fmax(lo, hi)) continue;
    double e = ulp_error1(ref, x, f(x));
    r.add(e, x);
  }
  return r;
}

std::string describe_sweep(const sweep_result& r) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "max %.3f ulp at x = %.21Lg (%ld samples)", r.max_ulp,
                r.worst_x, r.count);
  return buf;
}

}  // namespace kepra_test
