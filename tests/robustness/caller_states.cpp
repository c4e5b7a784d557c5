// SPDX-License-Identifier: MIT
#include "caller_states.hpp"

#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "sampler.hpp"
#include "test_support.hpp"

using kepra_guarantee::export_fn;
using namespace kepra_test;

namespace kepra_states {

// Bits 10-11 of each control word select x87 rounding and bits 8-9 its precision: 0x0E7F has 3
// (toward zero) and 2 (53 bits). The low six bits are set throughout, so every x87 exception
// starts masked.
const fp_state states[8] = {
    {"default", 0x037F, false, false},     {"downward", 0x077F, false, false},
    {"upward", 0x0B7F, false, false},      {"toward zero", 0x0F7F, false, false},
    {"53-bit", 0x027F, false, false},      {"24-bit", 0x007F, false, false},
    {"FTZ+DAZ", 0x037F, true, true},       {"53-bit toward zero", 0x0E7F, false, false},
};
// The table sets FTZ and DAZ together; these two separate the flushing of results from the
// flushing of operands.
const fp_state ftz_only = {"FTZ", 0x037F, true, false};
const fp_state daz_only = {"DAZ", 0x037F, false, true};

state_scope::state_scope(const fp_state& s, bool unmask_traps) {
  __asm__ __volatile__("fnstcw %0" : "=m"(saved_cw_));
  saved_mxcsr_ = _mm_getcsr();
  // x87 and MXCSR encode rounding alike, so the field is moved from bit 10 to bit 13: 0x0B7F gives
  // 2, which becomes 0x4000, upward. The mask 0xE040 first clears the caller's FTZ, rounding and
  // DAZ bits. Precision has no MXCSR counterpart and affects x87 code alone.
  unsigned rounding = (s.control_word >> 10) & 3u;
  unsigned mxcsr = (saved_mxcsr_ & ~0xE040u) | (rounding << 13) | (s.ftz ? 0x8000u : 0u) |
                   (s.daz ? 0x0040u : 0u);
  unsigned short cw = s.control_word;
  if (unmask_traps) {
    mxcsr = (mxcsr & ~0x3Fu) & ~mxcsr_trap_masks;  // no flag left over to trap on
    cw = static_cast<unsigned short>(cw & ~x87_trap_masks);
    // Must precede fldcw: an x87 flag still set when its exception is unmasked would trap at the
    // next waiting x87 instruction.
    __asm__ __volatile__("fnclex");
  }
  _mm_setcsr(mxcsr);
  __asm__ __volatile__("fldcw %0" ::"m"(cw));
}

state_scope::~state_scope() {
  // fldcw is itself a waiting instruction, so a pending unmasked exception would trap here, inside
  // the destructor. The x87 flags raised in the scope are dropped, while the MXCSR flags return to
  // their saved values.
  __asm__ __volatile__("fnclex");
  __asm__ __volatile__("fldcw %0" ::"m"(saved_cw_));
  _mm_setcsr(saved_mxcsr_);
}

// Compares whole names, so "erf" does not match erfc, nor "round" lround.
bool named(const export_fn& f, const char* short_name) {
  std::string n = f.name;
  return n == std::string("kepra_") + short_name + "l" || n == std::string("kepra::math::tr1::") + short_name;
}

bool is_next(const export_fn& f) { return named(f, "nextafter") || named(f, "nexttoward"); }

namespace {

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
            -0xf.8000000000032p+1L, -0xf.e0000007fffffffp+30L, -0x8.00004045fffffffp+31L};
  if (named(f, "erf") || named(f, "erfc"))
    return {0.5L, -0.5L, 1e-10L, 1.5L, 2.5L, 4.5L, 6.4L, 110, -110, 106.5L, 0x1p-16382L};
  if (named(f, "cbrt"))
    return {0x1p16380L, 0x1p16379L, 0x1p-5L, 0x1p-6L, 0x1p192L, 0x1p-192L, 0x1p-16440L, 8, 27,
            0xb.84ecdebacd25646p+905L};
  if (named(f, "expm1")) return {0.5L, -0.5L, 11356, -11356, 0x1p-63L, 40, -40};
  if (named(f, "log1p")) return {-1, -0.5L, 0.5L, 0x1p-64L, 1e30L};
  if (named(f, "acosh")) return {1, 1.5L, 1 / root_eps, 2};
  if (named(f, "asinh"))
    // Where 4 x^2 overflows at 64, 53 and 24 bits.
    return {0.5L, 1.5L, 1 / root_eps, forth_root_eps, -forth_root_eps, 0x1p8191L,
            0x1p8191L - 0x1p8136L, 0x1p8191L - 0x1p8165L, -0x1p8191L};
  if (named(f, "atanh")) return {1, -1, 0.5L, -0.5L, 1 - 0x1p-63L, forth_root_eps};
  if (named(f, "hypot")) return {1, 0x1p-63L, 0x1p-64L, 3, 4, 0x1p16383L};
  // The powers of two mark where fractions run out at reduced precision (2^23 for 24 bits, 2^52
  // for 53) and where 32-bit and 64-bit integers end.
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

}  // namespace

std::vector<input> inputs_of(const export_fn& f, int random_count) {
  const bool binary = f.kind == kepra_guarantee::shape::real2;
  std::vector<long double> xs = special_values();
  for (long double t : thresholds_of(f)) {
    // The first pass pushes the threshold twice and the next two push its neighbours, six entries
    // in all; in a binary function the two copies get different partners.
    long double below = t, above = t;
    for (int k = 0; k < 3; ++k) {
      xs.push_back(below);
      xs.push_back(above);
      below = std::nextafter(below, -ld_inf());
      above = std::nextafter(above, ld_inf());
    }
  }
  // A fixed seed per name repeats the same inputs on every run.
  sampler s(0x5eed + static_cast<std::uint64_t>(f.name[7]));
  for (int i = 0; i < random_count; ++i) {
    long double x;
    switch (i % 4) {
      case 0:  // anywhere in the format
        x = from_bits(static_cast<std::uint16_t>(s.next() % 0x10000),
                      s.next() | (i % 8 ? 0x8000000000000000 : 0));
        break;
      case 1:  // subnormals
        // A shift of 1 to 63 keeps the top bit clear, as a zero exponent field requires for a
        // subnormal, and spreads the values over all magnitudes.
        x = from_bits(static_cast<std::uint16_t>(s.next() & 0x8000), s.next() >> (1 + s.next() % 63));
        break;
      case 2:  // ordinary magnitudes
        x = s.log_uniform(1e-20L, 1e20L);
        break;
      default:  // integers and halves of every width up to 2^64, and the gamma range
        // The half survives only if the integer leaves a significand bit free; a full 64-bit
        // integer rounds it away.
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
      // Partners rotate by index: another input, an infinity of alternating sign, x itself for the
      // equal case, then the value one step from x toward 1 or -1. A unary function keeps y at 0.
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

}  // namespace kepra_states
