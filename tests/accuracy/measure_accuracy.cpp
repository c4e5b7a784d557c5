// SPDX-License-Identifier: MIT
// kepra_measure_accuracy: the largest error of every export with a rounded
// result, against a 256-bit MPFR reference, over each range that its
// accuracy test holds to a bound, sampled far more densely than the test
// does.  The bounds in tests/<export>_test.cpp and the accuracy table of the
// README come from its output.
//
//   kepra_measure_accuracy [--points N] [--threads T] [--seed S] [--only NAME,...]
//                          [--form TEXT]
//
// Each range is sampled as its test samples it; the first chunk of points is
// the test's own sample (same seed, same count), so the dense maximum is never
// below what the test sees.  The remaining points come in chunks of 10,000,
// each with its own seed derived from the range, its place and S, spread over
// T threads.  The figures depend on N and S only, not on T, and a run with a
// larger N covers every point of a smaller one.
//
// Where the largest errors sit in narrow places (tgamma, the reflection of
// lgamma) the maximum still grows with N: a larger --points with --only
// gives a closer figure.
#include <mpfr.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "kepra/math_c99l.h"
#include "mpfr_reference.hpp"
#include "test_support.hpp"

using namespace kepra_test;

namespace {

const long double root_eps = 0xB504F333F9DE6484p-95L;   // 2^-31.5 rounded
const long double forth_eps = 0x9837F0518DB8A96Fp-79L;  // 2^-15.75 rounded
const long double ld_max_ = std::numeric_limits<long double>::max();
const long double ld_min_ = std::numeric_limits<long double>::min();
const long double ld_tiny_ = std::numeric_limits<long double>::denorm_min();

// How a test draws its arguments.
enum class draw {
  lin,              // uniform in [lo, hi]
  log,              // uniform in the exponent
  one_plus,         // 1 + y, y uniform in the exponent over [lo, hi]
  one_minus,        // 1 - y
  minus_one_minus,  // -(1 - y)
  pair,             // x in the exponent, y = x * r with r in the exponent over [r_lo, r_hi]
  near_poles,       // x = -(n + d), n an integer in [lo, hi], log(n! |d|) uniform in [r_lo, r_hi]
};

// ulps throughout, or ulps where |f(x)| >= 1 and 2^-63 absolute below.
enum class measure { ulp, mixed };

struct function {
  const char* name;
  long double (*f1)(long double);
  mpfr_fn1 ref1;
  long double (*f2)(long double, long double);
  mpfr_fn2 ref2;
  double share;        // points per range, in units of --points
  bool poles = false;  // at zero and the negative integers, outside any accuracy figure
};

// MPFR computes the elementary functions in a few microseconds, erf and the
// gamma functions in tens, erfc in hundreds from 2.5 on: the shares keep a
// run with the default --points near ten minutes on 15 cores.  The largest
// errors of the elementary functions sit in narrow places that a million
// points can miss.
const function functions[] = {
    {"acosh", kepra_acoshl, mpfr_acosh, nullptr, nullptr, 10},
    {"asinh", kepra_asinhl, mpfr_asinh, nullptr, nullptr, 10},
    {"atanh", kepra_atanhl, mpfr_atanh, nullptr, nullptr, 10},
    {"cbrt", kepra_cbrtl, mpfr_cbrt, nullptr, nullptr, 10},
    {"erf", kepra_erfl, mpfr_erf, nullptr, nullptr, 2},
    {"erfc", kepra_erfcl, mpfr_erfc, nullptr, nullptr, 1},
    {"expm1", kepra_expm1l, mpfr_expm1, nullptr, nullptr, 10},
    {"hypot", nullptr, nullptr, kepra_hypotl, mpfr_hypot, 10},
    {"lgamma", kepra_lgammal, mpfr_lgamma_abs, nullptr, nullptr, 2, true},
    {"log1p", kepra_log1pl, mpfr_log1p, nullptr, nullptr, 10},
    {"tgamma", kepra_tgammal, mpfr_gamma, nullptr, nullptr, 2, true},
};

struct range {
  const char* fn;
  const char* note;  // the branch or form that the range exercises
  long double lo, hi;
  draw how;
  long test_n;              // the test's sample: its size (0: none) and seed
  std::uint64_t test_seed;
  double share = 1;         // of the function's points
  measure m = measure::ulp;
  long double r_lo = 0, r_hi = 0;
};

const range ranges[] = {
    // tests/acoshl_test.cpp
    {"acosh", "series", 0x1p-63L, root_eps, draw::one_plus, 10000, 42},
    {"acosh", "log1p form", root_eps, 0.5L, draw::one_plus, 10000, 42},
    {"acosh", "log1p form", 1.0L, 1.5L, draw::lin, 10000, 42},
    {"acosh", "logarithm", 1.5L, 3037000499.97L, draw::log, 10000, 42},
    {"acosh", "logarithm", 1.5L, 4.0L, draw::lin, 10000, 42},
    {"acosh", "asymptotic", 3037000500.0L, ld_max_, draw::log, 10000, 42},
    // tests/asinhl_test.cpp
    {"asinh", "x itself", 0x1p-16000L, root_eps, draw::log, 10000, 42},
    {"asinh", "series", root_eps, forth_eps, draw::log, 10000, 42},
    {"asinh", "log1p form", forth_eps, 0.5L, draw::log, 10000, 42},
    {"asinh", "log1p form", 0.0625L, 0.5L, draw::lin, 10000, 42},
    {"asinh", "logarithm", 0.5L, 3037000499.97L, draw::log, 10000, 42},
    {"asinh", "logarithm", 0.5L, 4.0L, draw::lin, 10000, 42},
    // Within both ranges above: the largest errors lie just above 0.5.
    {"asinh", "logarithm, above 0.5", 0.5L, 0.53L, draw::lin, 0, 0},
    {"asinh", "asymptotic", 3037000500.0L, ld_max_, draw::log, 10000, 42},
    {"asinh", "through asinh(-x)", -0.5L, -forth_eps, draw::log, 10000, 42},
    // tests/atanhl_test.cpp
    {"atanh", "x itself", 0x1p-16000L, root_eps, draw::log, 10000, 42},
    {"atanh", "series", root_eps, forth_eps, draw::log, 10000, 42},
    {"atanh", "log1p form", forth_eps, 0.5L, draw::log, 10000, 42},
    {"atanh", "log1p form", 0.0625L, 0.5L, draw::lin, 10000, 42},
    {"atanh", "log1p form", -0.5L, -forth_eps, draw::log, 10000, 42},
    {"atanh", "logarithm", 0.5L, 1.0L, draw::lin, 10000, 42},
    {"atanh", "logarithm", -1.0L, -0.5L, draw::lin, 10000, 42},
    {"atanh", "logarithm", 0x1p-63L, 0.5L, draw::one_minus, 10000, 13},
    {"atanh", "logarithm", 0x1p-63L, 0.5L, draw::minus_one_minus, 10000, 13},
    // tests/cbrtl_test.cpp
    {"cbrt", "one period", 0.125L, 8.0L, draw::lin, 20000, 42},
    {"cbrt", "shifted power of 2", 0x1p-190L, 0x1p191L, draw::log, 20000, 42},
    {"cbrt", "all normal values", ld_min_, ld_max_, draw::log, 20000, 42},
    {"cbrt", "division form", 0x1p16380L, ld_max_, draw::log, 20000, 42},
    {"cbrt", "subnormal", ld_tiny_, ld_min_, draw::log, 20000, 42},
    // tests/erfl_test.cpp
    {"erf", "tiny", 1e-4900L, 1e-10L, draw::log, 10000, 42},
    {"erf", "interval 1", 1e-10L, 0.5L, draw::log, 10000, 42},
    {"erf", "interval 1", 0.0L, 0.5L, draw::lin, 10000, 42},
    {"erf", "interval 2", 0.5L, 1.5L, draw::lin, 10000, 42},
    {"erf", "interval 3", 1.5L, 2.5L, draw::lin, 10000, 42},
    {"erf", "interval 4", 2.5L, 4.5L, draw::lin, 10000, 42},
    {"erf", "interval 5", 4.5L, 6.4f, draw::lin, 10000, 42},
    {"erf", "1 from 6.4", 6.4f, 7.0L, draw::lin, 10000, 42, 0.1},
    {"erf", "negative", -6.4f, -1e-10L, draw::lin, 10000, 42},
    // tests/erfcl_test.cpp
    {"erfc", "1 - erf, tiny", 1e-4900L, 1e-10L, draw::log, 10000, 42},
    {"erfc", "1 - erf", 1e-10L, 0.5L, draw::log, 10000, 42},
    {"erfc", "1 - erf", 0.0L, 0.5L, draw::lin, 10000, 42},
    {"erfc", "interval 2", 0.5L, 1.5L, draw::lin, 10000, 42},
    {"erfc", "interval 3", 1.5L, 2.5L, draw::lin, 10000, 42},
    {"erfc", "interval 4", 2.5L, 4.5L, draw::lin, 5000, 42},
    {"erfc", "interval 5", 4.5L, 6.4f, draw::lin, 5000, 42},
    // MPFR's erfc takes milliseconds a point here.
    {"erfc", "interval 5", 6.4f, 32.0L, draw::lin, 500, 42, 0.1},
    {"erfc", "interval 5", 32.0L, 106.5L, draw::lin, 10000, 42},
    {"erfc", "1 + erf(-x)", -0.5L, -1e-10L, draw::lin, 10000, 42},
    {"erfc", "2 - erfc(-x)", -110.0L, -0.5L, draw::log, 10000, 42},
    // tests/expm1l_test.cpp
    {"expm1", "rational", -0.5L, 0.5L, draw::lin, 20000, 42},
    {"expm1", "rational", -0.5L, -0.44L, draw::lin, 20000, 42},
    {"expm1", "rational", 0x1p-63L, 0x1p-7L, draw::log, 20000, 42},
    {"expm1", "rational", -0x1p-7L, -0x1p-63L, draw::log, 20000, 42},
    {"expm1", "expl(x) - 1", 0.5L, 0.75L, draw::lin, 20000, 42},
    {"expm1", "expl(x) - 1", 0.75L, 11355.99L, draw::log, 20000, 42},
    {"expm1", "expl(x) - 1", -0.75L, -0.5L, draw::lin, 20000, 42},
    {"expm1", "expl(x) - 1", -45.0L, -0.75L, draw::log, 20000, 42},
    // tests/hypotl_test.cpp: x, and y/x in [r_lo, r_hi]
    {"hypot", "y/x in [0.5, 1]", 0x1p-16300L, 0x1p16300L, draw::pair, 20000, 29, 1, measure::ulp,
     0.5L, 1.0L},
    {"hypot", "y/x in [2^-33, 0.5]", 0x1p-16300L, 0x1p16300L, draw::pair, 20000, 29, 1,
     measure::ulp, 0x1p-33L, 0.5L},
    {"hypot", "y/x in [2^-70, 2^-33]", 0x1p-16300L, 0x1p16300L, draw::pair, 20000, 29, 1,
     measure::ulp, 0x1p-70L, 0x1p-33L},
    {"hypot", "subnormal x, y/x in [2^-10, 1]", 0x1p-16440L, 0x1p-16382L, draw::pair, 20000, 29,
     1, measure::ulp, 0x1p-10L, 1.0L},
    // tests/lgammal_test.cpp
    {"lgamma", "next to the zero at 1", 0.9L, 1.1L, draw::lin, 10000, 42, 1, measure::mixed},
    {"lgamma", "next to the zero at 2", 1.9L, 2.1L, draw::lin, 10000, 42, 1, measure::mixed},
    {"lgamma", "log(1/z - euler)", 1e-4000L, 3.2e-10L, draw::log, 10000, 42},
    {"lgamma", "shifted up", 3.3e-10L, 0.9L, draw::log, 10000, 42},
    {"lgamma", "(z-1)(z-2)(Y + R(z-1))", 1.1L, 1.5L, draw::lin, 10000, 42},
    {"lgamma", "(z-1)(z-2)(Y + R(2-z))", 1.5L, 1.9L, draw::lin, 10000, 42},
    {"lgamma", "(z-2)(z+1)(Y + R(z-2))", 2.1L, 3.0L, draw::lin, 10000, 42},
    {"lgamma", "steps down to (2, 3)", 3.0L, 15.0L, draw::lin, 10000, 42},
    {"lgamma", "log of tgamma", 15.0L, 100.0L, draw::lin, 10000, 42},
    {"lgamma", "scaled Lanczos", 100.0L, 1e6L, draw::log, 10000, 42},
    {"lgamma", "scaled Lanczos", 1e6L, 1e4927L, draw::log, 10000, 42},
    {"lgamma", "log|1/z - euler|", -3.2e-10L, -1e-4000L, draw::log, 10000, 42},
    {"lgamma", "reflection", -2.0L, -3.3e-10L, draw::log, 10000, 42, 1, measure::mixed},
    {"lgamma", "reflection", -5.0L, -2.0L, draw::lin, 10000, 42, 1, measure::mixed},
    {"lgamma", "reflection", -100.0L, -5.0L, draw::lin, 10000, 42, 1, measure::mixed},
    // Within the two ranges above: next to the pole at -n, where |lgamma|
    // passes 1 (|x + n| near 1/n!), the result is a unit or two while the
    // reflection's terms are up to lgamma(n + 1), 39 at n = 19.  The largest
    // errors sit there, in windows far too narrow for the tests' samples.
    {"lgamma", "reflection next to -2 to -4", 2.0L, 4.0L, draw::near_poles, 0, 0, 1,
     measure::mixed, -3.0L, 3.0L},
    {"lgamma", "reflection next to -5 to -20", 5.0L, 20.0L, draw::near_poles, 0, 0, 1,
     measure::mixed, -3.0L, 3.0L},
    {"lgamma", "reflection", -1e15L, -100.0L, draw::log, 10000, 42, 1, measure::mixed},
    // tests/log1pl_test.cpp
    {"log1p", "platform log1pl", -1.0L + 0x1p-64L, -0.5L, draw::lin, 20000, 42},
    {"log1p", "platform log1pl", -0.5L, 0.5L, draw::lin, 20000, 42},
    {"log1p", "platform log1pl", 1e-30L, 1e-3L, draw::log, 20000, 42},
    {"log1p", "platform log1pl", -1e-3L, -1e-30L, draw::log, 20000, 42},
    {"log1p", "platform log1pl", 0.5L, 1e4000L, draw::log, 20000, 42},
    // tests/tgammal_test.cpp
    {"tgamma", "1/z - euler", 1e-4000L, 3e-10L, draw::log, 10000, 42},
    {"tgamma", "Lanczos, shifted", 3.3e-10L, 1.0L, draw::log, 10000, 42},
    {"tgamma", "Lanczos", 1.0L, 2.0L, draw::lin, 10000, 42},
    {"tgamma", "Lanczos", 2.0L, 10.0L, draw::lin, 10000, 42},
    {"tgamma", "Lanczos", 10.0L, 170.0L, draw::lin, 10000, 42},
    {"tgamma", "Lanczos", 170.0L, 1540.0L, draw::lin, 10000, 42},
    {"tgamma", "Lanczos, power in halves", 1550.0L, 1755.5L, draw::lin, 10000, 42},
    {"tgamma", "shifted up into (0, 1)", -1.0L, -1e-10L, draw::log, 10000, 42},
    {"tgamma", "shifted up into (0, 1)", -20.0L, -1.0L, draw::lin, 10000, 42},
    {"tgamma", "reflection", -170.0L, -20.0L, draw::lin, 10000, 42},
    {"tgamma", "reflection", -1754.0L, -170.0L, draw::lin, 10000, 42},
};

const function* find_function(const char* name) {
  for (const auto& f : functions)
    if (std::strcmp(f.name, name) == 0) return &f;
  return nullptr;
}

// The largest error over a set of points, and where it is; ties keep the
// earlier point, so that merging chunks in order gives one answer.
struct tally {
  double max = 0;
  long double x = 0, y = 0;
  bool absolute = false;  // the largest is an absolute error (measure::mixed)
  double max_ulp = 0, max_abs = 0;  // measure::mixed: each kind on its own
  long count = 0;
  long errno_set = 0;  // calls that changed errno
  long poles = 0;      // points passed over as poles
  double seconds = 0;

  void add(double e, long double at_x, long double at_y, bool abs_kind) {
    ++count;
    (abs_kind ? max_abs : max_ulp) = std::fmax(abs_kind ? max_abs : max_ulp, e);
    if (e > max || (std::isnan(e) && !std::isnan(max))) {
      max = e;
      x = at_x;
      y = at_y;
      absolute = abs_kind;
    }
  }
  void merge(const tally& t) {
    if (t.max > max || (std::isnan(t.max) && !std::isnan(max))) {
      max = t.max;
      x = t.x;
      y = t.y;
      absolute = t.absolute;
    }
    max_ulp = std::fmax(max_ulp, t.max_ulp);
    max_abs = std::fmax(max_abs, t.max_abs);
    count += t.count;
    errno_set += t.errno_set;
    poles += t.poles;
    seconds += t.seconds;
  }
};

struct chunk {
  std::size_t range;
  std::uint64_t seed;
  long n;
};

std::uint64_t splitmix64(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// A seed of the range's own, from what defines it rather than its place in
// the table.
std::uint64_t range_seed(const range& r) {
  std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
  auto mix = [&h](const void* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      h ^= static_cast<const unsigned char*>(p)[i];
      h *= 0x100000001b3ULL;
    }
  };
  mix(r.fn, std::strlen(r.fn));
  const long double v[] = {r.lo, r.hi, r.r_lo, r.r_hi};
  for (long double x : v) {
    bits80 b = bits_of(x);
    mix(&b.se, sizeof b.se);
    mix(&b.sig, sizeof b.sig);
  }
  int how = static_cast<int>(r.how);
  mix(&how, sizeof how);
  return h;
}

tally run_chunk(const range& r, const chunk& c) {
  const function& fn = *find_function(r.fn);
  sampler s(c.seed);
  tally t;
  auto start = std::chrono::steady_clock::now();
  const long double lo = std::fmin(r.lo, r.hi), hi = std::fmax(r.lo, r.hi);
  for (long i = 0; i < c.n; ++i) {
    long double x = 0, y = 0;
    switch (r.how) {
      case draw::lin: x = s.uniform(r.lo, r.hi); break;
      case draw::log: x = s.log_uniform(r.lo, r.hi); break;
      case draw::one_plus: x = 1 + s.log_uniform(r.lo, r.hi); break;
      case draw::one_minus: x = 1 - s.log_uniform(r.lo, r.hi); break;
      case draw::minus_one_minus: x = -1.0L * (1 - s.log_uniform(r.lo, r.hi)); break;
      case draw::pair:
        x = s.log_uniform(r.lo, r.hi);
        y = x * s.log_uniform(r.r_lo, r.r_hi);
        break;
      case draw::near_poles: {
        long double n = std::floor(s.uniform(r.lo, r.hi + 1));
        if (n > r.hi) n = r.hi;
        long double factorial = 1;
        for (long double k = 2; k <= n; ++k) factorial *= k;
        long double d = std::exp(s.uniform(r.r_lo, r.r_hi)) / factorial;
        x = (s.next() & 1) ? -(n + d) : -(n - d);
        break;
      }
    }
    // The ulp sweeps pass over a point that the exponent's rounding put just
    // outside the range, as the tests' do; the others keep it.
    if (r.how == draw::log && r.m == measure::ulp && (x < lo || x > hi)) continue;
    // From about 2^46 on, a sample of the reflection range can be a negative
    // integer.
    if (fn.poles && x <= 0 && x == std::floor(x)) {
      ++t.poles;
      continue;
    }
    double e;
    bool abs_kind = false;
    if (r.how == draw::pair) {
      auto o = observe(fn.f2, x, y);
      if (o.err != errno_sentinel) ++t.errno_set;
      e = ulp_error2(fn.ref2, x, y, o.value);
    } else {
      auto o = observe(fn.f1, x);
      if (o.err != errno_sentinel) ++t.errno_set;
      e = r.m == measure::mixed ? mixed_error1(fn.ref1, x, o.value, &abs_kind)
                                : ulp_error1(fn.ref1, x, o.value);
    }
    t.add(e, x, y, abs_kind);
  }
  t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return t;
}

// A bound as a reader checks it: 2^k for powers of two far from 1, the
// largest value by name, otherwise six digits.
std::string bound_text(long double v) {
  char buf[48];
  int e;
  long double m = std::frexp(std::fabs(v), &e);
  if (v == ld_max_) return "max";
  if (v == -ld_max_) return "-max";
  if (m == 0.5L && (e - 1 > 6 || e - 1 < -6)) {
    std::snprintf(buf, sizeof buf, "%s2^%d", v < 0 ? "-" : "", e - 1);
  } else {
    std::snprintf(buf, sizeof buf, "%.6Lg", v);
  }
  return buf;
}

std::string range_text(const range& r) {
  std::string lo = bound_text(r.lo), hi = bound_text(r.hi);
  std::string span = "[" + lo + ", " + hi + "]";
  switch (r.how) {
    case draw::lin: return span;
    case draw::log: return span + " log";
    case draw::one_plus: return "1 + " + span + " log";
    case draw::one_minus: return "1 - " + span + " log";
    case draw::minus_one_minus: return "-1 + " + span + " log";
    case draw::pair: return "x " + span + " log";
    case draw::near_poles: return "-n +- d, n in " + span;
  }
  return span;
}

// The hex float form with the integer bit leading (0x1.8p-3), which reads
// back exactly.
std::string hex_text(long double x) {
  bits80 b = bits_of(x);
  int exponent = b.se & 0x7fff;
  if (b.sig == 0) return (b.se & 0x8000) ? "-0x0p+0" : "0x0p+0";
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(b.sig << 1));
  int n = 16;
  while (n > 0 && digits[n - 1] == '0') --n;
  digits[n] = '\0';
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s0x%u%s%sp%+d", (b.se & 0x8000) ? "-" : "",
                static_cast<unsigned>(b.sig >> 63), n ? "." : "", digits,
                exponent == 0 ? -16382 : exponent - 16383);
  return buf;
}

void usage(const char* argv0) {
  std::fprintf(stderr,
               "usage: %s [--points N] [--threads T] [--seed S] [--only NAME,...] [--form TEXT]\n"
               "  --points N   points per range, times the share of the function and the\n"
               "               range (default 1000000), at least the test's sample\n"
               "  --threads T  worker threads (default: every core)\n"
               "  --seed S     seed of the points beyond the test's own sample (default 1)\n"
               "  --only NAME  only these exports, by name without kepra_ and l (erfc,tgamma)\n"
               "  --form TEXT  only the ranges whose form contains TEXT\n",
               argv0);
}

bool selected(const std::string& only, const char* name) {
  if (only.empty()) return true;
  std::string list = "," + only + ",";
  return list.find("," + std::string(name) + ",") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  long points = 1000000;
  unsigned threads = std::thread::hardware_concurrency();
  std::uint64_t seed = 1;
  std::string only, form;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--points" && v) {
      points = std::strtol(v, nullptr, 10);
    } else if (a == "--threads" && v) {
      threads = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
    } else if (a == "--seed" && v) {
      seed = std::strtoull(v, nullptr, 10);
    } else if (a == "--only" && v) {
      only = v;
    } else if (a == "--form" && v) {
      form = v;
    } else {
      usage(argv[0]);
      return a == "--help" || a == "-h" ? 0 : 2;
    }
    ++i;
  }
  for (const auto& r : ranges) {
    if (!find_function(r.fn)) {
      std::fprintf(stderr, "no export named %s\n", r.fn);
      return 2;
    }
  }
  if (points < 1) points = 1;
  if (threads < 1) threads = 1;
  // MPFR keeps caches of constants; several threads need them thread-local.
  if (!mpfr_buildopt_tls_p() && threads > 1) {
    std::fprintf(stderr, "MPFR was built without thread-local storage: one thread\n");
    threads = 1;
  }

  // The test's own sample first, then chunks of 10,000 up to the range's share.
  const long chunk_size = 10000;
  std::vector<chunk> chunks;
  const std::size_t n_ranges = sizeof ranges / sizeof ranges[0];
  for (std::size_t i = 0; i < n_ranges; ++i) {
    const range& r = ranges[i];
    if (!selected(only, r.fn) || std::strstr(r.note, form.c_str()) == nullptr) continue;
    if (r.test_n > 0) chunks.push_back({i, r.test_seed, r.test_n});
    long want = static_cast<long>(std::ceil(points * find_function(r.fn)->share * r.share));
    std::uint64_t base = range_seed(r) ^ splitmix64(seed);
    for (long done = r.test_n, k = 1; done < want; done += chunk_size, ++k) {
      long n = want - done < chunk_size ? want - done : chunk_size;
      chunks.push_back({i, splitmix64(base + static_cast<std::uint64_t>(k)), n});
    }
  }
  if (chunks.empty()) {
    std::fprintf(stderr, "no range selected\n");
    return 2;
  }

  std::vector<tally> results(chunks.size());
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t j; (j = next.fetch_add(1)) < chunks.size();)
      results[j] = run_chunk(ranges[chunks[j].range], chunks[j]);
    mpfr_free_cache();
  };
  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::vector<tally> per_range(n_ranges);
  std::vector<bool> used(n_ranges, false);
  for (std::size_t j = 0; j < chunks.size(); ++j) {
    per_range[chunks[j].range].merge(results[j]);
    used[chunks[j].range] = true;
  }

  std::printf("Errors against a %ld-bit MPFR reference: ulps of the exact result, or, where\n"
              "marked abs, units of 2^-63 absolute (where |lgamma| < 1).  %ld points per range\n"
              "times the function's and the range's share, seed %llu.\n\n",
              static_cast<long>(reference_precision), points,
              static_cast<unsigned long long>(seed));
  std::printf("%-7s %-34s %-24s %9s %9s %-4s %-28s %6s %8s\n", "export", "range", "form", "points",
              "max", "unit", "worst x", "errno", "cpu s");
  for (std::size_t i = 0; i < n_ranges; ++i) {
    if (!used[i]) continue;
    const range& r = ranges[i];
    const tally& t = per_range[i];
    std::string worst = hex_text(t.x);
    std::printf("%-7s %-34s %-24s %9ld %9.4f %-4s %-28s %6ld %8.1f\n", r.fn, range_text(r).c_str(),
                r.note, t.count, t.max, t.absolute ? "abs" : "ulp", worst.c_str(), t.errno_set,
                t.seconds);
    if (r.how == draw::pair) std::printf("%-7s   worst y = %s\n", "", hex_text(t.y).c_str());
    if (t.poles) std::printf("%-7s   %ld poles passed over\n", "", t.poles);
    if (r.m == measure::mixed) {
      std::printf("%-7s   where |lgamma| >= 1: %.4f ulp; below: %.4f (%.3g absolute)\n", "",
                  t.max_ulp, t.max_abs, t.max_abs * 0x1p-63);
    }
  }
  std::fprintf(stderr, "%zu chunks on %u threads in %.1f s\n", chunks.size(), threads, wall);
  return 0;
}
