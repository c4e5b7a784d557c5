// SPDX-License-Identifier: MIT
// Writes the seed corpus of the fuzz target into a directory: one file per
// argument x, each holding the pairs (x, y) for a few y, in the raw 10-byte
// encoding the target reads.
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
  int n = 0;
  for (long double x : values) {
    std::string path = std::string(argv[1]) + "/seed" + std::to_string(n++);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 1;
    for (long double y : partners) {
      put(f, x);
      put(f, y);
    }
    std::fclose(f);
  }
  return 0;
}
