// SPDX-License-Identifier: MIT
// A program built with gcc -mpc64, which starts with the x87 precision at 53
// bits, as a user's program would: the exact exports must give what they
// give in the default state, bit for bit and in errno.  The default-state
// results are taken in this program by switching the control word to 64
// bits around the reference call.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "export_calls.hpp"

namespace {

unsigned short control_word() {
  unsigned short cw;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  return cw;
}
void set_control_word(unsigned short cw) { __asm__ __volatile__("fldcw %0" ::"m"(cw)); }

long double from_bits(std::uint16_t se, std::uint64_t sig) {
  long double x = 0;
  std::memcpy(&x, &sig, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &se, 2);
  return x;
}

}  // namespace

int main() {
  const unsigned short start = control_word();
  if ((start & 0x300) != 0x200) {
    std::printf("the program started with control word 0x%04x, not in 53-bit precision\n", start);
    return 1;
  }
  // Values with more than 53 significant bits, halves, the subnormals and the
  // edges of the integer ranges, and random encodings.
  std::vector<long double> xs = {1,      2,      1000.5L, 5.5L,    12345678.9L, 1.5L - 0x1p-63L,
                                 0.5L,   -0.5L,  -2.5L,   0x1p62L + 0.5L, 0x1p63L - 0.5L, -0x1p63L,
                                 0x1p-16445L, -0x1p-16445L, 0x1p-16382L, 0x1p-16317L, 0.0L, -0.0L,
                                 std::numeric_limits<long double>::max(),
                                 std::numeric_limits<long double>::infinity(),
                                 std::numeric_limits<long double>::quiet_NaN()};
  std::uint64_t state = 88172645463325252ull;
  for (int i = 0; i < 4000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    std::uint16_t se = static_cast<std::uint16_t>((i % 2 ? 0x3FFF + (state >> 58) : state >> 48) ^
                                                  (state & 0x8000));
    xs.push_back(from_bits(se, (state * 0x9E3779B97F4A7C15ull) | (se & 0x7FFF ? 1ull << 63 : 0)));
  }
  int checked = 0, failed = 0;
  for (int i = 0; i < kepra_guarantee::export_count(); ++i) {
    const kepra_guarantee::export_fn& f = kepra_guarantee::export_at(i);
    if (!kepra_guarantee::exact_in_every_state(f.name)) continue;
    for (std::size_t k = 0; k < xs.size(); ++k) {
      long double x = xs[k], y = xs[(k * 7 + 1) % xs.size()];
      kepra_guarantee::result got = kepra_guarantee::call_export(f, x, y);
      set_control_word(static_cast<unsigned short>(start | 0x300));
      kepra_guarantee::result want = kepra_guarantee::call_export(f, x, y);
      set_control_word(start);
      ++checked;
      if (got.se != want.se || got.sig != want.sig || got.integer != want.integer ||
          got.err != want.err) {
        if (++failed <= 20)
          std::printf("%s(%La, %La): 0x%04x:%016llx/%lld errno %d, default state 0x%04x:%016llx/%lld "
                      "errno %d\n",
                      f.name, x, y, got.se, static_cast<unsigned long long>(got.sig), got.integer,
                      got.err, want.se, static_cast<unsigned long long>(want.sig), want.integer,
                      want.err);
      }
    }
  }
  std::printf("%d passed, %d failed\n", checked - failed, failed);
  return failed == 0 ? 0 : 1;
}
