// SPDX-License-Identifier: MIT
#include "sampler.hpp"

#include <cmath>

namespace kepra_test {

// A zero state would stay zero forever, which is why the constructor replaces seed 0.
std::uint64_t sampler::next() {
  // xorshift64*: reproducible across platforms and runs.
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return state_ * 0x2545F4914F6CDD1DULL;
}

long double sampler::uniform(long double lo, long double hi) {
  long double u = static_cast<long double>(next()) * 0x1p-64L;  // [0, 1)
  long double x = lo + (hi - lo) * u;
  if (x > hi) x = hi;
  if (x < lo) x = lo;
  return x;
}

// The sign comes from lo alone. For negative ranges the logs swap order, as -1 and -0.25 give 0
// and -2, hence fmin and fmax. The result isn't clamped after exp2.
long double sampler::log_uniform(long double lo, long double hi) {
  long double s = lo < 0 ? -1 : 1;
  long double a = std::log2(std::fabs(lo)), b = std::log2(std::fabs(hi));
  long double x = s * std::exp2(uniform(std::fmin(a, b), std::fmax(a, b)));
  return x;
}

}  // namespace kepra_test
