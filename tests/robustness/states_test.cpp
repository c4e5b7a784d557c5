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
//    nextafter and nexttoward from zero, a subnormal or +-2^-16382 toward
//    zero give the first value after x among zero, the normal numbers and y;
//  - the approximations give a NaN exactly where the default state does.
// Their largest distance from the default-state result, in units of the last
// place, is printed per export and state: a report, not a bound (the
// reflection of tgamma and the zeros of lgamma amplify a changed rounding
// without limit).
#include <gtest/gtest.h>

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

#include "caller_states.hpp"
#include "export_calls.hpp"
#include "int128.hpp"
#include "kepra/math_c99l.h"
#include "test_support.hpp"

using namespace kepra_test;
using kepra_guarantee::export_fn;
using namespace kepra_states;

namespace {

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

// --- comparisons ---

long double value_of(const kepra_guarantee::result& r) { return from_bits(r.se, r.sig); }

bool same_result(const kepra_guarantee::result& a, const kepra_guarantee::result& b) {
  return a.se == b.se && a.sig == b.sig && a.integer == b.integer && a.err == b.err;
}

// A position on the line of long doubles, so that neighbours differ by 1.
int128 line_position(long double v) {
  bits80 b = bits_of(v);
  int128 k = (static_cast<int128>(b.se & 0x7FFF) << 63) + (b.sig & 0x7FFFFFFFFFFFFFFF);
  return (b.se & 0x8000) ? -k : k;
}

// Under FTZ or DAZ the next value differs from the default state's from
// zero, a subnormal, or +-2^-16382 toward zero.
bool flush_changes_step(long double x, long double y) {
  if (std::isnan(x) || std::isnan(y) || x == y) return false;
  if (x == 0 || std::fpclassify(x) == FP_SUBNORMAL) return true;
  return std::fabs(x) == ld_min() && (y > x) == (x < 0);  // toward zero
}

// There no subnormal survives arithmetic, and the next value is the first
// after x toward y among zero (+0), the normal numbers and y itself.
long double flushed_next(long double x, long double y) {
  const bool up = y > x;
  const bool toward_zero = x != 0 && (x < 0) == up;
  const long double first = toward_zero ? 0.0L : (up ? ld_min() : -ld_min());
  const bool y_first = up ? y < first : y > first;
  return y_first ? y : first;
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
        if ((s.ftz || s.daz) && is_next(f) && flush_changes_step(in[k].x, in[k].y)) {
          long double want = flushed_next(in[k].x, in[k].y);
          if (!same_bits(value_of(r), want) || r.err != errno_sentinel)
            fail("got " + describe(value_of(r)) + ", want " + describe(want));
        } else if ((s.ftz || s.daz) || kepra_guarantee::exact_in_every_state(f.name)) {
          if (!same_result(r, d))
            fail("got " + describe(value_of(r)) + " (" + std::to_string(r.integer) + ", " +
                 errno_name(r.err) + "), the default state " + describe(value_of(d)) + " (" +
                 std::to_string(d.integer) + ", " + errno_name(d.err) + ")");
        } else {
          long double a = value_of(r), b = value_of(d);
          if (std::isnan(a) != std::isnan(b)) {
            fail("got " + describe(a) + ", the default state " + describe(b));
          } else if (!std::isnan(a)) {
            int128 dist = line_position(a) - line_position(b);
            long double ulps = static_cast<long double>(dist < 0 ? -dist : dist);
            if (ulps > worst) worst = ulps;
          }
        }
      }
      if (!kepra_guarantee::exact_in_every_state(f.name) && !(s.ftz || s.daz)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " %s %.3Lg", s.name, worst);
        line += buf;
      }
    }
    if (!kepra_guarantee::exact_in_every_state(f.name)) report.push_back(line);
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
      // The shift to (0, 1) rounds z to -1 and then 0, and Gamma(0)
      // overflows (the factorial table is never indexed at -1).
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
  // At 24 bits the cube root's stopping test cannot be met; the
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

// Under FTZ alone, DAZ alone and both, the next value is the first after x
// toward y among zero, the normal numbers and y itself, and a zero result
// is +0: it never crosses zero or passes y.
TEST(Robustness, NextValuesUnderFlushNeverPassTheDirection) {
  struct example {
    long double x, y, want;
  };
  const example examples[] = {
      {0x1p-16445L, 0, 0},                       // onto zero, not beyond it
      {-0x1p-16445L, 1, 0},                      // +0 from below
      {-0x1p-16445L, -0.0L, 0},                  // a zero result is +0
      {0x1p-16400L, 0x1p-16420L, 0x1p-16420L},   // y lies before zero
      {0x1p-16445L, 1, 0x1p-16382L},             // the smallest normal value
      {0x1p-16420L, 0x1p-16400L, 0x1p-16400L},   // y lies before it
      {0x1p-16382L, -0x1p-16420L, 0},            // zero lies before y
      {0x1p-16382L, 0x1p-16420L, 0x1p-16420L},   // y lies before zero
      {-0x1p-16382L, 1, 0},
      {0, 0x1p-16445L, 0x1p-16445L},             // y itself
      {0, -1, -0x1p-16382L},
      {0x1p-16382L, 1, 0x1.0000000000000002p-16382L},  // normal steps stay
  };
  for (const fp_state* s : {&ftz_only, &daz_only, &states[6]}) {
    for (const char* name : {"kepra_nextafterl", "kepra_nexttowardl"}) {
      const export_fn& f = kepra_guarantee::export_at(kepra_guarantee::find_export(name));
      for (const example& e : examples) {
        kepra_guarantee::result r;
        {
          state_scope scope(*s);
          r = watched_call(f, s->name, e.x, e.y);
        }
        EXPECT_TRUE(same_bits(value_of(r), e.want) && r.err == errno_sentinel)
            << name << " in state \"" << s->name << "\" at x = " << describe(e.x) << ", y = "
            << describe(e.y) << ": got " << describe(value_of(r)) << " (" << errno_name(r.err)
            << "), want " << describe(e.want);
      }
    }
  }
}
