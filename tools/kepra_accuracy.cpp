// SPDX-License-Identifier: MIT
// kepra-accuracy: the error of every export with a rounded result, and of the
// platform's libm function of the same name, against a 256-bit MPFR value,
// over every branch of each algorithm, the neighbourhoods of lgamma's zeros
// and poles, and the tails.
//
//   kepra-accuracy [--samples N] [--quick] [--threads T] [--seed S]
//                  [--only NAME,...] [--segment TEXT] [--report DIR]
//
// Each segment is sampled as its accuracy test samples it; the first chunk
// of a segment is the test's own sample (same seed, same count), so the
// measured maximum is never below what the test sees.  The remaining samples
// come in chunks of 10,000, each with a seed derived from the segment, its
// place and S, spread over T threads.  The figures depend on N and S only,
// not on T, and a run with a larger N covers every sample of a smaller one.
// Both libraries see the same arguments, and one MPFR value serves both.
//
// With --report DIR it writes DIR/accuracy.md (the tables) and, per
// function, the thinned plot data (NAME.dat: the largest error in each of a
// few hundred bins of the argument), a gnuplot script (NAME.gp) and, when
// gnuplot is on the PATH, the plot (NAME.png).
#include <mpfr.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gnu/libc-version.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kepra/math_c99l.h"
#include "mpfr_reference.hpp"
#include "test_support.hpp"

extern char** environ;

using namespace kepra_test;

namespace {

const long double root_eps = 0xB504F333F9DE6484p-95L;   // 2^-31.5 rounded
const long double forth_eps = 0x9837F0518DB8A96Fp-79L;  // 2^-15.75 rounded
const long double ld_max_ = std::numeric_limits<long double>::max();
const long double ld_min_ = std::numeric_limits<long double>::min();
const long double ld_tiny_ = std::numeric_limits<long double>::denorm_min();

// How a segment draws its arguments.
enum class draw {
  lin,              // uniform in [lo, hi]
  log,              // uniform in the exponent
  one_plus,         // 1 + y, y uniform in the exponent over [lo, hi]
  one_minus,        // 1 - y
  minus_one_minus,  // -(1 - y)
  pair,             // x in the exponent, y = x * r with r in the exponent over [r_lo, r_hi]
  near_poles,       // x = -(n + d), n an integer in [lo, hi], log(n! |d|) uniform in [r_lo, r_hi]
};

// ulps throughout, or ulps of max(|f(x)|, 1): ulps where |f(x)| >= 1 and
// units of 2^-63 absolute below, where an evaluation next to a zero of f can
// only keep the absolute error.
enum class measure { ulp, mixed };

// The platform's functions, called through pointers on arguments only known
// at run time, so that nothing is folded to a constant by the compiler.
long double platform_lgammal(long double x) {
  int sign;
  return ::lgammal_r(x, &sign);  // lgammal without the shared signgam
}

struct function {
  const char* name;
  long double (*ours1)(long double);
  long double (*platform1)(long double);
  mpfr_fn1 ref1;
  long double (*ours2)(long double, long double);
  long double (*platform2)(long double, long double);
  mpfr_fn2 ref2;
  double share;        // samples per segment, in units of --samples
  bool poles = false;  // at zero and the negative integers, outside any accuracy figure
};

// MPFR computes the elementary functions in a few microseconds, erf and the
// gamma functions in tens, erfc in hundreds from 2.5 on.  The largest
// errors of the elementary functions sit in narrow places that a million
// samples can miss, hence their larger share.
const function functions[] = {
    {"acosh", kepra_acoshl, ::acoshl, mpfr_acosh, nullptr, nullptr, nullptr, 10},
    {"asinh", kepra_asinhl, ::asinhl, mpfr_asinh, nullptr, nullptr, nullptr, 10},
    {"atanh", kepra_atanhl, ::atanhl, mpfr_atanh, nullptr, nullptr, nullptr, 10},
    {"cbrt", kepra_cbrtl, ::cbrtl, mpfr_cbrt, nullptr, nullptr, nullptr, 10},
    {"erf", kepra_erfl, ::erfl, mpfr_erf, nullptr, nullptr, nullptr, 2},
    {"erfc", kepra_erfcl, ::erfcl, mpfr_erfc, nullptr, nullptr, nullptr, 1},
    {"expm1", kepra_expm1l, ::expm1l, mpfr_expm1, nullptr, nullptr, nullptr, 10},
    {"hypot", nullptr, nullptr, nullptr, kepra_hypotl, ::hypotl, mpfr_hypot, 10},
    {"lgamma", kepra_lgammal, platform_lgammal, mpfr_lgamma_abs, nullptr, nullptr, nullptr, 2,
     true},
    {"log1p", kepra_log1pl, ::log1pl, mpfr_log1p, nullptr, nullptr, nullptr, 10},
    {"tgamma", kepra_tgammal, ::tgammal, mpfr_gamma, nullptr, nullptr, nullptr, 2, true},
};

struct segment {
  const char* fn;
  const char* note;  // the branch or form that the segment exercises
  long double lo, hi;
  draw how;
  long test_n;  // the accuracy test's sample: its size (0: none) and seed
  std::uint64_t test_seed;
  measure m = measure::ulp;
  long double r_lo = 0, r_hi = 0;
};

const segment segments[] = {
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
    // Within both segments above: the largest errors lie just above 0.5.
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
    {"erf", "1 from 6.4", 6.4f, 7.0L, draw::lin, 10000, 42},
    {"erf", "negative", -6.4f, -1e-10L, draw::lin, 10000, 42},
    // tests/erfcl_test.cpp
    {"erfc", "1 - erf, tiny", 1e-4900L, 1e-10L, draw::log, 10000, 42},
    {"erfc", "1 - erf", 1e-10L, 0.5L, draw::log, 10000, 42},
    {"erfc", "1 - erf", 0.0L, 0.5L, draw::lin, 10000, 42},
    {"erfc", "interval 2", 0.5L, 1.5L, draw::lin, 10000, 42},
    {"erfc", "interval 3", 1.5L, 2.5L, draw::lin, 10000, 42},
    {"erfc", "interval 4", 2.5L, 4.5L, draw::lin, 5000, 42},
    {"erfc", "interval 5", 4.5L, 6.4f, draw::lin, 5000, 42},
    {"erfc", "interval 5", 6.4f, 32.0L, draw::lin, 500, 42},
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
    {"hypot", "y/x in [0.5, 1]", 0x1p-16300L, 0x1p16300L, draw::pair, 20000, 29, measure::ulp,
     0.5L, 1.0L},
    {"hypot", "y/x in [2^-33, 0.5]", 0x1p-16300L, 0x1p16300L, draw::pair, 20000, 29,
     measure::ulp, 0x1p-33L, 0.5L},
    {"hypot", "y/x in [2^-70, 2^-33]", 0x1p-16300L, 0x1p16300L, draw::pair, 20000, 29,
     measure::ulp, 0x1p-70L, 0x1p-33L},
    {"hypot", "subnormal x, y/x in [2^-10, 1]", 0x1p-16440L, 0x1p-16382L, draw::pair, 20000, 29,
     measure::ulp, 0x1p-10L, 1.0L},
    // tests/lgammal_test.cpp
    {"lgamma", "next to the zero at 1", 0.9L, 1.1L, draw::lin, 10000, 42, measure::mixed},
    {"lgamma", "next to the zero at 2", 1.9L, 2.1L, draw::lin, 10000, 42, measure::mixed},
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
    {"lgamma", "reflection", -2.0L, -3.3e-10L, draw::log, 10000, 42, measure::mixed},
    {"lgamma", "reflection", -5.0L, -2.0L, draw::lin, 10000, 42, measure::mixed},
    {"lgamma", "reflection", -100.0L, -5.0L, draw::lin, 10000, 42, measure::mixed},
    // Within the two segments above: next to the pole at -n, where |lgamma|
    // passes 1 (|x + n| near 1/n!), the result is a unit or two while the
    // reflection's terms are up to lgamma(n + 1), 39 at n = 19.  The largest
    // errors sit there, in windows far too narrow for the tests' samples.
    {"lgamma", "reflection next to -2 to -4", 2.0L, 4.0L, draw::near_poles, 0, 0, measure::mixed,
     -3.0L, 3.0L},
    {"lgamma", "reflection next to -5 to -20", 5.0L, 20.0L, draw::near_poles, 0, 0,
     measure::mixed, -3.0L, 3.0L},
    {"lgamma", "reflection", -1e15L, -100.0L, draw::log, 10000, 42, measure::mixed},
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
const std::size_t n_segments = sizeof segments / sizeof segments[0];

// What a plot panel puts on its horizontal axis.
enum class coordinate {
  x,          // |x|
  from_one,   // 1 - |x| or |x| - 1, next to +-1
  y_over_x,   // y / x for hypot
};

// One panel of a function's plot: the samples of one sign of x (0: either)
// whose coordinate falls in [lo, hi], binned on a log or linear scale.  The
// panels split the ranges that span thousands of decades from the ones
// where the branches change, which would otherwise be squeezed to nothing.
struct panel {
  const char* fn;
  const char* title;
  int sign;
  coordinate c;
  long double lo, hi;
  bool log;
  const char* only = nullptr;  // only the segments whose note starts with this
};

const panel panels[] = {
    {"acosh", "1 < x < 1.5", 1, coordinate::from_one, 0x1p-64L, 0.5L, true},
    {"acosh", "logarithm, 1.5 <= x < 2^31.5", 1, coordinate::x, 1.5L, 0x1p32L, true},
    {"acosh", "asymptotic, x >= 2^31.5", 1, coordinate::x, 0x1p31L, ld_max_, true},
    {"asinh", "x < 0", -1, coordinate::x, 0x1p-16L, 0.5L, true},
    {"asinh", "0 < x < 2^-15.75: x itself, series", 1, coordinate::x, 0x1p-16000L, 0x1p-15L, true},
    {"asinh", "2^-15.75 < x < 2^31.5: log1p form, logarithm", 1, coordinate::x, 0x1p-16L,
     0x1p32L, true},
    {"asinh", "asymptotic, x >= 2^31.5", 1, coordinate::x, 0x1p31L, ld_max_, true},
    {"atanh", "-0.5 < x < 0", -1, coordinate::x, 0x1p-16L, 0.5L, true},
    {"atanh", "-1 < x < -0.5", -1, coordinate::from_one, 0x1p-64L, 0.5L, true},
    {"atanh", "0 < x < 2^-15.75: x itself, series", 1, coordinate::x, 0x1p-16000L, 0x1p-15L, true},
    {"atanh", "2^-15.75 < x < 0.5", 1, coordinate::x, 0x1p-16L, 0.5L, true},
    {"atanh", "0.5 < x < 1", 1, coordinate::from_one, 0x1p-64L, 0.5L, true},
    {"cbrt", "one period, 0.125 <= x <= 8", 1, coordinate::x, 0.125L, 8.0L, false},
    {"cbrt", "normal x", 1, coordinate::x, ld_min_, ld_max_, true},
    {"cbrt", "subnormal x", 1, coordinate::x, ld_tiny_, ld_min_, true},
    {"erf", "x < 0", -1, coordinate::x, 0.0L, 6.4L, false},
    {"erf", "tiny x", 1, coordinate::x, 1e-4900L, 1e-10L, true},
    {"erf", "1e-10 < x < 0.5", 1, coordinate::x, 1e-10L, 0.5L, true},
    {"erf", "0 <= x <= 7", 1, coordinate::x, 0.0L, 7.0L, false},
    {"erfc", "x < 0", -1, coordinate::x, 1e-10L, 110.0L, true},
    {"erfc", "tiny x", 1, coordinate::x, 1e-4900L, 1e-10L, true},
    {"erfc", "1e-10 < x < 0.5", 1, coordinate::x, 1e-10L, 0.5L, true},
    {"erfc", "0 <= x <= 6.4", 1, coordinate::x, 0.0L, 6.4L, false},
    {"erfc", "6.4 <= x <= 106.5", 1, coordinate::x, 6.4L, 106.5L, false},
    {"expm1", "x < 0", -1, coordinate::x, 0x1p-63L, 45.0L, true},
    {"expm1", "x > 0", 1, coordinate::x, 0x1p-63L, 11356.0L, true},
    {"expm1", "-0.75 <= x < 0", -1, coordinate::x, 0.0L, 0.75L, false},
    {"expm1", "0 < x <= 0.75", 1, coordinate::x, 0.0L, 0.75L, false},
    {"hypot", "normal x", 0, coordinate::y_over_x, 0x1p-70L, 1.0L, true, "y/x"},
    {"hypot", "subnormal x", 0, coordinate::y_over_x, 0x1p-10L, 1.0L, true, "subnormal"},
    {"lgamma", "-2 < x < 0", -1, coordinate::x, 1e-4000L, 2.0L, true},
    {"lgamma", "-20 < x < -2, the poles", -1, coordinate::x, 2.0L, 20.0L, false},
    {"lgamma", "x < -20", -1, coordinate::x, 20.0L, 1e15L, true},
    {"lgamma", "0 < x < 0.9", 1, coordinate::x, 1e-4000L, 0.9L, true},
    {"lgamma", "0.9 < x < 15, the zeros at 1 and 2", 1, coordinate::x, 0.9L, 15.0L, false},
    {"lgamma", "x > 15", 1, coordinate::x, 15.0L, 1e4927L, true},
    {"log1p", "-1 < x < 0", -1, coordinate::x, 1e-30L, 1.0L, true},
    {"log1p", "x > 0", 1, coordinate::x, 1e-30L, 1e4000L, true},
    {"tgamma", "x < 0", -1, coordinate::x, 1e-10L, 1754.0L, true},
    {"tgamma", "tiny x", 1, coordinate::x, 1e-4000L, 3e-10L, true},
    {"tgamma", "3.3e-10 < x < 1755.5", 1, coordinate::x, 3.3e-10L, 1755.5L, true},
};
const std::size_t n_panels = sizeof panels / sizeof panels[0];
const int bins = 360;

const function* find_function(const char* name) {
  for (const auto& f : functions)
    if (std::strcmp(f.name, name) == 0) return &f;
  return nullptr;
}

// The errors of one library over a set of samples.  The largest keeps the
// earlier sample on ties, so that merging chunks in order gives one answer.
struct side {
  double max = 0, sum = 0;
  long double x = 0, y = 0;     // where the largest is
  long correctly_rounded = 0;
  double max_abs = 0, sum_abs = 0;  // measure::mixed, where |f| < 1: plain absolute error
  long n_abs = 0;

  void add(double e, long double at_x, long double at_y) {
    sum += e;
    if (e > max || (std::isnan(e) && !std::isnan(max))) {
      max = e;
      x = at_x;
      y = at_y;
    }
  }
  void merge(const side& s) {
    if (s.max > max || (std::isnan(s.max) && !std::isnan(max))) {
      max = s.max;
      x = s.x;
      y = s.y;
    }
    sum += s.sum;
    correctly_rounded += s.correctly_rounded;
    max_abs = std::fmax(max_abs, s.max_abs);
    sum_abs += s.sum_abs;
    n_abs += s.n_abs;
  }
};

struct tally {
  side ours, platform;
  long count = 0;
  long errno_set = 0;  // calls of ours that changed errno
  long poles = 0;      // samples passed over as poles
  double seconds = 0;

  void merge(const tally& t) {
    ours.merge(t.ours);
    platform.merge(t.platform);
    count += t.count;
    errno_set += t.errno_set;
    poles += t.poles;
    seconds += t.seconds;
  }
};

// The largest error in each bin of each panel, of ours and of the platform;
// -1 marks an empty bin.  Maxima merge in any order.
struct binned {
  std::vector<double> ours, platform;
  binned() : ours(n_panels * bins, -1.0), platform(n_panels * bins, -1.0) {}
  void merge(const binned& b) {
    for (std::size_t i = 0; i < ours.size(); ++i) {
      ours[i] = std::fmax(ours[i], b.ours[i]);
      platform[i] = std::fmax(platform[i], b.platform[i]);
    }
  }
};

long double panel_coordinate(const panel& p, long double x, long double y) {
  switch (p.c) {
    case coordinate::x: return std::fabs(x);
    case coordinate::from_one: return std::fabs(1 - std::fabs(x));
    case coordinate::y_over_x: return y / x;
  }
  return x;
}

// The bin of a sample in a panel, or -1.
int bin_of(const panel& p, long double v) {
  if (!(v >= p.lo && v <= p.hi)) return -1;
  long double t;
  if (p.log) {
    if (v <= 0) return -1;
    t = (std::log2(v) - std::log2(p.lo)) / (std::log2(p.hi) - std::log2(p.lo));
  } else {
    t = (v - p.lo) / (p.hi - p.lo);
  }
  int b = static_cast<int>(t * bins);
  return b < 0 ? 0 : (b >= bins ? bins - 1 : b);
}

// The panel's coordinate at the middle of a bin, as printed for gnuplot: the
// exponent in decimal digits on a log scale.
double bin_centre(const panel& p, int b) {
  long double t = (b + 0.5L) / bins;
  if (p.log) {
    long double a = std::log10(p.lo), z = std::log10(p.hi);
    return static_cast<double>(a + (z - a) * t);
  }
  return static_cast<double>(p.lo + (p.hi - p.lo) * t);
}

struct chunk {
  std::size_t seg;
  std::uint64_t seed;
  long n;
};

std::uint64_t splitmix64(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// A seed of the segment's own, from what defines it rather than its place in
// the table.
std::uint64_t segment_seed(const segment& r) {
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

// One library's result against the reference: the error in the segment's
// measure, and whether it is the correctly rounded value.
void score(side& s, measure m, long double got, mpfr_srcptr exact, long double rounded,
           long double x, long double y, double* e_out) {
  double e = ulp_error(got, exact);
  if (m == measure::mixed && mpfr_cmpabs_ui(exact, 1) < 0) {
    double a = abs_error(got, exact);
    e = a / 0x1p-63;
    s.max_abs = std::fmax(s.max_abs, a);
    s.sum_abs += a;
    ++s.n_abs;
  }
  if (same_value(got, rounded)) ++s.correctly_rounded;
  s.add(e, x, y);
  *e_out = e;
}

tally run_chunk(const segment& r, const chunk& c, binned& plot) {
  const function& fn = *find_function(r.fn);
  std::vector<std::size_t> my_panels;
  for (std::size_t p = 0; p < n_panels; ++p) {
    if (std::strcmp(panels[p].fn, r.fn) != 0) continue;
    if (panels[p].only && std::strncmp(r.note, panels[p].only, std::strlen(panels[p].only)) != 0)
      continue;
    my_panels.push_back(p);
  }
  sampler s(c.seed);
  tally t;
  mp a, b, exact;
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
    // The ulp segments pass over a sample that the exponent's rounding put
    // just outside the segment, as the tests do; the others keep it.
    if (r.how == draw::log && r.m == measure::ulp && (x < lo || x > hi)) continue;
    // From about 2^46 on, a sample of the reflection segment can be a
    // negative integer.
    if (fn.poles && x <= 0 && x == std::floor(x)) {
      ++t.poles;
      continue;
    }
    long double ours, theirs;
    mpfr_set_ld(a.v, x, MPFR_RNDN);
    if (r.how == draw::pair) {
      auto o = observe(fn.ours2, x, y);
      ours = o.value;
      if (o.err != errno_sentinel) ++t.errno_set;
      theirs = fn.platform2(x, y);
      mpfr_set_ld(b.v, y, MPFR_RNDN);
      fn.ref2(exact.v, a.v, b.v, MPFR_RNDN);
    } else {
      auto o = observe(fn.ours1, x);
      ours = o.value;
      if (o.err != errno_sentinel) ++t.errno_set;
      theirs = fn.platform1(x);
      fn.ref1(exact.v, a.v, MPFR_RNDN);
    }
    errno = 0;
    const long double rounded = mpfr_get_ld(exact.v, MPFR_RNDN);
    double e_ours, e_theirs;
    score(t.ours, r.m, ours, exact.v, rounded, x, y, &e_ours);
    score(t.platform, r.m, theirs, exact.v, rounded, x, y, &e_theirs);
    ++t.count;
    for (std::size_t p : my_panels) {
      const panel& q = panels[p];
      if (q.sign != 0 && (x < 0 ? -1 : 1) != q.sign) continue;
      int k = bin_of(q, panel_coordinate(q, x, y));
      if (k < 0) continue;
      std::size_t at = p * bins + static_cast<std::size_t>(k);
      plot.ours[at] = std::fmax(plot.ours[at], e_ours);
      plot.platform[at] = std::fmax(plot.platform[at], e_theirs);
    }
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

std::string segment_text(const segment& r) {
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

std::string fixed(double v, const char* format = "%.3g") {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// Three significant digits, without the exponent form below a million.
std::string ulps_text(double v) {
  if (std::isinf(v) || std::isnan(v)) return fixed(v, "%g");
  if (v >= 1e6) return fixed(v, "%.2e");
  if (v >= 100) return fixed(v, "%.0f");
  if (v >= 10) return fixed(v, "%.1f");
  return fixed(v, "%.2f");
}

std::string percent_text(long part, long whole) {
  return whole ? fixed(100.0 * static_cast<double>(part) / static_cast<double>(whole), "%.1f")
               : "-";
}

// A table cell: the forms of lgamma's tiny range hold |.
std::string cell(const std::string& text) {
  std::string c;
  for (char ch : text) c += ch == '|' ? std::string("\\|") : std::string(1, ch);
  return c;
}

std::string where_text(const segment& r, const side& s) {
  std::string w = "`" + hex_text(s.x);
  if (r.how == draw::pair) w += ", " + hex_text(s.y);
  return w + "`";
}

struct options {
  long samples = 1000000;
  bool quick = false;
  unsigned threads = 0;
  std::uint64_t seed = 1;
  std::string only, segment_filter, report;
};

bool selected(const std::string& only, const char* name) {
  if (only.empty()) return true;
  std::string list = "," + only + ",";
  return list.find("," + std::string(name) + ",") != std::string::npos;
}

bool on_path(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string p = path;
  for (std::size_t at = 0; at <= p.size();) {
    std::size_t end = p.find(':', at);
    if (end == std::string::npos) end = p.size();
    std::string dir = p.substr(at, end - at);
    if (dir.empty()) dir = ".";
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

// Runs gnuplot on a script in dir; dir goes to the shell as an argument,
// never as text of the command.
bool run_gnuplot(const std::string& dir, const std::string& script) {
  const char* argv[] = {"sh", "-c", "cd \"$1\" && exec gnuplot \"$2\"", "sh",
                        dir.c_str(), script.c_str(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
    return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string gnuplot_quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("''") : std::string(1, c);
  return q + "'";
}

std::string axis_label(const panel& p) {
  std::string v;
  switch (p.c) {
    case coordinate::x: v = p.sign < 0 ? "|x|" : "x"; break;
    case coordinate::from_one: v = p.sign < 0 ? "1 + x" : (std::strcmp(p.fn, "acosh") == 0 ? "x - 1" : "1 - x"); break;
    case coordinate::y_over_x: v = "y / x"; break;
  }
  if (!p.log) return v;
  return v.find(' ') == std::string::npos ? "log_{10} " + v : "log_{10}(" + v + ")";
}

// NAME.dat (one block per panel: coordinate, ours, platform), NAME.gp; true
// when the function has any panel.
bool write_plot_files(const std::string& dir, const function& fn, const binned& plot,
                      const std::vector<bool>& measured) {
  std::vector<std::size_t> mine;
  for (std::size_t p = 0; p < n_panels; ++p)
    if (std::strcmp(panels[p].fn, fn.name) == 0) mine.push_back(p);
  if (mine.empty()) return false;
  bool mixed = false;
  for (std::size_t i = 0; i < n_segments; ++i)
    if (measured[i] && std::strcmp(segments[i].fn, fn.name) == 0 &&
        segments[i].m == measure::mixed)
      mixed = true;

  std::ofstream dat(dir + "/" + fn.name + ".dat");
  dat << "# " << fn.name << ": largest error in each bin, ours and the platform's, in "
      << (mixed ? "ulps of max(|f(x)|, 1) where marked mixed, ulps elsewhere" : "ulps") << "\n";
  std::vector<bool> has_data;
  std::vector<double> top;  // the largest error in the panel, for room above it for the key
  for (std::size_t p : mine) {
    const panel& q = panels[p];
    dat << "# panel: " << q.title << "; columns: " << axis_label(q) << ", ours, platform\n";
    bool any = false;
    double highest = 0;
    for (int k = 0; k < bins; ++k) {
      std::size_t at = p * bins + static_cast<std::size_t>(k);
      if (plot.ours[at] < 0) continue;
      highest = std::fmax(highest, std::fmax(plot.ours[at], plot.platform[at]));
      char line[96];
      std::snprintf(line, sizeof line, "%.6g %.4g %.4g\n", bin_centre(q, k), plot.ours[at],
                    plot.platform[at]);
      dat << line;
      any = true;
    }
    if (!any) dat << "nan nan nan\n";  // keeps the block, so that indices stay in step
    has_data.push_back(any);
    top.push_back(std::isfinite(highest) && highest > 0 ? highest : 1);
    dat << "\n\n";
  }

  const std::size_t n = mine.size();
  const int cols = n > 1 ? 2 : 1;
  const int rows = static_cast<int>((n + 1) / cols);
  std::ofstream gp(dir + "/" + fn.name + ".gp");
  gp << "# SPDX-License-Identifier: MIT\n"
     << "# Written by kepra-accuracy: gnuplot " << fn.name << ".gp draws " << fn.name
     << ".png from " << fn.name << ".dat\n"
     << "set terminal pngcairo size " << (cols == 2 ? 1100 : 700) << "," << 80 + 300 * rows
     << " font 'Sans,10'\n"
     << "set output '" << fn.name << ".png'\n"
     << "set multiplot layout " << rows << "," << cols << " title "
     << gnuplot_quote(std::string(fn.name) +
                      ": largest error per bin against a 256-bit MPFR value")
     << " font 'Sans,13'\n"
     << "set grid\nset key top left horizontal\n"
     << "set ylabel " << gnuplot_quote(mixed ? "error (ulps; mixed: of max(|f|,1))" : "error (ulps)")
     << "\n";
  for (std::size_t i = 0; i < n; ++i) {
    const panel& q = panels[mine[i]];
    gp << "set title " << gnuplot_quote(q.title) << " noenhanced\n"
       << "set xlabel " << gnuplot_quote(axis_label(q)) << "\n";
    if (!has_data[i]) {
      gp << "unset key\nset label 1 'not measured' at graph 0.5,0.5 center\n"
         << "set xrange [0:1]\nplot [0:1][0:1] NaN notitle\nunset label 1\nset key\n";
      continue;
    }
    if (q.log)
      gp << "set xrange [" << std::log10(q.lo) << ":" << std::log10(q.hi) << "]\n";
    else
      gp << "set xrange [" << static_cast<double>(q.lo) << ":" << static_cast<double>(q.hi) << "]\n";
    gp << "set yrange [0:" << fixed(top[i] * 1.3, "%.3g") << "]\n";
    gp << "plot '" << fn.name << ".dat' index " << i
       << " using 1:3 with steps lw 3.5 lc rgb '#e66100' title 'platform " << fn.name
       << "l', \\\n     '' index " << i
       << " using 1:2 with steps lw 1.2 lc rgb '#1a5fb4' title 'kepra\\_" << fn.name << "l'\n";
  }
  gp << "unset multiplot\n";
  return true;
}

std::string platform_name() {
  return std::string("glibc ") + gnu_get_libc_version();
}

bool write_markdown(const std::string& dir, const options& o, const std::vector<tally>& per,
                    const std::vector<bool>& used, const std::vector<std::string>& plotted,
                    bool plots_drawn) {
  std::ofstream md(dir + "/accuracy.md");
  md << "# Accuracy of libkepra_math_c99l and of the platform's libm\n\n"
     << "Errors against a " << reference_precision
     << "-bit MPFR value, in ulps of the exact result (of max(|f(x)|, 1) in the "
        "segments marked *mixed*, next to the zeros and poles of lgamma). "
     << "Ours: the `kepra_*l` exports; platform: " << platform_name()
     << " `*l` functions on the same arguments. "
     << "Written by `kepra-accuracy --samples " << o.samples << (o.quick ? " --quick" : "")
     << " --seed " << o.seed << (o.only.empty() ? "" : " --only " + o.only)
     << (o.segment_filter.empty() ? "" : " --segment '" + o.segment_filter + "'")
     << " --report DIR`; MPFR " << mpfr_get_version() << ".\n\n";
  md << "| function | segment | form | samples | ours max | ours mean | platform max | "
        "platform mean | ours correctly rounded % | platform correctly rounded % |\n"
     << "|---|---|---|---:|---:|---:|---:|---:|---:|---:|\n";
  for (std::size_t i = 0; i < n_segments; ++i) {
    if (!used[i]) continue;
    const segment& r = segments[i];
    const tally& t = per[i];
    double n = static_cast<double>(t.count ? t.count : 1);
    md << "| " << r.fn << " | " << segment_text(r) << " | " << cell(r.note)
       << (r.m == measure::mixed ? " (mixed)" : "") << " | " << t.count << " | "
       << ulps_text(t.ours.max) << " | " << ulps_text(t.ours.sum / n) << " | "
       << ulps_text(t.platform.max) << " | " << ulps_text(t.platform.sum / n) << " | "
       << percent_text(t.ours.correctly_rounded, t.count) << " | "
       << percent_text(t.platform.correctly_rounded, t.count) << " |\n";
  }
  md << "\n## Where the maxima are\n\n"
     << "| function | segment | form | ours max | at x (y) | platform max | at x (y) |\n"
     << "|---|---|---|---:|---|---:|---|\n";
  for (std::size_t i = 0; i < n_segments; ++i) {
    if (!used[i]) continue;
    const segment& r = segments[i];
    const tally& t = per[i];
    md << "| " << r.fn << " | " << segment_text(r) << " | " << cell(r.note) << " | "
       << ulps_text(t.ours.max) << " | " << where_text(r, t.ours) << " | "
       << ulps_text(t.platform.max) << " | " << where_text(r, t.platform) << " |\n";
  }
  bool any_mixed = false;
  for (std::size_t i = 0; i < n_segments; ++i)
    if (used[i] && segments[i].m == measure::mixed) any_mixed = true;
  if (any_mixed) {
    md << "\n## Absolute error where |lgamma(x)| < 1\n\n"
       << "| function | segment | form | samples | ours max | ours mean | platform max | "
          "platform mean |\n"
       << "|---|---|---|---:|---:|---:|---:|---:|\n";
    for (std::size_t i = 0; i < n_segments; ++i) {
      if (!used[i] || segments[i].m != measure::mixed) continue;
      const segment& r = segments[i];
      const tally& t = per[i];
      double n = static_cast<double>(t.ours.n_abs ? t.ours.n_abs : 1);
      md << "| " << r.fn << " | " << segment_text(r) << " | " << cell(r.note) << " | " << t.ours.n_abs
         << " | " << fixed(t.ours.max_abs, "%.2e") << " | " << fixed(t.ours.sum_abs / n, "%.2e")
         << " | " << fixed(t.platform.max_abs, "%.2e") << " | "
         << fixed(t.platform.sum_abs / n, "%.2e") << " |\n";
    }
  }
  md << "\n## Plots\n\n"
     << "The largest error in each of " << bins
     << " bins of the argument, ours and the platform's.\n\n";
  for (const auto& name : plotted) {
    if (plots_drawn)
      md << "- [" << name << "](" << name << ".png)\n";
    else
      md << "- " << name << ": plot skipped (no gnuplot); data in " << name << ".dat, script "
         << name << ".gp\n";
  }
  return static_cast<bool>(md.flush());
}

void usage(const char* argv0) {
  std::fprintf(stderr,
               "usage: %s [--samples N] [--quick] [--threads T] [--seed S] [--only NAME,...]\n"
               "       [--segment TEXT] [--report DIR]\n"
               "  --samples N   samples per segment, times the function's share: 10 for the\n"
               "                elementary functions, 2 for erf and the gamma functions, 1 for\n"
               "                erfc (default 1000000); at least the accuracy test's sample\n"
               "  --quick       1000 samples per segment, without the tests' samples\n"
               "  --threads T   worker threads (default: every core this process may use)\n"
               "  --seed S      seed of the samples beyond the tests' own (default 1)\n"
               "  --only NAME   only these functions, by name (erfc,tgamma)\n"
               "  --segment TEXT  only the segments whose form contains TEXT\n"
               "  --report DIR  write DIR/accuracy.md and the plots, one per function\n"
               "  --help, -h    show this text\n",
               argv0);
}

unsigned usable_cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  unsigned n = std::thread::hardware_concurrency();
  return n ? n : 1;
}

}  // namespace

int main(int argc, char** argv) {
  options o;
  o.threads = usable_cores();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--quick") {
      o.quick = true;
      continue;
    }
    if (a == "--samples" && v) {
      o.samples = std::strtol(v, nullptr, 10);
    } else if (a == "--threads" && v) {
      o.threads = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
    } else if (a == "--seed" && v) {
      o.seed = std::strtoull(v, nullptr, 10);
    } else if (a == "--only" && v) {
      o.only = v;
    } else if (a == "--segment" && v) {
      o.segment_filter = v;
    } else if (a == "--report" && v) {
      o.report = v;
    } else {
      usage(argv[0]);
      return a == "--help" || a == "-h" ? 0 : 2;
    }
    ++i;
  }
  if (o.quick) o.samples = 1000;
  for (const auto& r : segments) {
    if (!find_function(r.fn)) {
      std::fprintf(stderr, "no function named %s\n", r.fn);
      return 2;
    }
  }
  if (!o.only.empty()) {
    std::string list = o.only + ",";
    for (std::size_t at = 0, end; (end = list.find(',', at)) != std::string::npos; at = end + 1) {
      std::string name = list.substr(at, end - at);
      if (!find_function(name.c_str())) {
        std::fprintf(stderr, "kepra-accuracy: no function named '%s'\n", name.c_str());
        return 2;
      }
    }
  }
  if (o.samples < 1) o.samples = 1;
  if (o.threads < 1) o.threads = 1;
  // MPFR keeps caches of constants; several threads need them thread-local.
  if (!mpfr_buildopt_tls_p() && o.threads > 1) {
    std::fprintf(stderr, "MPFR was built without thread-local storage: one thread\n");
    o.threads = 1;
  }

  // The test's own sample first, then chunks of 10,000 up to the segment's share.
  const long chunk_size = 10000;
  std::vector<chunk> chunks;
  for (std::size_t i = 0; i < n_segments; ++i) {
    const segment& r = segments[i];
    if (!selected(o.only, r.fn) || std::strstr(r.note, o.segment_filter.c_str()) == nullptr)
      continue;
    long first = o.quick ? 0 : r.test_n;
    if (first > 0) chunks.push_back({i, r.test_seed, first});
    long want = static_cast<long>(std::ceil(o.samples * find_function(r.fn)->share));
    std::uint64_t base = segment_seed(r) ^ splitmix64(o.seed);
    for (long done = first, k = 1; done < want; done += chunk_size, ++k) {
      long n = want - done < chunk_size ? want - done : chunk_size;
      chunks.push_back({i, splitmix64(base + static_cast<std::uint64_t>(k)), n});
    }
  }
  if (chunks.empty()) {
    std::fprintf(stderr, "no segment selected\n");
    return 2;
  }
  if (o.threads > chunks.size()) o.threads = static_cast<unsigned>(chunks.size());

  std::vector<tally> results(chunks.size());
  binned plot;
  std::mutex plot_lock;
  std::atomic<std::size_t> next{0}, done{0};
  auto worker = [&] {
    binned mine;
    for (std::size_t j; (j = next.fetch_add(1)) < chunks.size();) {
      results[j] = run_chunk(segments[chunks[j].seg], chunks[j], mine);
      done.fetch_add(1);
    }
    mpfr_free_cache();
    std::lock_guard<std::mutex> hold(plot_lock);
    plot.merge(mine);
  };
  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < o.threads; ++t) pool.emplace_back(worker);
  const bool tty = isatty(STDERR_FILENO);
  auto last = start;
  while (done.load() < chunks.size()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto now = std::chrono::steady_clock::now();
    double since = std::chrono::duration<double>(now - last).count();
    if (since < (tty ? 1.0 : 30.0)) continue;
    last = now;
    std::size_t d = done.load();
    double elapsed = std::chrono::duration<double>(now - start).count();
    double left = d ? elapsed * static_cast<double>(chunks.size() - d) / static_cast<double>(d) : 0;
    std::fprintf(stderr, "%skepra-accuracy: %zu of %zu chunks (%.0f%%), %.0f s, about %.0f s left%s",
                 tty ? "\r" : "", d, chunks.size(), 100.0 * static_cast<double>(d) / static_cast<double>(chunks.size()),
                 elapsed, left, tty ? "   " : "\n");
  }
  for (auto& t : pool) t.join();
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (tty) std::fputc('\n', stderr);

  std::vector<tally> per(n_segments);
  std::vector<bool> used(n_segments, false);
  for (std::size_t j = 0; j < chunks.size(); ++j) {
    per[chunks[j].seg].merge(results[j]);
    used[chunks[j].seg] = true;
  }

  std::printf("Errors against a %ld-bit MPFR reference, in ulps of the exact result (mixed:\n"
              "of max(|f|, 1)); ours and %s.  %ld samples per segment times the\n"
              "function's share, seed %llu.\n\n",
              static_cast<long>(reference_precision), platform_name().c_str(), o.samples,
              static_cast<unsigned long long>(o.seed));
  std::printf("%-7s %-34s %-24s %9s %9s %9s %6s %6s %-28s %6s %8s\n", "function", "segment", "form",
              "samples", "ours", "platform", "cr%", "pcr%", "worst x (ours)", "errno", "cpu s");
  for (std::size_t i = 0; i < n_segments; ++i) {
    if (!used[i]) continue;
    const segment& r = segments[i];
    const tally& t = per[i];
    std::printf("%-7s %-34s %-24s %9ld %9.4f %9.4f %6s %6s %-28s %6ld %8.1f\n", r.fn,
                segment_text(r).c_str(), r.note, t.count, t.ours.max, t.platform.max,
                percent_text(t.ours.correctly_rounded, t.count).c_str(),
                percent_text(t.platform.correctly_rounded, t.count).c_str(),
                hex_text(t.ours.x).c_str(), t.errno_set, t.seconds);
    if (r.how == draw::pair) std::printf("%-7s   worst y = %s\n", "", hex_text(t.ours.y).c_str());
    if (t.poles) std::printf("%-7s   %ld poles passed over\n", "", t.poles);
    if (r.m == measure::mixed)
      std::printf("%-7s   where |lgamma| < 1: absolute error up to %.3g (platform %.3g)\n", "",
                  t.ours.max_abs, t.platform.max_abs);
  }
  std::fprintf(stderr, "%zu chunks on %u threads in %.1f s\n", chunks.size(), o.threads, wall);

  if (!o.report.empty()) {
    std::error_code failed;
    std::filesystem::create_directories(o.report, failed);
    if (failed) {
      std::fprintf(stderr, "kepra-accuracy: cannot create %s: %s\n", o.report.c_str(),
                   failed.message().c_str());
      return 1;
    }
    std::vector<std::string> plotted;
    for (const auto& fn : functions) {
      bool any = false;
      for (std::size_t i = 0; i < n_segments; ++i)
        if (used[i] && std::strcmp(segments[i].fn, fn.name) == 0) any = true;
      if (any && write_plot_files(o.report, fn, plot, used)) plotted.push_back(fn.name);
    }
    bool drawn = on_path("gnuplot");
    if (drawn) {
      for (const auto& name : plotted) {
        if (!run_gnuplot(o.report, name + ".gp")) {
          std::fprintf(stderr, "kepra-accuracy: gnuplot failed on %s/%s.gp\n", o.report.c_str(),
                       name.c_str());
          return 1;
        }
      }
    } else {
      std::fprintf(stderr, "kepra-accuracy: gnuplot not found: plots skipped; data and scripts "
                           "are in %s\n", o.report.c_str());
    }
    if (!write_markdown(o.report, o, per, used, plotted, drawn)) {
      std::fprintf(stderr, "kepra-accuracy: cannot write %s/accuracy.md\n", o.report.c_str());
      return 1;
    }
  }
  return 0;
}
