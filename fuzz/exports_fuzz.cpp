// SPDX-License-Identifier: MIT
// Fuzz target: reads pairs of raw 80-bit values (10 bytes each, the memory
// layout of long double) and calls every export on them, checking what must
// hold for every argument:
//  - errno is left alone or set to EDOM or ERANGE, nothing else;
//  - nexttoward is nextafter, bit for bit and in errno; nextafter steps to
//    the neighbour in the direction of y, and reports a NaN on either side;
//  - copysign changes the sign bit only; fmax and fmin return one of their
//    arguments, pass a NaN over and order the others;
//  - trunc and round give integral values next to x (or the substitutes for
//    inf and NaN), lround and llround their values or the range substitutes;
//  - erf lies in [-1, 1] and is odd, erfc lies in [0, 2]; cbrt and asinh are
//    odd, hypot is symmetric and at least its larger argument;
//  - the classification agrees with the encoding;
//  - on quiet NaNs and canonical encodings, a call raises FE_INVALID,
//    FE_DIVBYZERO or FE_OVERFLOW only where it reports the matching error,
//    or where the exact result lies beyond the largest finite value
//    (kepra_guarantee::allowed_exception_flags).
// Encodings with no meaning in the format (unnormals, pseudo-denormals) are
// made canonical for these checks; the raw values still go through every
// export, to catch crashes and undefined behaviour.
//
// The first byte of an input selects the floating-point state the calls run
// in: the default, a directed rounding mode, 53- or 24-bit x87 precision,
// 53 bits rounding toward zero, or FTZ+DAZ.  In that state every export
// must return with errno untouched, EDOM or ERANGE; the exact exports must
// give their default-state result bit for bit (nextafter and nexttoward
// under FTZ+DAZ away from zero, the subnormals and +-2^-16382 toward zero,
// where no subnormal survives and their next value differs); the others must give a NaN exactly where the default state
// does, and under FTZ+DAZ their default-state result.  A call that does not
// return is caught by the fuzzer's timeout.
#include <xmmintrin.h>

#include <cerrno>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "export_calls.hpp"
#include "kepra/math_c99l.h"

namespace {

constexpr int sentinel = kepra_guarantee::errno_sentinel;
[[maybe_unused]] constexpr long double max_ld = std::numeric_limits<long double>::max();

struct raw80 {
  std::uint64_t sig;
  std::uint16_t se;
};

raw80 bits_of(long double v) {
  raw80 r;
  std::memcpy(&r.sig, &v, 8);
  std::memcpy(&r.se, reinterpret_cast<unsigned char*>(&v) + 8, 2);
  return r;
}

long double from_raw(const std::uint8_t* p) {
  long double v = 0;
  std::memcpy(&v, p, 10);
  return v;
}

// Sets the integer bit to what the exponent implies.
long double canonical(long double v) {
  raw80 r = bits_of(v);
  if (r.se & 0x7FFF)
    r.sig |= 0x8000000000000000ull;
  else
    r.sig &= 0x7FFFFFFFFFFFFFFFull;
  long double c = 0;
  std::memcpy(&c, &r.sig, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&c) + 8, &r.se, 2);
  return c;
}

bool same_bits(long double a, long double b) {
  raw80 x = bits_of(a), y = bits_of(b);
  return x.se == y.se && x.sig == y.sig;
}

[[maybe_unused]] bool same_value(long double a, long double b) {
  return (std::isnan(a) && std::isnan(b)) || same_bits(a, b);
}

long double current_x, current_y;

[[noreturn]] void fail(const char* what) {
  raw80 a = bits_of(current_x), b = bits_of(current_y);
  std::fprintf(stderr, "invariant broken: %s\n  x = %.21Lg (0x%04x:%016llx)\n  y = %.21Lg (0x%04x:%016llx)\n",
               what, current_x, a.se, static_cast<unsigned long long>(a.sig), current_y, b.se,
               static_cast<unsigned long long>(b.sig));
  std::abort();
}

#define CHECK(cond)              \
  do {                           \
    if (!(cond)) fail(#cond);    \
  } while (0)

template <class R>
struct obs {
  R v;
  int err;
};

template <class F, class... A>
auto observe(F f, A... a) -> obs<decltype(f(a...))> {
  errno = sentinel;
  auto v = f(a...);
  int e = errno;
  if (e != sentinel && e != EDOM && e != ERANGE) fail("errno other than EDOM or ERANGE");
  return {v, e};
}

[[maybe_unused]] bool integral(long double r) { return std::isfinite(r) && std::floor(r) == r; }

void check_rounding([[maybe_unused]] long double x) {
  {
    auto t = observe(kepra_truncl, x);
    if (std::isfinite(x)) {
      CHECK(t.err == sentinel);
      CHECK(integral(t.v));
      CHECK(std::fabs(t.v) <= std::fabs(x) && std::fabs(x - t.v) < 1);
      CHECK(std::signbit(t.v) == std::signbit(x));
    } else {
      CHECK(t.err == ERANGE);
      CHECK(same_bits(t.v, x > 0 ? max_ld : -max_ld));
    }
  }
  auto r = observe(kepra_roundl, x);
  if (std::isfinite(x)) {
    CHECK(r.err == sentinel);
    CHECK(integral(r.v));
    long double d = std::fabs(x - r.v);  // exact: r is within a factor 2 of x, or x is small
    CHECK(d <= 0.5L);
    if (d == 0.5L) CHECK(std::fabs(r.v) > std::fabs(x));  // halfway goes away from zero
    if (std::fabs(x) < 0.5L) CHECK(same_bits(r.v, 0.0L));
  } else {
    CHECK(r.err == ERANGE);
    CHECK(same_bits(r.v, x > 0 ? max_ld : -max_ld));
  }
  // lround and llround: the rounded value when it fits, else the extreme
  // of the type on the side of x.
  const bool fits = std::isfinite(x) && r.v >= -0x1p63L && r.v <= 0x1p63L - 1;
  {
    auto l = observe(kepra_lroundl, x);
    if (fits) {
      CHECK(l.err == sentinel && l.v == static_cast<long>(r.v));
    } else {
      CHECK(l.err == ERANGE && l.v == (x > 0 ? LONG_MAX : LONG_MIN));
    }
  }
  {
    auto l = observe(kepra_llroundl, x);
    if (fits) {
      CHECK(l.err == sentinel && l.v == static_cast<long long>(r.v));
    } else {
      CHECK(l.err == ERANGE && l.v == (x > 0 ? LLONG_MAX : LLONG_MIN));
    }
  }
}

void check_representation([[maybe_unused]] long double x, [[maybe_unused]] long double y) {
  namespace tr1 = kepra::math::tr1;
  CHECK(observe(tr1::isnan<long double>, x).v == (x != x));
  CHECK(observe(tr1::isinf<long double>, x).v == (std::fabs(x) == std::numeric_limits<long double>::infinity()));
  CHECK(observe(tr1::isfinite<long double>, x).v == (x == x && std::fabs(x) <= max_ld));
  CHECK(observe(tr1::isnormal<long double>, x).v ==
        (x == x && std::fabs(x) <= max_ld && std::fabs(x) >= std::numeric_limits<long double>::min()));
  CHECK(observe(tr1::fpclassify<long double>, x).v == std::fpclassify(x));
  auto s = observe(tr1::signbit<long double>, x);
  CHECK(s.err == sentinel && s.v == ((bits_of(x).se & 0x8000) != 0));
  {
    auto c = observe(kepra_copysignl, x, y);
    raw80 got = bits_of(c.v), in = bits_of(x), sign = bits_of(y);
    CHECK(c.err == sentinel);
    CHECK(got.sig == in.sig && (got.se & 0x7FFF) == (in.se & 0x7FFF) &&
          (got.se & 0x8000) == (sign.se & 0x8000));
  }
  {
    auto hi = observe(kepra_fmaxl, x, y);
    auto lo = observe(kepra_fminl, x, y);
    CHECK(hi.err == sentinel && lo.err == sentinel);
    CHECK(same_bits(hi.v, x) || same_bits(hi.v, y));
    CHECK(same_bits(lo.v, x) || same_bits(lo.v, y));
    if (std::isnan(x)) {
      CHECK(same_bits(hi.v, y) && same_bits(lo.v, y));
    } else if (std::isnan(y)) {
      CHECK(same_bits(hi.v, x) && same_bits(lo.v, x));
    } else {
      CHECK(hi.v >= x && hi.v >= y && lo.v <= x && lo.v <= y);
    }
  }
  {
    auto a = observe(kepra_nextafterl, x, y);
    auto t = observe(kepra_nexttowardl, x, y);
    CHECK(same_bits(a.v, t.v) && a.err == t.err);
    if (!std::isnan(x) && !std::isnan(y)) {
      if (x == y) {
        CHECK(same_bits(a.v, x) && a.err == sentinel);
      } else {
        // The neighbour of x toward y; only the step from the largest finite
        // value out of the range is reported.
        // A step onto zero is x + d or x - d with |d| = |x|: +0.
        long double want = std::nextafter(x, y);
        if (want == 0) want = 0.0L;
        CHECK(same_bits(a.v, want));
        CHECK(a.err == (std::isinf(a.v) && !std::isinf(x) ? ERANGE : sentinel));
      }
    } else {
      // No step from a NaN, and none toward one.
      CHECK(std::isnan(a.v) && a.err == EDOM);
    }
  }
}

void check_elementary(long double x, [[maybe_unused]] long double y) {
  {
    auto l = observe(kepra_log1pl, x);
    if (x < -1) CHECK(std::isnan(l.v) && l.err == EDOM);
    if (x == -1) CHECK(same_bits(l.v, -std::numeric_limits<long double>::infinity()) && l.err == ERANGE);
    if (x > -1) CHECK(!std::isnan(l.v));
  }
  {
    auto e = observe(kepra_expm1l, x);
    if (!std::isnan(x)) CHECK(e.v >= -1);
  }
  {
    auto a = observe(kepra_acoshl, x);
    if (x >= 1) CHECK(a.v >= 0);
    if (!(x >= 1)) CHECK(std::isnan(a.v) && a.err == EDOM);
  }
  {
    auto a = observe(kepra_asinhl, x);
    auto b = observe(kepra_asinhl, -x);
    if (!std::isnan(x)) CHECK(same_bits(b.v, -a.v) && a.err == b.err);
  }
  {
    auto a = observe(kepra_atanhl, x);
    if (std::fabs(x) > 1 || std::isnan(x)) CHECK(std::isnan(a.v) && a.err == EDOM);
    if (std::fabs(x) < 0.5L) CHECK(same_bits(observe(kepra_atanhl, -x).v, -a.v));
  }
  {
    auto c = observe(kepra_cbrtl, x);
    if (!std::isnan(x)) {
      CHECK(same_bits(observe(kepra_cbrtl, -x).v, -c.v));
      CHECK(std::signbit(c.v) == std::signbit(x));
    }
  }
  {
    auto h = observe(kepra_hypotl, x, y);
    CHECK(same_value(observe(kepra_hypotl, y, x).v, h.v));
    CHECK(same_value(observe(kepra_hypotl, -x, std::fabs(y)).v, h.v));
    if (!std::isnan(x) && !std::isnan(y)) CHECK(h.v >= std::fabs(x) && h.v >= std::fabs(y));
    // An infinite result is reported, from infinite and from finite arguments.
    CHECK(h.err == (std::isinf(h.v) ? ERANGE : sentinel));
  }
}

void check_special([[maybe_unused]] long double x) {
  {
    auto e = observe(kepra_erfl, x);
    if (!std::isnan(x)) CHECK(e.v >= -1 && e.v <= 1);
    // Odd, except that both zeros give +0.
    if (!std::isnan(x) && x != 0) CHECK(same_bits(observe(kepra_erfl, -x).v, -e.v));
  }
  {
    auto e = observe(kepra_erfcl, x);
    if (!std::isnan(x)) CHECK(e.v >= 0 && e.v <= 2);
  }
  {
    auto g = observe(kepra_tgammal, x);
    if (x > 0) CHECK(g.v > 0);
    if (x == 0 || (x < 0 && std::floor(x) == x)) CHECK(std::isnan(g.v) && g.err == EDOM);
  }
  {
    auto l = observe(kepra_lgammal, x);
    bool pole = x == 0 || (x < 0 && std::isfinite(x) && std::floor(x) == x);
    if (pole) CHECK(std::isnan(l.v) && l.err == EDOM);
    if (std::isfinite(x) && !pole) CHECK(!std::isnan(l.v));
  }
}

// Every export on raw values: only errno is checked, and the sign bit,
// which is read from the encoding whatever the encoding means.
void call_everything(long double x, long double y) {
  for (int i = 0; i < kepra_guarantee::export_count(); ++i) {
    int e = kepra_guarantee::call_export(kepra_guarantee::export_at(i), x, y).err;
    if (e != sentinel && e != EDOM && e != ERANGE) fail(kepra_guarantee::export_at(i).name);
  }
  CHECK(observe(kepra::math::tr1::signbit<long double>, x).v == ((bits_of(x).se & 0x8000) != 0));
}

// --- the caller's floating-point state ---

struct fp_state {
  unsigned short control_word;  // x87 precision (bits 8-9) and rounding (bits 10-11)
  bool flush;                   // MXCSR FTZ and DAZ
};

constexpr fp_state states[] = {
    {0x037F, false}, {0x077F, false}, {0x0B7F, false}, {0x0F7F, false},
    {0x027F, false}, {0x007F, false}, {0x0E7F, false}, {0x037F, true},
};
constexpr int state_count = sizeof(states) / sizeof(states[0]);

// Sets a state in this thread, MXCSR rounding as the x87 one, and restores
// the default on scope exit.
class state_scope {
 public:
  explicit state_scope(const fp_state& s) {
    saved_mxcsr_ = _mm_getcsr();
    unsigned rounding = (s.control_word >> 10) & 3u;
    _mm_setcsr((saved_mxcsr_ & ~0xE040u) | (rounding << 13) | (s.flush ? 0x8040u : 0u));
    __asm__ __volatile__("fldcw %0" ::"m"(s.control_word));
  }
  ~state_scope() {
    const unsigned short cw = 0x037F;
    __asm__ __volatile__("fldcw %0" ::"m"(cw));
    _mm_setcsr(saved_mxcsr_);
  }
  state_scope(const state_scope&) = delete;
  state_scope& operator=(const state_scope&) = delete;

 private:
  unsigned saved_mxcsr_;
};

// Where FTZ or DAZ changes nextafter: from zero, a subnormal, or +-2^-16382
// toward zero.
bool flush_changes_step(long double x, long double y) {
  if (std::isnan(x) || std::isnan(y) || x == y) return false;
  if (x == 0 || std::fpclassify(x) == FP_SUBNORMAL) return true;
  return std::fabs(x) == std::numeric_limits<long double>::min() && (y > x) == (x < 0);
}

void check_in_state(const fp_state& s, long double x, long double y) {
  for (int i = 0; i < kepra_guarantee::export_count(); ++i) {
    const kepra_guarantee::export_fn& f = kepra_guarantee::export_at(i);
    kepra_guarantee::result got;
    int flags;
    {
      state_scope scope(s);
      std::feclearexcept(FE_ALL_EXCEPT);
      got = kepra_guarantee::call_export(f, x, y);
      flags = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    }
    if (got.err != sentinel && got.err != EDOM && got.err != ERANGE) fail(f.name);
    kepra_guarantee::result want = kepra_guarantee::call_export(f, x, y);
    if (kepra_guarantee::is_canonical(x) && kepra_guarantee::is_canonical(y) &&
        (flags & ~kepra_guarantee::allowed_exception_flags(f, (s.control_word >> 10) & 3u, x, y,
                                                            got, want)) != 0)
      fail(("an exception flag without its error in " + std::string(f.name) + ", control word " +
            std::to_string(s.control_word) + (s.flush ? ", FTZ+DAZ" : "") + ", flags " +
            std::to_string(flags) + ", errno " + std::to_string(got.err))
               .c_str());
    const std::string name = f.name;
    const bool next = name == "kepra_nextafterl" || name == "kepra_nexttowardl";
    const bool same = got.se == want.se && got.sig == want.sig && got.integer == want.integer &&
                      got.err == want.err;
    if (next && s.flush && flush_changes_step(x, y)) continue;
    if (kepra_guarantee::exact_in_every_state(name.c_str()) || s.flush) {
      if (!same) fail(("state changes the result of " + name).c_str());
    } else {
      long double a = 0, b = 0;
      std::memcpy(&a, &got.sig, 8);
      std::memcpy(reinterpret_cast<unsigned char*>(&a) + 8, &got.se, 2);
      std::memcpy(&b, &want.sig, 8);
      std::memcpy(reinterpret_cast<unsigned char*>(&b) + 8, &want.se, 2);
      if (std::isnan(a) != std::isnan(b)) fail(("state changes where " + name + " is NaN").c_str());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fp_state& state = states[data[0] % state_count];
  ++data;
  --size;
  std::uint8_t pad[20] = {};
  if (size < 20) {
    std::memcpy(pad, data, size);
    data = pad;
    size = 20;
  }
  for (std::size_t off = 0; off + 20 <= size; off += 20) {
    long double raw_x = from_raw(data + off), raw_y = from_raw(data + off + 10);
    current_x = raw_x;
    current_y = raw_y;
    call_everything(raw_x, raw_y);
    {
      state_scope scope(state);
      call_everything(raw_x, raw_y);
    }

    long double x = canonical(raw_x), y = canonical(raw_y);
    current_x = x;
    current_y = y;
    check_in_state(state, x, y);
    check_rounding(x);
    check_representation(x, y);
    check_elementary(x, y);
    check_special(x);
  }
  return 0;
}
