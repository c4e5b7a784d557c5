// SPDX-License-Identifier: MIT
// A program linked with the static library gets the units of the functions
// it calls, and with them their load-time initializers, which have run when
// main starts: here erfl and tgammal, so the Lanczos sums and erf, and no
// other family.  Seen through the traced build of the archive; nothing is
// called before the record is read.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "init_trace.hpp"
#include "kepra/math_c99l.h"

namespace {

int count_of(const char* family, int kept) {
  const kepra_init_trace_entry* e = kepra_init_trace_entries();
  int n = 0;
  for (int i = 0; i < kept; ++i) n += std::strcmp(e[i].family, family) == 0;
  return n;
}

}  // namespace

int main() {
  const int errno_at_start = errno;
  const int at_start = kepra_init_trace_count();
  const int kept = at_start < kepra_init_trace_capacity() ? at_start : kepra_init_trace_capacity();
  int failures = 0;

  // Four Lanczos sums, erf at six points; expm1, lgamma and the minimum
  // shift belong to units this program does not link.
  const struct {
    const char* family;
    int evaluations;
  } expected[] = {{"lanczos", 4}, {"erf", 6}, {"expm1", 0}, {"lgamma", 0}, {"min_shift", 0}};
  int total = 0;
  for (const auto& f : expected) {
    int got = count_of(f.family, kept);
    total += f.evaluations;
    if (got != f.evaluations) {
      std::printf("FAILED %s: %d evaluations before main, want %d\n", f.family, got, f.evaluations);
      ++failures;
    }
  }
  if (at_start != total) {
    std::printf("FAILED %d evaluations before main, want %d\n", at_start, total);
    ++failures;
  }
  const kepra_init_trace_entry* e = kepra_init_trace_entries();
  for (int i = 0; i < kept; ++i) {
    if (e[i].errno_before != errno_at_start) {
      std::printf("FAILED errno %d while %s was evaluated, %d at the start of main\n",
                  e[i].errno_before, e[i].family, errno_at_start);
      ++failures;
    }
  }

  // The calls find their tables built and evaluate no initializer again.
  errno = 0;
  volatile long double x = 0.5L;
  long double r = kepra_erfl(x) + kepra_tgammal(x);
  if (errno != 0 || !(r > 2.29L && r < 2.30L)) {
    std::printf("FAILED erf(0.5) + tgamma(0.5) = %.21Lg with errno %d\n", r, errno);
    ++failures;
  }
  if (kepra_init_trace_count() != at_start) {
    std::printf("FAILED the calls ran %d more evaluations\n", kepra_init_trace_count() - at_start);
    ++failures;
  }
  std::printf("%d evaluations before main, %d failures\n", at_start, failures);
  return failures == 0 ? 0 : 1;
}
