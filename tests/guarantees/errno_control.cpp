// SPDX-License-Identifier: MIT
// A library with the same dependencies as the math library and no work at
// load time: the baseline for what dlopen itself does to errno.
#include <cmath>
#include <string>

extern "C" __attribute__((visibility("default"))) long double kepra_errno_control(long double x) {
  return std::exp(x) + static_cast<long double>(std::to_string(1).size());
}
