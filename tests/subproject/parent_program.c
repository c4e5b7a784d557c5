/* SPDX-License-Identifier: MIT */
/* The parent project's program: the library's header and functions through
   the subproject's target. */
#include <errno.h>
#include <math.h>
#include <stdio.h>

#include <kepra/math_c99l.h>

#if KEPRA_MATH_C99L_VERSION_MAJOR != KEPRA_EXPECTED_VERSION_MAJOR || \
    KEPRA_MATH_C99L_VERSION_MINOR != KEPRA_EXPECTED_VERSION_MINOR || \
    KEPRA_MATH_C99L_VERSION_PATCH != KEPRA_EXPECTED_VERSION_PATCH
#error "the version macros differ from the project's version"
#endif

/* Checks exact results together with errno: two calls must leave errno at 0, then an argument
   outside the domain must set EDOM. The first failing check prints what it saw and exits with 1. */
int main(void) {
  long double g, e;
  errno = 0;
  g = kepra_tgammal(5.0L);          /* 4! */
  e = kepra_erfcl(-HUGE_VALL);      /* 2 */
  if (g != 24.0L || e != 2.0L || errno != 0) {
    printf("FAILED tgamma(5) = %.21Lg, erfc(-inf) = %.21Lg, errno %d\n", g, e, errno);
    return 1;
  }
  /* Cleared again so that EDOM can only come from the next call, whose return value is ignored. */
  errno = 0;
  kepra_log1pl(-2.0L);
  if (errno != EDOM) {
    printf("FAILED log1p(-2) left errno %d, want EDOM\n", errno);
    return 1;
  }
  printf("parent_program: the library works as a subproject\n");
  return 0;
}
