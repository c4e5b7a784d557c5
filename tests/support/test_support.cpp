// SPDX-License-Identifier: MIT
#include "test_support.hpp"

#include <cstdio>

namespace kepra_test {

// Text for failure messages; the raw encoding beside the decimal tells apart values that print
// alike, such as NaNs with different payloads.
std::string describe(long double x) {
  char buf[96];
  bits80 b = bits_of(x);
  std::snprintf(buf, sizeof buf, "%.21Lg (0x%04x:%016llx)", x, static_cast<unsigned>(b.se),
                static_cast<unsigned long long>(b.sig));
  return buf;
}

const char* errno_name(int e) {
  // Holds the text of unnamed codes until this thread's next such call.
  static thread_local char buf[32];
  if (e == errno_sentinel) return "untouched";
  if (e == EDOM) return "EDOM";
  if (e == ERANGE) return "ERANGE";
  std::snprintf(buf, sizeof buf, "errno %d", e);
  return buf;
}

}  // namespace kepra_test
