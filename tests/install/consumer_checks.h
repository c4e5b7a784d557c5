/* SPDX-License-Identifier: MIT */
/* Checks shared by the programs that use the installed library: one call of
   each C export with a result known independently (exact values, or the
   true value to 40 digits with a tolerance of a few units in the last
   place) and the errno effect the call must have.  Valid C99 and C++17, so
   the C program and the C++ program run the same table. */
#ifndef KEPRA_TESTS_INSTALL_CONSUMER_CHECKS_H
#define KEPRA_TESTS_INSTALL_CONSUMER_CHECKS_H

#include <errno.h>
#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <kepra/math_c99l.h>

/* The header's version macros are usable in #if and name the version that
   was installed, which the test gives as KEPRA_EXPECTED_VERSION_MAJOR,
   _MINOR and _PATCH. */
#if !defined(KEPRA_MATH_C99L_VERSION_MAJOR) || !defined(KEPRA_MATH_C99L_VERSION_MINOR) || \
    !defined(KEPRA_MATH_C99L_VERSION_PATCH)
#error "kepra/math_c99l.h defines no version macros"
#endif
#if !defined(KEPRA_EXPECTED_VERSION_MAJOR) || !defined(KEPRA_EXPECTED_VERSION_MINOR) || \
    !defined(KEPRA_EXPECTED_VERSION_PATCH)
#error "KEPRA_EXPECTED_VERSION_MAJOR, _MINOR and _PATCH must be given"
#endif
#if KEPRA_MATH_C99L_VERSION_MAJOR != KEPRA_EXPECTED_VERSION_MAJOR || \
    KEPRA_MATH_C99L_VERSION_MINOR != KEPRA_EXPECTED_VERSION_MINOR || \
    KEPRA_MATH_C99L_VERSION_PATCH != KEPRA_EXPECTED_VERSION_PATCH
#error "the version macros differ from the installed version"
#endif

/* errno is set to this before each call; untouched means still this. */
#define CONSUMER_SENTINEL 4242

static int consumer_failures = 0;
static int consumer_checks = 0;

typedef long double (*consumer_fn1)(long double);
typedef long double (*consumer_fn2)(long double, long double);

/* exact: the same value, the same sign of zero, any NaN for a NaN.
   near: within 8 units of 2^-64 relative to the true value. */
enum consumer_match { consumer_exact, consumer_near };

static const char* consumer_errno_name(int e) {
  if (e == CONSUMER_SENTINEL) return "untouched";
  if (e == EDOM) return "EDOM";
  if (e == ERANGE) return "ERANGE";
  return "another value";
}

static int consumer_matches(long double got, long double want, enum consumer_match how) {
  if (want != want) return got != got;
  if (how == consumer_near) {
    long double diff = got > want ? got - want : want - got;
    long double mag = want < 0 ? -want : want;
    return diff <= mag * (8 * LDBL_EPSILON / 2);
  }
  return got == want && (signbit(got) != 0) == (signbit(want) != 0);
}

static void consumer_report(const char* call, int ok, long double got, long double want, int err,
                            int want_err) {
  ++consumer_checks;
  if (ok && err == want_err) return;
  ++consumer_failures;
  printf("FAILED %s: got %.21Lg with errno %s, want %.21Lg with errno %s\n", call, got,
         consumer_errno_name(err), want, consumer_errno_name(want_err));
}

static void check1(const char* call, consumer_fn1 f, long double x, long double want,
                   enum consumer_match how, int want_err) {
  long double got;
  int err;
  errno = CONSUMER_SENTINEL;
  got = f(x);
  err = errno;
  consumer_report(call, consumer_matches(got, want, how), got, want, err, want_err);
}

static void check2(const char* call, consumer_fn2 f, long double x, long double y, long double want,
                   enum consumer_match how, int want_err) {
  long double got;
  int err;
  errno = CONSUMER_SENTINEL;
  got = f(x, y);
  err = errno;
  consumer_report(call, consumer_matches(got, want, how), got, want, err, want_err);
}

static void check_lround(const char* call, long double x, long want, int want_err) {
  long got;
  int err;
  errno = CONSUMER_SENTINEL;
  got = kepra_lroundl(x);
  err = errno;
  consumer_report(call, got == want, (long double)got, (long double)want, err, want_err);
}

static void check_llround(const char* call, long double x, long long want, int want_err) {
  long long got;
  int err;
  errno = CONSUMER_SENTINEL;
  got = kepra_llroundl(x);
  err = errno;
  consumer_report(call, got == want, (long double)got, (long double)want, err, want_err);
}

/* Every one of the 20 C exports with a good argument and, for those that
   report errors, with an argument they must report. */
static void check_c_exports(void) {
  const int untouched = CONSUMER_SENTINEL;
  const long double inf = HUGE_VALL;
  const long double qnan = NAN;
  const long double ln2 = 0.6931471805599453094172321214581765680755L;

  check1("acosh(1)", kepra_acoshl, 1, 0.0L, consumer_exact, untouched);
  check1("acosh(0.5)", kepra_acoshl, 0.5L, qnan, consumer_exact, EDOM);
  check1("asinh(-0)", kepra_asinhl, -0.0L, -0.0L, consumer_exact, untouched);
  check1("asinh(-inf)", kepra_asinhl, -inf, -inf, consumer_exact, ERANGE);
  /* atanh(1/2) = ln(3)/2 */
  check1("atanh(0.5)", kepra_atanhl, 0.5L, 0.5493061443340548456976226184612628523237L,
         consumer_near, untouched);
  check1("atanh(1)", kepra_atanhl, 1, inf, consumer_exact, ERANGE);
  check1("cbrt(-8)", kepra_cbrtl, -8, -2.0L, consumer_near, untouched);
  check1("cbrt(nan)", kepra_cbrtl, qnan, qnan, consumer_exact, EDOM);
  check2("copysign(3, -0)", kepra_copysignl, 3, -0.0L, -3.0L, consumer_exact, untouched);
  check2("copysign(-0, 1)", kepra_copysignl, -0.0L, 1, 0.0L, consumer_exact, untouched);
  check1("erfc(0)", kepra_erfcl, 0, 1.0L, consumer_exact, untouched);
  check1("erfc(-inf)", kepra_erfcl, -inf, 2.0L, consumer_exact, untouched);
  /* e^-11449 is far below the smallest subnormal: 0, and nothing reported */
  check1("erfc(107)", kepra_erfcl, 107, 0.0L, consumer_exact, untouched);
  check1("erf(0.5)", kepra_erfl, 0.5L, 0.5204998778130465376827466538919645287365L, consumer_near,
         untouched);
  check1("erf(-inf)", kepra_erfl, -inf, -1.0L, consumer_exact, untouched);
  check1("expm1(1)", kepra_expm1l, 1, 1.718281828459045235360287471352662497757L, consumer_near,
         untouched);
  check1("expm1(-1e6)", kepra_expm1l, -1e6L, -1.0L, consumer_exact, untouched);
  check1("expm1(11356)", kepra_expm1l, 11356, inf, consumer_exact, ERANGE);
  check2("fmax(nan, 2)", kepra_fmaxl, qnan, 2, 2.0L, consumer_exact, untouched);
  check2("fmax(-0, +0)", kepra_fmaxl, -0.0L, 0.0L, -0.0L, consumer_exact, untouched);
  check2("fmin(-inf, 5)", kepra_fminl, -inf, 5, -inf, consumer_exact, untouched);
  check2("fmin(2, nan)", kepra_fminl, 2, qnan, 2.0L, consumer_exact, untouched);
  check2("hypot(-3, 4)", kepra_hypotl, -3, 4, 5.0L, consumer_near, untouched);
  check2("hypot(inf, nan)", kepra_hypotl, inf, qnan, inf, consumer_exact, ERANGE);
  /* log Gamma(3) = ln 2! */
  check1("lgamma(3)", kepra_lgammal, 3, ln2, consumer_near, untouched);
  check1("lgamma(-1)", kepra_lgammal, -1, qnan, consumer_exact, EDOM);
  check_llround("llround(-2.5)", -2.5L, -3, untouched);
  check_llround("llround(2^63)", 0x1p63L, LLONG_MAX, ERANGE);
  check1("log1p(1)", kepra_log1pl, 1, ln2, consumer_near, untouched);
  check1("log1p(-1)", kepra_log1pl, -1, -inf, consumer_exact, ERANGE);
  check1("log1p(-2)", kepra_log1pl, -2, qnan, consumer_exact, EDOM);
  check_lround("lround(-0.5)", -0.5L, -1, untouched);
  check_lround("lround(nan)", qnan, LONG_MIN, ERANGE);
  check2("nextafter(1, 2)", kepra_nextafterl, 1, 2, 0x1.0000000000000002p0L, consumer_exact,
         untouched);
  check2("nextafter(nan, 1)", kepra_nextafterl, qnan, 1, qnan, consumer_exact, EDOM);
  check2("nexttoward(1, 0)", kepra_nexttowardl, 1, 0, 0x0.ffffffffffffffffp0L, consumer_exact,
         untouched);
  check2("nexttoward(LDBL_MAX, inf)", kepra_nexttowardl, LDBL_MAX, inf, inf, consumer_exact,
         ERANGE);
  check1("round(2.5)", kepra_roundl, 2.5L, 3.0L, consumer_exact, untouched);
  check1("round(inf)", kepra_roundl, inf, LDBL_MAX, consumer_exact, ERANGE);
  /* Gamma(5) = 4!; Gamma(1/2) = sqrt(pi) */
  check1("tgamma(5)", kepra_tgammal, 5, 24.0L, consumer_exact, untouched);
  check1("tgamma(0.5)", kepra_tgammal, 0.5L, 1.772453850905516027298167483341145182798L,
         consumer_near, untouched);
  check1("tgamma(0)", kepra_tgammal, 0, qnan, consumer_exact, EDOM);
  check1("trunc(-2.7)", kepra_truncl, -2.7L, -2.0L, consumer_exact, untouched);
  check1("trunc(-0.3)", kepra_truncl, -0.3L, -0.0L, consumer_exact, untouched);
  check1("trunc(-inf)", kepra_truncl, -inf, -LDBL_MAX, consumer_exact, ERANGE);
}

/* The library in use must be the installed one, not the build tree's; a
   program linked with the archive maps no shared library of it at all. */
#if defined(_WIN32)
#include <ctype.h>
#ifndef NOMINMAX
#define NOMINMAX 1
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

/* On Windows, the DLL's path as the loader gives it, with / for \ and
   lower case (under Wine, a path of the host comes as Z: and the host's
   path). */
static void check_linkage(const char* prefix, const char* linkage) {
  char path[MAX_PATH], want[MAX_PATH];
  int linked_statically = strcmp(linkage, "static") == 0;
  HMODULE library = GetModuleHandleA("kepra_math_c99l.dll");
  DWORD n = 0, i;
  ++consumer_checks;
  if (library != NULL) n = GetModuleFileNameA(library, path, sizeof path);
  if (linked_statically || library == NULL) {
    if (linked_statically != (library == NULL)) {
      ++consumer_failures;
      printf("FAILED kepra_math_c99l.dll is %sloaded\n", library == NULL ? "not " : "");
    }
    return;
  }
  for (i = 0; i < n; ++i) path[i] = (char)tolower((unsigned char)(path[i] == '\\' ? '/' : path[i]));
  path[n < sizeof path ? n : sizeof path - 1] = 0;
  for (i = 0; prefix[i] != 0 && i + 1 < sizeof want; ++i)
    want[i] = (char)tolower((unsigned char)(prefix[i] == '\\' ? '/' : prefix[i]));
  want[i] = 0;
  if (n == 0 || strstr(path, want) == NULL) {
    ++consumer_failures;
    printf("FAILED kepra_math_c99l.dll loaded from outside %s: %s\n", prefix, path);
  }
}
#else
static void check_linkage(const char* prefix, const char* linkage) {
  char line[4096];
  int seen = 0;
  int linked_statically = strcmp(linkage, "static") == 0;
  FILE* maps = fopen("/proc/self/maps", "r");
  ++consumer_checks;
  if (maps == NULL) {
    ++consumer_failures;
    printf("FAILED cannot read /proc/self/maps\n");
    return;
  }
  while (fgets(line, sizeof line, maps) != NULL) {
    if (strstr(line, "libkepra_math_c99l.so") == NULL) continue;
    seen = 1;
    if (linked_statically) {
      ++consumer_failures;
      printf("FAILED linked with the archive, yet the shared library is mapped: %s", line);
      break;
    }
    if (strstr(line, prefix) == NULL) {
      ++consumer_failures;
      printf("FAILED library mapped from outside %s: %s", prefix, line);
      break;
    }
  }
  fclose(maps);
  if (!seen && !linked_statically) {
    ++consumer_failures;
    printf("FAILED libkepra_math_c99l.so is not mapped\n");
  }
}
#endif

/* argv: PREFIX shared|static */
static int consumer_arguments_valid(int argc, char** argv) {
  if (argc == 3 && (strcmp(argv[2], "shared") == 0 || strcmp(argv[2], "static") == 0)) return 1;
  printf("usage: %s PREFIX shared|static\n", argv[0]);
  return 0;
}

static int consumer_summary(const char* program) {
  printf("%s: %d checks, %d failed\n", program, consumer_checks, consumer_failures);
  return consumer_failures == 0 ? 0 : 1;
}

#endif
