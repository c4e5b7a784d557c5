// SPDX-License-Identifier: MIT
// Every template of the installed header, instantiated for float, double and
// long double: built at each C++ level with strict warnings as errors, then
// run.  Each call must give the class that the table states for its argument
// and raise no invalid, divide-by-zero or overflow exception, a quiet NaN
// included.  With KEPRA_INCLUDE_IN_EXTERN_C the header is included inside
// extern "C" { }, before any other header, as some C++ code does.
#ifdef KEPRA_INCLUDE_IN_EXTERN_C
extern "C" {
#include <kepra/math_c99l.h>
}
#else
#include <kepra/math_c99l.h>
#endif

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

namespace tr1 = kepra::math::tr1;

int checks = 0;
int failures = 0;

// A value and what each classification must say of it.
template <class T>
struct row {
  const char* name;
  T value;
  int kind;  // FP_NAN, FP_INFINITE, FP_ZERO, FP_SUBNORMAL or FP_NORMAL
  bool negative;
};

const int raised = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// One call: result and flags, with errno untouched.  The argument is read
// from a volatile and the result stored to one, so the call happens between
// clearing the flags and testing them.
template <class T, class R>
void check(const char* type, const char* what, R (*f)(T), const row<T>& r, R want) {
  volatile T in = r.value;
  errno = 0;
  std::feclearexcept(FE_ALL_EXCEPT);
  const T x = in;
  volatile R got = f(x);
  const int flags = std::fetestexcept(raised);
  const int err = errno;
  ++checks;
  if (got != want || flags != 0 || err != 0) {
    ++failures;
    std::printf("FAILED %s<%s>(%s): got %d, want %d; flags%s%s%s; errno %d\n", what, type, r.name,
                static_cast<int>(got), static_cast<int>(want),
                (flags & FE_INVALID) != 0 ? " invalid" : "",
                (flags & FE_DIVBYZERO) != 0 ? " divbyzero" : "",
                (flags & FE_OVERFLOW) != 0 ? " overflow" : "", err);
  }
}

template <class T>
void check_type(const char* type) {
  using lim = std::numeric_limits<T>;
  const row<T> rows[] = {
      {"+0", T(0), FP_ZERO, false},
      {"-0", -T(0), FP_ZERO, true},
      {"denorm_min", lim::denorm_min(), FP_SUBNORMAL, false},
      {"-denorm_min", -lim::denorm_min(), FP_SUBNORMAL, true},
      {"min - denorm_min", lim::min() - lim::denorm_min(), FP_SUBNORMAL, false},
      {"min", lim::min(), FP_NORMAL, false},
      {"-min", -lim::min(), FP_NORMAL, true},
      {"1", T(1), FP_NORMAL, false},
      {"-1.5", T(-1.5), FP_NORMAL, true},
      {"max", lim::max(), FP_NORMAL, false},
      {"-max", -lim::max(), FP_NORMAL, true},
      {"inf", lim::infinity(), FP_INFINITE, false},
      {"-inf", -lim::infinity(), FP_INFINITE, true},
      {"quiet NaN", lim::quiet_NaN(), FP_NAN, false},
      {"-quiet NaN", -lim::quiet_NaN(), FP_NAN, true},
  };
  for (const row<T>& r : rows) {
    const bool finite = r.kind != FP_NAN && r.kind != FP_INFINITE;
    check<T, bool>(type, "signbit", tr1::signbit<T>, r, r.negative);
    check<T, int>(type, "fpclassify", tr1::fpclassify<T>, r, r.kind);
    check<T, bool>(type, "isfinite", tr1::isfinite<T>, r, finite);
    check<T, bool>(type, "isinf", tr1::isinf<T>, r, r.kind == FP_INFINITE);
    check<T, bool>(type, "isnan", tr1::isnan<T>, r, r.kind == FP_NAN);
    check<T, bool>(type, "isnormal", tr1::isnormal<T>, r, r.kind == FP_NORMAL);
  }
  // The template argument deduced, as most callers write it.
  const T one = T(1);
  ++checks;
  if (!tr1::isnormal(one) || tr1::isnan(one) || tr1::isinf(one) || !tr1::isfinite(one) ||
      tr1::signbit(one) || tr1::fpclassify(one) != FP_NORMAL) {
    ++failures;
    std::printf("FAILED the deduced calls on %s 1\n", type);
  }
}

}  // namespace

int main() {
  check_type<float>("float");
  check_type<double>("double");
  check_type<long double>("long double");
  // A C export, to show that the C part links as well from C++.
  errno = 0;
  const long double g = kepra_tgammal(5.0L);
  ++checks;
  if (!(g >= 24.0L && g <= 24.0L) || errno != 0) {
    ++failures;
    std::printf("FAILED kepra_tgammal(5) = %Lg, errno %d\n", g, errno);
  }
  std::printf("header_use (C++ %ld): %d checks, %d failed\n", static_cast<long>(__cplusplus),
              checks, failures);
  return failures == 0 ? 0 : 1;
}
