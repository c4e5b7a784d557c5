// SPDX-License-Identifier: MIT
// Every export in the floating-point states a caller may leave behind: the
// three directed rounding modes, 53- and 24-bit x87 precision, 53 bits
// rounding toward zero, and flush-to-zero with denormals-are-zero.  The
// library never switches the control word or MXCSR, so each call runs in the
// state set here.  Checked against the same call in the default state:
//  - every call returns (a watchdog fails the test, naming the call, if one
//    hangs), with errno untouched, EDOM or ERANGE;
//  - the exact exports give the default state's value bit for bit and its
//    errno, in every precision and rounding mode;
//  - under FTZ+DAZ every export gives its default-state result, except that
//    nextafter and nexttoward step from zero and the subnormals by 2^-16382,
//    the smallest value their definition reads from MXCSR;
//  - the approximations give a NaN exactly where the default state does.
// Their largest distance from the default-state result, in units of the last
// place, is printed per export and state: a report, not a bound (the
// reflection of tgamma and the zeros of lgamma amplify a changed rounding
// without limit).
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "export_calls.hpp"
#include "kepra/math_c99l.h"
#include "mpfr_reference.hpp"
#include "test_support.hpp"

using namespace kepra_test;
using kepra_guarantee::export_fn;

namespace {

// x87 control word (precision in bits 8-9, rounding in bits 10-11) and the
// MXCSR bits of one state.  The MXCSR rounding field follows the x87 one, as
// fesetround sets both.
struct fp_state {
  const char* name;
  unsigned short control_word;
  bool flush;  // FTZ (bit 15) and DAZ (bit 6)
};

const fp_state states[] = {
    {"default", 0x037F, false},        {"downward", 0x077F, false},
    {"upward", 0x0B7F, false},         {"toward zero", 0x0F7F, false},
    {"53-bit", 0x027F, false},         {"24-bit", 0x007F, false},
    {"FTZ+DAZ", 0x037F, true},         {"53-bit toward zero", 0x0E7F, false},
};

// Sets a state in the calling thread and restores the one it found.
class state_scope {
 public:
  explicit state_scope(const fp_state& s) {
    __asm__ __volatile__("fnstcw %0" : "=m"(saved_cw_));
    saved_mxcsr_ = _mm_getcsr();
    unsigned rounding = (s.control_word >> 10) & 3u;
    unsigned mxcsr = (saved_mxcsr_ & ~0xE040u) | (rounding << 13) | (s.flush ? 0x8040u : 0u);
    _mm_setcsr(mxcsr);
    __asm__ __volatile__("fldcw %0" ::"m"(s.control_word));
  }
  ~state_scope() {
    __asm__ __volatile__("fldcw %0" ::"m"(saved_cw_));
    _mm_setcsr(saved_mxcsr_);
  }
  state_scope(const state_scope&) = delete;
  state_scope& operator=(const state_scope&) = delete;

 private:
  unsigned short saved_cw_;
  unsigned saved_mxcsr_;
};

// --- the watchdog: a call that does not return fails the test by name ---

struct current_call {
  std::atomic<const char*> function{""};
  std::atomic<const char*> state{""};
  std::atomic<std::uint64_t> x_sig{0}, y_sig{0}, calls{0};
  std::atomic<std::uint16_t> x_se{0}, y_se{0};
};
current_call now;

class watchdog {
 public:
  explicit watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { watch(); }) {}
  ~watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

 private:
  void watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    std::uint64_t seen = now.calls.load();
    auto since = std::chrono::steady_clock::now();
    while (!done_) {
      wake_.wait_for(lock, std::chrono::milliseconds(200));
      std::uint64_t c = now.calls.load();
      auto t = std::chrono::steady_clock::now();
      if (c != seen) {
        seen = c;
        since = t;
      } else if (t - since > limit_) {
        std::fprintf(stderr,
                     "HANG: %s in state \"%s\" did not return within %lld s for x = "
                     "0x%04x:%016llx, y = 0x%04x:%016llx\n",
                     now.function.load(), now.state.load(), static_cast<long long>(limit_.count()),
                     now.x_se.load(), static_cast<unsigned long long>(now.x_sig.load()),
                     now.y_se.load(), static_cast<unsigned long long>(now.y_sig.load()));
        std::fflush(stderr);
        std::_Exit(1);
      }
    }
  }

  std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

kepra_guarantee::result watched_call(const export_fn& f, const char* state, long double x,
                                     long double y) {
  bits80 a = bits_of(x), b = bits_of(y);
  now.function = f.name;
  now.state = state;
  now.x_sig = a.sig;
  now.x_se = a.se;
  now.y_sig = b.sig;
  now.y_se = b.se;
  kepra_guarantee::result r = kepra_guarantee::call_export(f, x, y);
  now.calls.fetch_add(1);
  return r;
}

// --- inputs ---

bool named(const export_fn& f, const char* short_name) {
  std::string n = f.name;
  return n == std::string("kepra_") + short_name + "l" || n == std::string("kepra::math::tr1::") + short_name;
}

bool is_exact(const export_fn& f) {
  for (const char* n : {"trunc", "round", "lround", "llround", "copysign", "fmax", "fmin", "nextafter",
                        "nexttoward", "signbit", "fpclassify", "isfinite", "isinf", "isnan", "isnormal"})
    if (named(f, n)) return true;
  return false;
}

bool is_next(const export_fn& f) { return named(f, "nextafter") || named(f, "nexttoward"); }

// The branch points of each algorithm, taken with two neighbours each side.
std::vector<long double> thresholds_of(const export_fn& f) {
  const long double root_eps = 0x1.6a09e667f3bcc908p-32L;  // 2^-31.5
  const long double forth_root_eps = std::pow(2.0L, -15.75L);
  if (named(f, "tgamma") || named(f, "lgamma"))
    return {1,    2,    3,    15,     100,    169,     170,   171,     1545,     1755.5L, 2853,
            -20,  -19.5L, -20.5L, -1, -2,  -0.5L, -1754.5L, -1755.5L, root_eps, -root_eps,
            0x1p-16384L, 1e4927L, 1e4929L, 0x1p31L, -0x1p31L, -0x1p64L,
            // At 24 bits the reflection's sin argument can round to 0 here,
            // with Gamma(-z) finite and overflowed.
            -0xf.8000000000032p+1L, -0xf.e0000007fffffffp+30L};
  if (named(f, "erf") || named(f, "erfc"))
    return {0.5L, -0.5L, 1e-10L, 1.5L, 2.5L, 4.5L, 6.4L, 110, -110, 106.5L, 0x1p-16382L};
  if (named(f, "cbrt"))
    return {0x1p16380L, 0x1p16379L, 0x1p-5L, 0x1p-6L, 0x1p192L, 0x1p-192L, 0x1p-16440L, 8, 27,
            0xb.84ecdebacd25646p+905L};
  if (named(f, "expm1")) return {0.5L, -0.5L, 11356, -11356, 0x1p-63L, 40, -40};
  if (named(f, "log1p")) return {-1, -0.5L, 0.5L, 0x1p-64L, 1e30L};
  if (named(f, "acosh")) return {1, 1.5L, 1 / root_eps, 2};
  if (named(f, "asinh")) return {0.5L, 1.5L, 1 / root_eps, forth_root_eps, -forth_root_eps};
  if (named(f, "atanh")) return {1, -1, 0.5L, -0.5L, 1 - 0x1p-63L, forth_root_eps};
  if (named(f, "hypot")) return {1, 0x1p-63L, 0x1p-64L, 3, 4, 0x1p16383L};
  if (named(f, "trunc") || named(f, "round") || named(f, "lround") || named(f, "llround"))
    return {0.5L,   -0.5L,  1,      -1,      1.5L,    2.5L,   -2.5L,   1000.5L, 5.5L,
            12345678.9L, 0x1p52L, 0x1p53L, 0x1p62L, 0x1p63L, -0x1p63L, 0x1p64L, 2147483648.0L,
            -2147483649.0L, 0x1p23L, 0x1p24L};
  if (is_next(f))
    return {0x1p-16382L, -0x1p-16382L, 0x1p-16317L, -0x1p-16317L, 0x1p-16445L, 1, -1, 2};
  return {};
}

std::vector<long double> special_values() {
  using lim = std::numeric_limits<long double>;
  return {0.0L,       -0.0L,        lim::infinity(), -lim::infinity(), lim::quiet_NaN(),
          -lim::quiet_NaN(), lim::max(), -lim::max(), lim::min(),    -lim::min(),
          lim::denorm_min(), -lim::denorm_min(), lim::min() - lim::denorm_min(), 1, -1, 0.5L};
}

struct input {
  long double x, y;
};

std::vector<input> inputs_of(const export_fn& f, int random_count) {
  const bool binary = f.kind == kepra_guarantee::shape::real2;
  std::vector<long double> xs = special_values();
  for (long double t : thresholds_of(f)) {
    long double below = t, above = t;
    for (int k = 0; k < 3; ++k) {
      xs.push_back(below);
      xs.push_back(above);
      below = std::nextafter(below, -ld_inf());
      above = std::nextafter(above, ld_inf());
    }
  }
  sampler s(0x5eed + static_cast<std::uint64_t>(f.name[7]));
  for (int i = 0; i < random_count; ++i) {
    long double x;
    switch (i % 4) {
      case 0:  // anywhere in the format
        x = from_bits(static_cast<std::uint16_t>(s.next() % 0x10000),
                      s.next() | (i % 8 ? 0x8000000000000000 : 0));
        break;
      case 1:  // subnormals
        x = from_bits(static_cast<std::uint16_t>(s.next() & 0x8000), s.next() >> (1 + s.next() % 63));
        break;
      case 2:  // ordinary magnitudes
        x = s.log_uniform(1e-20L, 1e20L);
        break;
      default:  // integers and halves of every width up to 2^64, and the gamma range
        x = i % 8 == 3 ? static_cast<long double>(s.next() >> (s.next() % 64)) + (s.next() & 1) * 0.5L
                       : s.uniform(-40, 175);
        break;
    }
    xs.push_back(s.next() & 1 ? -x : x);
  }
  std::vector<input> in;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    long double y = 0;
    if (binary) {
      switch (i % 4) {
        case 0: y = xs[(i * 7 + 3) % xs.size()]; break;
        case 1: y = i % 8 == 1 ? ld_inf() : -ld_inf(); break;
        case 2: y = xs[i]; break;
        default: y = std::nextafter(xs[i], i % 8 == 3 ? 1.0L : -1.0L); break;
      }
    }
    in.push_back({xs[i], y});
  }
  return in;
}

// --- comparisons ---

long double value_of(const kepra_guarantee::result& r) { return from_bits(r.se, r.sig); }

bool same_result(const kepra_guarantee::result& a, const kepra_guarantee::result& b) {
  return a.se == b.se && a.sig == b.sig && a.integer == b.integer && a.err == b.err;
}

// A position on the line of long doubles, so that neighbours differ by 1.
__int128 line_position(long double v) {
  bits80 b = bits_of(v);
  __int128 k = (static_cast<__int128>(b.se & 0x7FFF) << 63) + (b.sig & 0x7FFFFFFFFFFFFFFF);
  return (b.se & 0x8000) ? -k : k;
}

// The definition under FTZ or DAZ: from zero, a subnormal, or +-2^-16382
// toward zero, the step is 2^-16382, and v + d is exact.
bool flush_changes_step(long double x, long double y) {
  if (std::isnan(x) || std::isnan(y) || x == y) return false;
  if (x == 0 || std::fpclassify(x) == FP_SUBNORMAL) return true;
  return std::fabs(x) == ld_min() && (y > x) == (x < 0);  // toward zero
}

}  // namespace

TEST(Robustness, EveryExportInEveryCallerState) {
  watchdog dog(std::chrono::seconds(30));
  std::vector<std::string> report;
  int failures = 0;
  for (int i = 0; i < kepra_guarantee::export_count(); ++i) {
    const export_fn& f = kepra_guarantee::export_at(i);
    const std::vector<input> in = inputs_of(f, 2000);
    std::vector<kepra_guarantee::result> reference;
    for (const input& a : in) reference.push_back(watched_call(f, states[0].name, a.x, a.y));
    std::string line = std::string(f.name) + ":";
    for (const fp_state& s : states) {
      if (&s == &states[0]) continue;
      std::vector<kepra_guarantee::result> got;
      {
        state_scope scope(s);
        for (const input& a : in) got.push_back(watched_call(f, s.name, a.x, a.y));
      }
      long double worst = 0;
      for (std::size_t k = 0; k < in.size(); ++k) {
        const auto& r = got[k];
        const auto& d = reference[k];
        std::string where = std::string(f.name) + " in state \"" + s.name + "\" at x = " +
                            describe(in[k].x) + ", y = " + describe(in[k].y) + ": ";
        auto fail = [&](const std::string& what) {
          if (++failures <= 20) ADD_FAILURE() << where << what;
        };
        if (r.err != errno_sentinel && r.err != EDOM && r.err != ERANGE) {
          fail("errno " + std::to_string(r.err));
          continue;
        }
        if (s.flush && is_next(f) && flush_changes_step(in[k].x, in[k].y)) {
          long double step = in[k].y > in[k].x ? ld_min() : -ld_min();
          long double want = opaque(in[k].x) + step;
          if (!same_bits(value_of(r), want) || r.err != errno_sentinel)
            fail("got " + describe(value_of(r)) + ", the step of 2^-16382 gives " + describe(want));
        } else if (s.flush || is_exact(f)) {
          if (!same_result(r, d))
            fail("got " + describe(value_of(r)) + " (" + std::to_string(r.integer) + ", " +
                 errno_name(r.err) + "), the default state " + describe(value_of(d)) + " (" +
                 std::to_string(d.integer) + ", " + errno_name(d.err) + ")");
        } else {
          long double a = value_of(r), b = value_of(d);
          if (std::isnan(a) != std::isnan(b)) {
            fail("got " + describe(a) + ", the default state " + describe(b));
          } else if (!std::isnan(a)) {
            __int128 dist = line_position(a) - line_position(b);
            long double ulps = static_cast<long double>(dist < 0 ? -dist : dist);
            if (ulps > worst) worst = ulps;
          }
        }
      }
      if (!is_exact(f) && !s.flush) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " %s %.3Lg", s.name, worst);
        line += buf;
      }
    }
    if (!is_exact(f)) report.push_back(line);
  }
  std::printf("Largest distance from the default-state result, in ulps, per state:\n");
  for (const std::string& l : report) std::printf("  %s\n", l.c_str());
  EXPECT_EQ(failures, 0);
}

// The faults that a caller in another state ran into, one line each: the
// state, the call and what it must give.
TEST(Robustness, CounterExamplesFromReducedPrecisionAndDirectedRounding) {
  watchdog dog(std::chrono::seconds(30));
  struct example {
    const char* state;
    const char* function;
    long double x, y;
    long double want;  // the value, or the integer of lround
    int err;
  };
  const example examples[] = {
      {"53-bit", "trunc", 1, 0, 1, errno_sentinel},
      {"53-bit", "round", 2, 0, 2, errno_sentinel},
      {"53-bit", "trunc", 1000.5L, 0, 1000, errno_sentinel},
      {"53-bit", "round", 5.5L, 0, 6, errno_sentinel},
      {"53-bit", "round", 1.5L - 0x1p-63L, 0, 1, errno_sentinel},
      {"53-bit", "lround", 12345678.9L, 0, 12345679, errno_sentinel},
      {"53-bit", "nextafter", 1, 2, 1 + 0x1p-63L, errno_sentinel},
      {"53-bit", "nextafter", 0x1p-16445L, 1, 0x1p-16444L, errno_sentinel},
      // Used to abort: the shift to (0, 1) rounds z to -1 and then 0, which
      // indexed the factorial table at -1.  Now Gamma(0) overflows.
      {"53-bit", "tgamma", -0x1.fffffffffffffffcp+0L, 0, ld_inf(), ERANGE},
      {"downward", "trunc", 0x1p-16445L, 0, 0.0L, errno_sentinel},
  };
  for (const example& e : examples) {
    const fp_state* s = nullptr;
    for (const fp_state& t : states)
      if (std::string(t.name) == e.state) s = &t;
    int index = -1;
    for (int i = 0; i < kepra_guarantee::export_count(); ++i)
      if (named(kepra_guarantee::export_at(i), e.function)) index = i;
    ASSERT_NE(s, nullptr);
    ASSERT_GE(index, 0);
    const export_fn& f = kepra_guarantee::export_at(index);
    kepra_guarantee::result r;
    {
      state_scope scope(*s);
      r = watched_call(f, s->name, e.x, e.y);
    }
    SCOPED_TRACE(std::string(e.function) + " in state \"" + e.state + "\" at " + describe(e.x));
    if (f.kind == kepra_guarantee::shape::long1)
      EXPECT_EQ(r.integer, static_cast<long long>(e.want));
    else
      EXPECT_TRUE(same_bits(value_of(r), e.want)) << "got " << describe(value_of(r));
    EXPECT_STREQ(errno_name(r.err), errno_name(e.err));
  }
  // At 24 bits the cube root's stopping test can no longer be met; the
  // iteration is bounded and the call returns near the root.
  const fp_state& pc24 = states[5];
  int cbrt = kepra_guarantee::find_export("kepra_cbrtl");
  ASSERT_GE(cbrt, 0);
  const long double z = 0xb.84ecdebacd25646p+905L;
  kepra_guarantee::result r;
  {
    state_scope scope(pc24);
    r = watched_call(kepra_guarantee::export_at(cbrt), pc24.name, z, 0);
  }
  long double root = value_of(r);
  EXPECT_EQ(r.err, errno_sentinel);
  EXPECT_LT(std::fabs(root * root * root / z - 1), 1e-5L) << describe(root);
}
