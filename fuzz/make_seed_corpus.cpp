// SPDX-License-Identifier: MIT
// Writes the seed corpus of the fuzz target into a directory: one file per
// argument x and floating-point state, each holding the state byte and then
// the pairs (x, y) for a few y, in the raw 10-byte encoding the target
// reads; and one file per fault once found in a non-default state.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

void put(FILE* f, long double v) {
  unsigned char b[16] = {};
  std::memcpy(b, &v, 10);
  std::fwrite(b, 1, 10, f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  using lim = std::numeric_limits<long double>;
  const long double values[] = {
      0.0L, -0.0L, 1.0L, -1.0L, 0.5L, -0.5L, 2.5L, -2.5L, 1.25L, 4.25L, 6.4L, 110.0L, 171.0L,
      -20.5L, 1755.5L, 11356.0L, 0x1p63L, -0x1p63L, 1e-10L, 1.8e-5L, 0x1p-16317L, lim::infinity(),
      -lim::infinity(), lim::quiet_NaN(), lim::max(), -lim::max(), lim::min(), -lim::min(),
      lim::denorm_min(), -lim::denorm_min(), 1 - 0x1p-64L, 2147483648.0L,
  };
  const long double partners[] = {0.0L, 1.0L, -lim::infinity(), lim::quiet_NaN(), lim::min()};
  // The target's state byte: 0 default, 1 downward, 2 upward, 3 toward
  // zero, 4 53-bit, 5 24-bit, 6 53-bit toward zero, 7 FTZ+DAZ.
  constexpr int states = 8;
  int n = 0;
  for (int state = 0; state < states; ++state) {
    for (long double x : values) {
      std::string path = std::string(argv[1]) + "/seed" + std::to_string(n++);
      FILE* f = std::fopen(path.c_str(), "wb");
      if (!f) return 1;
      std::fputc(state, f);
      for (long double y : partners) {
        put(f, x);
        put(f, y);
      }
      std::fclose(f);
    }
  }
  // Faults once found: 53 bits (trunc, round, lround, nextafter, and tgamma,
  // whose shift to (0, 1) reached 0), 24 bits (cbrt did not return; tgamma's
  // reflection gave a NaN), rounding downward (trunc of the smallest
  // subnormal).
  struct fault {
    int state;
    long double x, y;
  };
  const fault faults[] = {
      {4, 1.0L, 2.0L},          {4, 2.0L, 0.0L},          {4, 1000.5L, 0.0L},
      {4, 5.5L, 0.0L},          {4, 12345678.9L, 0.0L},   {4, 1.5L - 0x1p-63L, 0.0L},
      {4, 0x1p-16445L, 1.0L},   {4, -0x1.fffffffffffffffcp+0L, 0.0L},
      {5, 0xb.84ecdebacd25646p+905L, 0.0L},               {1, 0x1p-16445L, -1.0L},
      {5, -0xf.8000000000032p+1L, 0.0L},                  {5, -0xf.e0000007fffffffp+30L, 0.0L},
  };
  for (const fault& c : faults) {
    std::string path = std::string(argv[1]) + "/fault" + std::to_string(n++);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 1;
    std::fputc(c.state, f);
    put(f, c.x);
    put(f, c.y);
    std::fclose(f);
  }
  return 0;
}
