// SPDX-License-Identifier: MIT
// Floating-point exceptions.  A caller may unmask FE_INVALID, FE_DIVBYZERO
// and FE_OVERFLOW to stop at the first NaN or overflow.  Every export and
// the header's float and double templates run here with the three unmasked,
// in every caller state of the robustness test, on quiet NaNs and canonical
// encodings: the special values, each algorithm's branch points and random
// arguments.  A call that reports no error raises none of the three; a call
// that reports one may raise its kind's flag (the table of what is allowed
// is kepra_guarantee::allowed_exception_flags, shared with the fuzzer).
// The flags are read with fetestexcept, so that a failure names the export,
// state and argument and the run goes on; a call that raises none of them
// is made again unmasked, where a trap is caught and reported.  On Windows
// the flags alone are checked: a trap would come as a structured exception,
// not as SIGFPE with the signal frame read here.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <signal.h>
#include <setjmp.h>
#include <ucontext.h>
#endif

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "caller_states.hpp"
#include "export_calls.hpp"
#include "kepra/math_c99l.h"
#include "sampler.hpp"
#include "test_support.hpp"

using namespace kepra_test;
using namespace kepra_states;
using kepra_guarantee::export_fn;

namespace {

constexpr int checked = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// --- catching a trap ---

#if defined(_WIN32)
constexpr bool traps_caught = false;
#else
constexpr bool traps_caught = true;

sigjmp_buf trap_return;
volatile sig_atomic_t trapped_flags;

// x87 status word and MXCSR share the low bits: invalid 0x01, zero divide
// 0x04, overflow 0x08, which are also glibc's FE_ values on x86.
void on_sigfpe(int, siginfo_t*, void* context) {
  const ucontext_t* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  unsigned status = uc->uc_mcontext.fpregs->swd | uc->uc_mcontext.fpregs->mxcsr;
#else
  // i386: glibc's frame type covers the x87 state alone.  The kernel's frame
  // goes on with a magic word at byte 110, 0 when the FXSR state follows,
  // and with MXCSR at byte 136.
  const unsigned char* frame = reinterpret_cast<const unsigned char*>(uc->uc_mcontext.fpregs);
  std::uint16_t magic;
  std::uint32_t mxcsr = 0;
  std::memcpy(&magic, frame + 110, 2);
  if (magic == 0) std::memcpy(&mxcsr, frame + 136, 4);
  unsigned status = static_cast<unsigned>(uc->uc_mcontext.fpregs->sw) | mxcsr;
#endif
  trapped_flags = static_cast<int>(status & checked);
  siglongjmp(trap_return, 1);
}

class sigfpe_catcher {
 public:
  sigfpe_catcher() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = on_sigfpe;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGFPE, &sa, &saved_);
  }
  ~sigfpe_catcher() { sigaction(SIGFPE, &saved_, nullptr); }

 private:
  struct sigaction saved_;
};
#endif

struct outcome {
  kepra_guarantee::result r;
  int flags;     // of the three, raised by the call
  bool trapped;  // delivered as SIGFPE
};

// One call in state s, the three exceptions masked or unmasked.
outcome call_in(const export_fn& f, const fp_state& s, long double x, long double y, bool unmasked) {
  outcome o{};
  state_scope scope(s, unmasked);
  std::feclearexcept(FE_ALL_EXCEPT);
#if defined(_WIN32)
  o.r = kepra_guarantee::call_export(f, x, y);
  o.flags = std::fetestexcept(checked);
#else
  if (sigsetjmp(trap_return, 1) == 0) {
    o.r = kepra_guarantee::call_export(f, x, y);
    o.flags = std::fetestexcept(checked);
  } else {
    o.flags = trapped_flags;
    o.trapped = true;
  }
#endif
  return o;
}

std::string flag_names(int flags) {
  std::string s;
  if (flags & FE_INVALID) s += " FE_INVALID";
  if (flags & FE_DIVBYZERO) s += " FE_DIVBYZERO";
  if (flags & FE_OVERFLOW) s += " FE_OVERFLOW";
  return s.empty() ? " none" : s;
}

}  // namespace

TEST(Exceptions, NoExportRaisesAnUnreportedInvalidDivideOrOverflow) {
#if !defined(_WIN32)
  sigfpe_catcher catcher;
#endif
  int calls = 0, failures = 0, inputs = 0;
  for (int i = 0; i < kepra_guarantee::export_count(); ++i) {
    const export_fn& f = kepra_guarantee::export_at(i);
    std::vector<input> in;
    for (const input& a : inputs_of(f, 3000))
      if (kepra_guarantee::is_canonical(a.x) && kepra_guarantee::is_canonical(a.y)) in.push_back(a);
    inputs += static_cast<int>(in.size());
    std::vector<kepra_guarantee::result> dflt;
    for (const input& a : in) dflt.push_back(kepra_guarantee::call_export(f, a.x, a.y));
    for (const fp_state& s : states) {
      for (std::size_t k = 0; k < in.size(); ++k) {
        // The flags, read with the exceptions masked; a call that raises
        // none of the three must then also run through unmasked.
        outcome o = call_in(f, s, in[k].x, in[k].y, false);
        const unsigned rounding = (s.control_word >> 10) & 3u;
        int extra = o.flags & ~kepra_guarantee::allowed_exception_flags(f, rounding, in[k].x, in[k].y,
                                                                        o.r, dflt[k]);
        outcome u{};
        if (o.flags == 0 && traps_caught) u = call_in(f, s, in[k].x, in[k].y, true);
        calls += o.flags == 0 && traps_caught ? 2 : 1;
        if ((extra != 0 || u.trapped) && ++failures <= 30)
          ADD_FAILURE() << f.name << " in state \"" << s.name << "\" at x = " << describe(in[k].x)
                        << ", y = " << describe(in[k].y) << ": got " << describe(from_bits(o.r.se, o.r.sig)) << " " << o.r.integer << ", errno " << errno_name(o.r.err)
                        << ", raised" << flag_names(o.flags)
                        << (u.trapped ? ", and trapped unmasked on" + flag_names(u.flags) : "");
      }
    }
  }
  std::printf("%d exports on %d inputs in %zu states, %d calls; %d with a flag the rule does not "
              "allow\n",
              kepra_guarantee::export_count(), inputs, sizeof states / sizeof states[0], calls, failures);
  if (!traps_caught)
    std::printf("skipped here: each call made again unmasked, as no trap is caught on this target\n");
  EXPECT_EQ(failures, 0);
}

// The header's templates compile in the caller's program; for float and
// double they must classify every value, a quiet NaN among them, without a
// flag.
template <class T, class Bits>
void check_templates(const char* type, int& failures) {
  using lim = std::numeric_limits<T>;
  std::vector<T> values = {T(0),          -T(0),          lim::infinity(), -lim::infinity(),
                           lim::quiet_NaN(), -lim::quiet_NaN(), lim::max(), -lim::max(),
                           lim::min(),    -lim::min(),    lim::denorm_min(), -lim::denorm_min(),
                           T(1),          T(-0.5)};
  sampler s(7);
  for (int i = 0; i < 3000; ++i) {
    Bits b = static_cast<Bits>(s.next());
    T v;
    std::memcpy(&v, &b, sizeof v);
    if (std::isnan(v)) v = (b >> (8 * sizeof(Bits) - 1)) ? -lim::quiet_NaN() : lim::quiet_NaN();
    values.push_back(v);
  }
  const struct {
    const char* name;
    int (*call)(T);
  } templates[] = {
      {"signbit", [](T v) -> int { return kepra::math::tr1::signbit(v); }},
      {"fpclassify", [](T v) -> int { return kepra::math::tr1::fpclassify(v); }},
      {"isfinite", [](T v) -> int { return kepra::math::tr1::isfinite(v); }},
      {"isinf", [](T v) -> int { return kepra::math::tr1::isinf(v); }},
      {"isnan", [](T v) -> int { return kepra::math::tr1::isnan(v); }},
      {"isnormal", [](T v) -> int { return kepra::math::tr1::isnormal(v); }},
  };
  for (const fp_state& st : states) {
    for (const auto& t : templates) {
      for (T v : values) {
        int flags;
        {
          state_scope scope(st);
          std::feclearexcept(FE_ALL_EXCEPT);
          volatile int sink = t.call(v);
          (void)sink;
          flags = std::fetestexcept(checked);
        }
        if (flags != 0 && ++failures <= 30)
          ADD_FAILURE() << t.name << "<" << type << "> in state \"" << st.name << "\" at "
                        << static_cast<long double>(v) << " raised" << flag_names(flags);
      }
    }
  }
}

TEST(Exceptions, HeaderTemplatesRaiseNoFlag) {
  int failures = 0;
  check_templates<float, std::uint32_t>("float", failures);
  check_templates<double, std::uint64_t>("double", failures);
  EXPECT_EQ(failures, 0);
}
