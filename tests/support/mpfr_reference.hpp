// SPDX-License-Identifier: MIT
// Accuracy against MPFR: errors in units in the last place of the 64-bit
// significand, measured against a 256-bit reference value.
#ifndef KEPRA_TESTS_SUPPORT_MPFR_REFERENCE_HPP
#define KEPRA_TESTS_SUPPORT_MPFR_REFERENCE_HPP

#include <mpfr.h>

#include <cstdint>
#include <functional>
#include <string>

#include "sampler.hpp"

namespace kepra_test {

constexpr mpfr_prec_t reference_precision = 256;

// An MPFR number at the reference precision, cleared on scope exit.
struct mp {
  mpfr_t v;
  mp() { mpfr_init2(v, reference_precision); }
  ~mp() { mpfr_clear(v); }
  mp(const mp&) = delete;
  mp& operator=(const mp&) = delete;
};

// |got - exact| / ulp(exact), where ulp is that of the long double binade of
// the exact value (never below 2^-16445).  Infinite or NaN disagreements give
// +inf; agreement on a non-finite value gives 0.
double ulp_error(long double got, mpfr_srcptr exact);

// |got - exact| as a double (for absolute-error checks near zeros).
double abs_error(long double got, mpfr_srcptr exact);

using mpfr_fn1 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using mpfr_fn2 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// ulp error of got = f(x) against MPFR's reference.
double ulp_error1(mpfr_fn1 ref, long double x, long double got);
double ulp_error2(mpfr_fn2 ref, long double x, long double y, long double got);

// Error of got = f(x) in ulps of the result where |f(x)| is 1 or more, in
// units of 2^-63 (an ulp of 1) absolute below that: next to a zero of f the
// absolute error is what an evaluation can keep.  *absolute, when given,
// tells which of the two it was.
double mixed_error1(mpfr_fn1 ref, long double x, long double got, bool* absolute = nullptr);

// log|Gamma(x)|, MPFR's lgamma without its sign output.
int mpfr_lgamma_abs(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t rnd);

// Result of a sweep over sampled arguments.
struct sweep_result {
  double max_ulp = 0;
  long double worst_x = 0;
  long double worst_y = 0;
  long count = 0;

  // Counts one sample and keeps the worst; a NaN error counts as the worst.
  void add(double e, long double x, long double y = 0) {
    ++count;
    if (e > max_ulp || e != e) {
      max_ulp = e;
      worst_x = x;
      worst_y = y;
    }
  }
};

sweep_result sweep1(mpfr_fn1 ref, const std::function<long double(long double)>& f,
                    long double lo, long double hi, long n, bool log_scale = false,
                    std::uint64_t seed = 42);

std::string describe_sweep(const sweep_result& r);

}  // namespace kepra_test

#endif
