// SPDX-License-Identifier: MIT
// Time per call of each export next to the platform's long double function,
// over fixed arrays of arguments chosen per range: the ranges are those
// where the methods differ (series, rational fits, asymptotic forms,
// reflection), so a slow branch shows on its own line.
//
// Each benchmark reports "per_call", the time of one call averaged over its
// array.  Run: build/bench/bench/kepra_math_bench [--benchmark_filter=erf]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kepra/math_c99l.h"

namespace {

constexpr int array_size = 512;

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
};

std::vector<long double> uniform(long double lo, long double hi, std::uint64_t seed = 1) {
  generator g(seed);
  std::vector<long double> v(array_size);
  for (auto& x : v) x = lo + (hi - lo) * g.unit();
  return v;
}

// Uniform in the exponent between lo and hi (same sign, non-zero).
std::vector<long double> log_uniform(long double lo, long double hi, std::uint64_t seed = 2) {
  generator g(seed);
  long double s = lo < 0 ? -1 : 1;
  long double a = std::log(std::fabs(lo)), b = std::log(std::fabs(hi));
  std::vector<long double> v(array_size);
  for (auto& x : v) x = s * std::exp(a + (b - a) * g.unit());
  return v;
}

[[maybe_unused]] std::vector<long double> integers(int lo, int hi) {
  std::vector<long double> v(array_size);
  for (int i = 0; i < array_size; ++i) v[i] = lo + i % (hi - lo + 1);
  return v;
}

[[maybe_unused]] std::vector<long double> negated(std::vector<long double> v) {
  for (auto& x : v) x = -x;
  return v;
}

using pair_list = std::vector<std::pair<long double, long double>>;

pair_list pairs(const std::vector<long double>& xs, const std::vector<long double>& ys) {
  pair_list p(array_size);
  for (int i = 0; i < array_size; ++i) p[i] = {xs[i], ys[(i * 7 + 3) % array_size]};
  return p;
}

void per_call(benchmark::State& state, std::size_t n) {
  state.counters["per_call"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <class F>
void add1(const std::string& name, const std::string& range, const std::vector<long double>& xs, F f) {
  benchmark::RegisterBenchmark((name + "/" + range).c_str(), [xs, f](benchmark::State& state) {
    for (auto _ : state)
      for (long double x : xs) benchmark::DoNotOptimize(f(x));
    per_call(state, xs.size());
  });
}

template <class F>
void add2(const std::string& name, const std::string& range, const pair_list& ps, F f) {
  benchmark::RegisterBenchmark((name + "/" + range).c_str(), [ps, f](benchmark::State& state) {
    for (auto _ : state)
      for (const auto& p : ps) benchmark::DoNotOptimize(f(p.first, p.second));
    per_call(state, ps.size());
  });
}

struct range1 {
  const char* name;
  std::vector<long double> xs;
};

struct range2 {
  const char* name;
  pair_list ps;
};

// Ours and the platform's, on the same arrays, one after the other.
template <class A, class B>
void compare1(const char* fn, const std::vector<range1>& ranges, A ours, B theirs) {
  for (const auto& r : ranges) {
    add1(std::string(fn) + "/kepra", r.name, r.xs, ours);
    add1(std::string(fn) + "/libm", r.name, r.xs, theirs);
  }
}

template <class A, class B>
void compare2(const char* fn, const std::vector<range2>& ranges, A ours, B theirs) {
  for (const auto& r : ranges) {
    add2(std::string(fn) + "/kepra", r.name, r.ps, ours);
    add2(std::string(fn) + "/libm", r.name, r.ps, theirs);
  }
}

#define OURS1(f) [](long double x) { return f(x); }
#define OURS2(f) [](long double x, long double y) { return f(x, y); }

void register_all() {
  const auto mixed = uniform(-1e6L, 1e6L, 3);
  const auto fractions = uniform(-100, 100, 4);

  compare1("log1p", {{"(-0.5,0.5)", uniform(-0.5L, 0.5L)}, {"[0.5,1e30]", log_uniform(0.5L, 1e30L)},
                     {"near-1", uniform(-1 + 1e-15L, -0.5L)}},
           OURS1(kepra_log1pl), OURS1(::log1pl));
  compare1("expm1", {{"(-0.5,0.5)", uniform(-0.5L, 0.5L)}, {"[0.5,40]", uniform(0.5L, 40)},
                     {"[40,11000]", uniform(40, 11000)}, {"[-40,-0.5]", uniform(-40, -0.5L)}},
           OURS1(kepra_expm1l), OURS1(::expm1l));
  compare1("erf", {{"[0,0.5)", uniform(0, 0.5L)}, {"[0.5,1.5)", uniform(0.5L, 1.5L)},
                   {"[1.5,2.5)", uniform(1.5L, 2.5L)}, {"[2.5,4.5)", uniform(2.5L, 4.5L)},
                   {"[4.5,6.5)", uniform(4.5L, 6.5L)}, {"(-6.5,0)", uniform(-6.5L, 0)}},
           OURS1(kepra_erfl), OURS1(::erfl));
  compare1("erfc", {{"[0,0.5)", uniform(0, 0.5L)}, {"[0.5,1.5)", uniform(0.5L, 1.5L)},
                    {"[1.5,4.5)", uniform(1.5L, 4.5L)}, {"[4.5,110)", uniform(4.5L, 110)},
                    {"(-6.5,0)", uniform(-6.5L, 0)}},
           OURS1(kepra_erfcl), OURS1(::erfcl));
  compare1("tgamma", {{"(0,1)", uniform(1e-3L, 1)}, {"integers[1,30]", integers(1, 30)},
                      {"(1,20)", uniform(1, 20)}, {"(20,170)", uniform(20, 170)},
                      {"(-20,0)", negated(uniform(0.01L, 19.99L))},
                      {"(-170,-20)", negated(uniform(20.01L, 169.99L))}},
           OURS1(kepra_tgammal), OURS1(::tgammal));
  compare1("lgamma", {{"(0,1)", uniform(1e-3L, 1)}, {"[1,3)", uniform(1, 3)}, {"[3,100)", uniform(3, 100)},
                      {"[100,1e30)", log_uniform(100, 1e30L)},
                      {"(-20,0)", negated(uniform(0.01L, 19.99L))},
                      {"(-1000,-20)", negated(uniform(20.01L, 999.99L))}},
           OURS1(kepra_lgammal), OURS1(::lgammal));
  compare1("acosh", {{"[1,1.5)", uniform(1, 1.5L)}, {"[1.5,1e9)", log_uniform(1.5L, 1e9L)},
                     {"[1e10,1e300)", log_uniform(1e10L, 1e300L)}},
           OURS1(kepra_acoshl), OURS1(::acoshl));
  compare1("asinh", {{"(1e-8,0.5)", log_uniform(1e-8L, 0.5L)}, {"[0.5,1e9)", log_uniform(0.5L, 1e9L)},
                     {"[1e10,1e300)", log_uniform(1e10L, 1e300L)}, {"(-1e9,-0.5]", log_uniform(-1e9L, -0.5L)}},
           OURS1(kepra_asinhl), OURS1(::asinhl));
  compare1("atanh", {{"(1e-8,1e-5)", log_uniform(1e-8L, 1e-5L)}, {"[1e-5,0.5)", log_uniform(1e-5L, 0.5L)},
                     {"[0.5,1)", uniform(0.5L, 0.9999L)}, {"(-1,-0.5]", uniform(-0.9999L, -0.5L)}},
           OURS1(kepra_atanhl), OURS1(::atanhl));
  compare1("cbrt", {{"[1,8)", uniform(1, 8)}, {"(1e-300,1e300)", log_uniform(1e-300L, 1e300L)},
                    {"(-1e300,-1e-300)", log_uniform(-1e300L, -1e-300L)}},
           OURS1(kepra_cbrtl), OURS1(::cbrtl));
  compare2("hypot", {{"ordinary", pairs(uniform(-100, 100, 5), uniform(-100, 100, 6))},
                     {"wide", pairs(log_uniform(1e-300L, 1e300L, 7), log_uniform(1e-300L, 1e300L, 8))},
                     {"huge", pairs(log_uniform(1e4000L, 1e4900L, 9), log_uniform(1e4000L, 1e4900L, 10))}},
           OURS2(kepra_hypotl), OURS2(::hypotl));
  compare1("trunc", {{"(-100,100)", fractions}, {"(-1e6,1e6)", mixed}, {"[1e20,1e30)", log_uniform(1e20L, 1e30L)}},
           OURS1(kepra_truncl), OURS1(::truncl));
  compare1("round", {{"(-100,100)", fractions}, {"(-1e6,1e6)", mixed}, {"[1e20,1e30)", log_uniform(1e20L, 1e30L)}},
           OURS1(kepra_roundl), OURS1(::roundl));
  compare1("lround", {{"(-100,100)", fractions}, {"(-1e6,1e6)", mixed}}, OURS1(kepra_lroundl),
           OURS1(::lroundl));
  compare1("llround", {{"(-100,100)", fractions}, {"(-1e6,1e6)", mixed}}, OURS1(kepra_llroundl),
           OURS1(::llroundl));
  const auto towards = uniform(-1e6L, 1e6L, 11);
  const auto lowest = log_uniform(4e-4951L, 1e-4912L, 12);  // subnormal and the scaled binades
  compare2("nextafter", {{"ordinary", pairs(mixed, towards)}, {"lowest", pairs(lowest, towards)}},
           OURS2(kepra_nextafterl), OURS2(::nextafterl));
  compare2("nexttoward", {{"ordinary", pairs(mixed, towards)}, {"lowest", pairs(lowest, towards)}},
           OURS2(kepra_nexttowardl), OURS2(::nexttowardl));
  const pair_list signs = pairs(mixed, towards);
  compare2("copysign", {{"mixed", signs}}, OURS2(kepra_copysignl), OURS2(::copysignl));
  compare2("fmax", {{"mixed", signs}}, OURS2(kepra_fmaxl), OURS2(::fmaxl));
  compare2("fmin", {{"mixed", signs}}, OURS2(kepra_fminl), OURS2(::fminl));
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
