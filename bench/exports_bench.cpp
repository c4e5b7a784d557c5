// SPDX-License-Identifier: MIT
// Time per call of each export, of its floor and of the platform's long
// double function of the same name, over the same fixed arrays of
// arguments.
//
// Every export has one case "mix", the distribution of arguments a caller
// is likely to meet, and cases per range where the methods differ (series,
// rational fits, asymptotic forms, reflection), so that a slow branch shows
// on its own line.  Each case runs up to three sides:
//   kepra   the export,
//   floor   the platform calls the export makes and nothing else (only
//           where it makes any; see floors.hpp),
//   libm    the platform's function, out of line.
// All three are called through a function pointer from loops of the same
// shape, so no side is inlined into it.  They take turns pass by pass
// within one benchmark, EXPORT/CASE, whose counters kepra, floor and libm
// are each side's median time of one call in ns.  bench/report.sh runs the
// whole suite with repetitions and makes the tables.
//
// Run: build/bench/bench/kepra_math_bench [--benchmark_filter=erf/]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "floors.hpp"
#include "kepra/math_c99l.h"

namespace {

constexpr std::size_t mix_size = 4096;
constexpr std::size_t range_size = 1024;

// A fixed generator, so every run times the same arguments.
struct generator {
  std::uint64_t state;
  explicit generator(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  long double unit() { return static_cast<long double>(next() >> 11) * 0x1p-53L; }
  bool chance(double p) { return static_cast<double>(unit()) < p; }
  long double sign() { return (next() >> 40) & 1 ? -1.0L : 1.0L; }
  long double uniform(long double lo, long double hi) { return lo + (hi - lo) * unit(); }
  // Uniform in the exponent between lo and hi, both positive.
  long double log_uniform(long double lo, long double hi) {
    long double a = std::log2(lo), b = std::log2(hi);
    return std::exp2(a + (b - a) * unit());
  }
  // Uniform in the binary exponent over all positive values, subnormals
  // included.
  long double whole_range() {
    return std::ldexp(1 + unit(), static_cast<int>(next() % (16384 + 16445)) - 16445);
  }
  long double non_integer(long double x) { return x == std::trunc(x) ? x + 0.5L : x; }
};

using args = std::vector<long double>;
using fn1 = long double (*)(long double);
using fn2 = long double (*)(long double, long double);

template <class F>
args fill(std::size_t n, std::uint64_t seed, F draw) {
  generator g(seed);
  args v(n);
  for (auto& x : v) x = draw(g);
  return v;
}

args uniform(long double lo, long double hi, std::uint64_t seed = 1) {
  return fill(range_size, seed, [&](generator& g) { return g.uniform(lo, hi); });
}
args log_uniform(long double lo, long double hi, std::uint64_t seed = 2) {
  long double s = lo < 0 ? -1 : 1;
  return fill(range_size, seed, [&](generator& g) { return s * g.log_uniform(std::fabs(lo), std::fabs(hi)); });
}
args integers(int lo, int hi) {
  args v(range_size);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = lo + static_cast<int>(i % (hi - lo + 1));
  return v;
}
args negated(args v) {
  for (auto& x : v) x = -x;
  return v;
}

// A case: a name and its arguments (ys only for two arguments).
struct case1 {
  const char* name;
  args xs;
};
struct case2 {
  const char* name;
  args xs, ys;
};

// One pass over the array through a pointer that goes through
// DoNotOptimize first, so the compiler cannot see what it calls and makes
// every call out of line.  Returns the time of the pass in ns.
template <class R>
double pass1(R (*f)(long double), const args& xs) {
  auto g = f;
  benchmark::DoNotOptimize(g);
  const auto t0 = std::chrono::steady_clock::now();
  for (long double x : xs) benchmark::DoNotOptimize(g(x));
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

template <class R>
double pass2(R (*f)(long double, long double), const args& xs, const args& ys) {
  auto g = f;
  benchmark::DoNotOptimize(g);
  const auto t0 = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < xs.size(); ++i) benchmark::DoNotOptimize(g(xs[i], ys[i]));
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The sides of a case take turns pass by pass, in an order that rotates
// every iteration, so they share the machine's state within microseconds;
// each side's counter is the median of its passes, in ns per call.
void run_sides(benchmark::State& state, const std::vector<std::string>& names,
               const std::vector<std::function<double()>>& passes, std::size_t n) {
  std::vector<std::vector<double>> times(passes.size());
  std::size_t turn = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < passes.size(); ++k) {
      const std::size_t side = (turn + k) % passes.size();
      times[side].push_back(passes[side]());
    }
    ++turn;
  }
  for (std::size_t k = 0; k < passes.size(); ++k)
    state.counters[names[k]] = median(times[k]) / static_cast<double>(n);
  state.counters["n"] = static_cast<double>(n);
}

template <class R>
void add1(const std::string& fn, const std::vector<case1>& cases, R (*ours)(long double),
          R (*floor)(long double), R (*theirs)(long double)) {
  for (const auto& c : cases) {
    const args& xs = c.xs;
    std::vector<std::string> names = {"kepra", "libm"};
    std::vector<std::function<double()>> passes = {[=] { return pass1(ours, xs); },
                                                   [=] { return pass1(theirs, xs); }};
    if (floor) {
      names.push_back("floor");
      passes.push_back([=] { return pass1(floor, xs); });
    }
    benchmark::RegisterBenchmark((fn + "/" + c.name).c_str(), [=](benchmark::State& s) {
      run_sides(s, names, passes, xs.size());
    });
  }
}

void add2(const std::string& fn, const std::vector<case2>& cases, fn2 ours, fn2 theirs) {
  for (const auto& c : cases) {
    const args &xs = c.xs, &ys = c.ys;
    const std::vector<std::string> names = {"kepra", "libm"};
    const std::vector<std::function<double()>> passes = {[=] { return pass2(ours, xs, ys); },
                                                         [=] { return pass2(theirs, xs, ys); }};
    benchmark::RegisterBenchmark((fn + "/" + c.name).c_str(), [=](benchmark::State& s) {
      run_sides(s, names, passes, xs.size());
    });
  }
}

// The platform side of the classification functions: the C macro in a
// function of its own.
__attribute__((noinline)) bool c_signbit(long double x) { return std::signbit(x); }
__attribute__((noinline)) int c_fpclassify(long double x) { return std::fpclassify(x); }
__attribute__((noinline)) bool c_isfinite(long double x) { return std::isfinite(x); }
__attribute__((noinline)) bool c_isinf(long double x) { return std::isinf(x); }
__attribute__((noinline)) bool c_isnan(long double x) { return std::isnan(x); }
__attribute__((noinline)) bool c_isnormal(long double x) { return std::isnormal(x); }

// --- the mixes: the arguments a caller is likely to meet ---

args mix(std::uint64_t seed, long double (*draw)(generator&)) { return fill(mix_size, seed, draw); }

long double draw_acosh(generator& g) { return 1 + g.log_uniform(1e-18L, 1e30L); }
long double draw_asinh(generator& g) { return g.sign() * g.log_uniform(1e-30L, 1e30L); }
long double draw_atanh(generator& g) {
  long double u = g.unit();
  if (u < 0.70L) return g.uniform(-1, 1);
  if (u < 0.85L) return g.sign() * g.log_uniform(1e-30L, 1e-3L);
  return g.sign() * (1 - g.log_uniform(1e-18L, 0.1L));
}
long double draw_cbrt(generator& g) { return g.sign() * g.whole_range(); }
long double draw_erf(generator& g) {
  return g.chance(0.8) ? g.uniform(-8, 8) : g.sign() * g.log_uniform(1e-30L, 1e3L);
}
long double draw_erfc(generator& g) { return g.chance(0.8) ? g.uniform(-8, 8) : g.log_uniform(8, 106); }
long double draw_expm1(generator& g) {
  return g.chance(0.7) ? g.uniform(-1, 1) : g.sign() * g.log_uniform(1, 11000);
}
long double draw_lgamma(generator& g) {
  long double x = g.non_integer(g.log_uniform(1e-3L, 1e6L));
  return g.chance(0.2) ? -x : x;
}
long double draw_log1p(generator& g) {
  return g.chance(0.8) ? g.log_uniform(1e-30L, 1e100L) : -g.log_uniform(1e-30L, 1);
}
long double draw_tgamma(generator& g) {
  if (g.chance(0.15)) return static_cast<long double>(1 + g.next() % 170);
  return g.non_integer(g.uniform(-40, 171));
}
long double draw_rounding(generator& g) {
  long double x = g.uniform(-1e6L, 1e6L);
  return g.chance(0.2) ? std::trunc(x) + (x < 0 ? -0.5L : 0.5L) : x;
}
long double draw_magnitude(generator& g) { return g.sign() * g.log_uniform(1e-10L, 1e10L); }
long double draw_class(generator& g) {
  long double u = g.unit();
  if (u < 0.60L) return g.sign() * std::ldexp(1 + g.unit(), static_cast<int>(g.next() % 32764) - 16381);
  if (u < 0.75L) return g.sign() * std::ldexp(g.unit(), -16382);
  if (u < 0.85L) return g.sign() * 0.0L;
  if (u < 0.92L) return g.sign() * HUGE_VALL;
  return g.sign() * NAN;
}

case2 mix_magnitudes(std::uint64_t seed, double nan_share) {
  generator g(seed);
  case2 c{"mix", args(mix_size), args(mix_size)};
  for (std::size_t i = 0; i < mix_size; ++i) {
    c.xs[i] = g.chance(nan_share) ? NAN : draw_magnitude(g);
    c.ys[i] = g.chance(nan_share) ? NAN : draw_magnitude(g);
  }
  return c;
}

case2 mix_hypot() {
  generator g(31);
  case2 c{"mix", args(mix_size), args(mix_size)};
  for (std::size_t i = 0; i < mix_size; ++i) {
    c.xs[i] = g.sign() * g.log_uniform(0x1p-1000L, 0x1p1000L);
    c.ys[i] = g.sign() * c.xs[i] * std::exp2(g.uniform(-40, 40)) * g.uniform(1, 2);
  }
  return c;
}

// y above, below or equal to x; 2 % of the x zeros and subnormals.
case2 mix_next() {
  generator g(32);
  case2 c{"mix", args(mix_size), args(mix_size)};
  for (std::size_t i = 0; i < mix_size; ++i) {
    long double x = g.sign() * g.whole_range();
    if (g.chance(0.02)) x = g.chance(0.5) ? g.sign() * 0.0L : g.sign() * std::ldexp(g.unit(), -16382);
    std::uint64_t k = g.next() % 3;
    c.xs[i] = x;
    c.ys[i] = k == 0 ? x : k == 1 ? x * 2 + 1 : x * 2 - 1;
  }
  return c;
}

case2 pairs(const char* name, const args& xs, const args& ys) {
  case2 c{name, xs, args(xs.size())};
  for (std::size_t i = 0; i < xs.size(); ++i) c.ys[i] = ys[(i * 7 + 3) % ys.size()];
  return c;
}

using namespace kepra_bench;

void register_all() {
  const auto mixed = uniform(-1e6L, 1e6L, 3);
  const auto fractions = uniform(-100, 100, 4);

  add1<long double>("log1p",
                    {{"mix", mix(11, draw_log1p)}, {"(-0.5,0.5)", uniform(-0.5L, 0.5L)},
                     {"[0.5,1e30]", log_uniform(0.5L, 1e30L)}, {"near-1", uniform(-1 + 1e-15L, -0.5L)}},
                    kepra_log1pl, floor_log1p, ::log1pl);
  add1<long double>("expm1",
                    {{"mix", mix(12, draw_expm1)}, {"(-0.5,0.5)", uniform(-0.5L, 0.5L)},
                     {"[0.5,40]", uniform(0.5L, 40)}, {"[40,11000]", uniform(40, 11000)},
                     {"[-40,-0.5]", uniform(-40, -0.5L)}},
                    kepra_expm1l, floor_expm1, ::expm1l);
  add1<long double>("erf",
                    {{"mix", mix(13, draw_erf)}, {"[0,0.5)", uniform(0, 0.5L)}, {"[0.5,1.5)", uniform(0.5L, 1.5L)},
                     {"[1.5,2.5)", uniform(1.5L, 2.5L)}, {"[2.5,4.5)", uniform(2.5L, 4.5L)},
                     {"[4.5,6.4)", uniform(4.5L, 6.4L)}, {"(-6.4,0)", uniform(-6.4L, 0)}},
                    kepra_erfl, floor_erf, ::erfl);
  add1<long double>("erfc",
                    {{"mix", mix(14, draw_erfc)}, {"[0,0.5)", uniform(0, 0.5L)}, {"[0.5,1.5)", uniform(0.5L, 1.5L)},
                     {"[1.5,4.5)", uniform(1.5L, 4.5L)}, {"[4.5,110)", uniform(4.5L, 110)},
                     {"(-6.5,0)", uniform(-6.5L, 0)}},
                    kepra_erfcl, floor_erfc, ::erfcl);
  add1<long double>("tgamma",
                    {{"mix", mix(15, draw_tgamma)}, {"(0,1)", uniform(1e-3L, 1)}, {"integers[1,30]", integers(1, 30)},
                     {"(1,20)", uniform(1, 20)}, {"(20,170)", uniform(20, 170)},
                     {"(-20,0)", negated(uniform(0.01L, 19.99L))}, {"(-170,-20)", negated(uniform(20.01L, 169.99L))}},
                    kepra_tgammal, floor_tgamma, ::tgammal);
  add1<long double>("lgamma",
                    {{"mix", mix(16, draw_lgamma)}, {"(0,1)", uniform(1e-3L, 1)}, {"[1,3)", uniform(1, 3)},
                     {"[3,15)", uniform(3, 15)}, {"[15,100)", uniform(15, 100)},
                     {"[100,1e30)", log_uniform(100, 1e30L)}, {"(-20,0)", negated(uniform(0.01L, 19.99L))},
                     {"(-1000,-20)", negated(uniform(20.01L, 999.99L))}},
                    kepra_lgammal, floor_lgamma, ::lgammal);
  add1<long double>("acosh",
                    {{"mix", mix(17, draw_acosh)}, {"[1,1.5)", uniform(1, 1.5L)},
                     {"[1.5,1e9)", log_uniform(1.5L, 1e9L)}, {"[1e10,1e300)", log_uniform(1e10L, 1e300L)}},
                    kepra_acoshl, floor_acosh, ::acoshl);
  add1<long double>("asinh",
                    {{"mix", mix(18, draw_asinh)}, {"(1e-8,0.5)", log_uniform(1e-8L, 0.5L)},
                     {"[0.5,1e9)", log_uniform(0.5L, 1e9L)}, {"[1e10,1e300)", log_uniform(1e10L, 1e300L)},
                     {"(-1e9,-0.5]", log_uniform(-1e9L, -0.5L)}},
                    kepra_asinhl, floor_asinh, ::asinhl);
  add1<long double>("atanh",
                    {{"mix", mix(19, draw_atanh)}, {"(1e-8,1e-5)", log_uniform(1e-8L, 1e-5L)},
                     {"[1e-5,0.5)", log_uniform(1e-5L, 0.5L)}, {"[0.5,1)", uniform(0.5L, 0.9999L)},
                     {"(-1,-0.5]", uniform(-0.9999L, -0.5L)}},
                    kepra_atanhl, floor_atanh, ::atanhl);
  add1<long double>("cbrt",
                    {{"mix", mix(20, draw_cbrt)}, {"[1,8)", uniform(1, 8)},
                     {"(1e-300,1e300)", log_uniform(1e-300L, 1e300L)},
                     {"(-1e300,-1e-300)", log_uniform(-1e300L, -1e-300L)}},
                    kepra_cbrtl, nullptr, ::cbrtl);
  add2("hypot",
       {mix_hypot(), pairs("ordinary", uniform(-100, 100, 5), uniform(-100, 100, 6)),
        pairs("wide", log_uniform(1e-300L, 1e300L, 7), log_uniform(1e-300L, 1e300L, 8)),
        pairs("huge", log_uniform(1e4000L, 1e4900L, 9), log_uniform(1e4000L, 1e4900L, 10))},
       kepra_hypotl, ::hypotl);

  const auto rounding = mix(21, draw_rounding);
  const auto large = log_uniform(1e20L, 1e30L);
  add1<long double>("trunc", {{"mix", rounding}, {"(-100,100)", fractions}, {"[1e20,1e30)", large}}, kepra_truncl,
                    nullptr, ::truncl);
  add1<long double>("round", {{"mix", rounding}, {"(-100,100)", fractions}, {"[1e20,1e30)", large}}, kepra_roundl,
                    nullptr, ::roundl);
  add1<long>("lround", {{"mix", rounding}, {"(-100,100)", fractions}}, kepra_lroundl, nullptr, ::lroundl);
  add1<long long>("llround", {{"mix", rounding}, {"(-100,100)", fractions}}, kepra_llroundl, nullptr,
                  ::llroundl);

  const auto towards = uniform(-1e6L, 1e6L, 11);
  const auto lowest = log_uniform(4e-4951L, 1e-4912L, 12);  // subnormal and the scaled binades
  const std::vector<case2> next = {mix_next(), pairs("ordinary", mixed, towards), pairs("lowest", lowest, towards)};
  add2("nextafter", next, kepra_nextafterl, ::nextafterl);
  add2("nexttoward", next, kepra_nexttowardl, ::nexttowardl);

  add2("copysign", {mix_magnitudes(33, 0)}, kepra_copysignl, ::copysignl);
  add2("fmax", {mix_magnitudes(34, 0.02)}, kepra_fmaxl, ::fmaxl);
  add2("fmin", {mix_magnitudes(35, 0.02)}, kepra_fminl, ::fminl);

  namespace tr1 = kepra::math::tr1;
  const std::vector<case1> classes = {{"mix", mix(36, draw_class)}};
  add1<bool>("signbit", classes, tr1::signbit<long double>, nullptr, c_signbit);
  add1<int>("fpclassify", classes, tr1::fpclassify<long double>, nullptr, c_fpclassify);
  add1<bool>("isfinite", classes, tr1::isfinite<long double>, nullptr, c_isfinite);
  add1<bool>("isinf", classes, tr1::isinf<long double>, nullptr, c_isinf);
  add1<bool>("isnan", classes, tr1::isnan<long double>, nullptr, c_isnan);
  add1<bool>("isnormal", classes, tr1::isnormal<long double>, nullptr, c_isnormal);
}

}  // namespace

int main(int argc, char** argv) {
  register_all();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
