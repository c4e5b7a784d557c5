// SPDX-License-Identifier: MIT
// A C++17 program using the installed library: the 20 C exports and the six
// classification templates of kepra::math::tr1, for long double (the
// library's instances) and for float and double (the header's).  argv[1] is
// the prefix the library must be loaded from, argv[2] how the program was
// linked with it (shared or static).
#include <cmath>
#include <cstdio>
#include <limits>

#include "consumer_checks.h"

namespace {

// Runs the shared table of C export checks, then puts the classification templates through edge
// values of three floating types, and ends with the mapping check and a summary. The long double
// checks go through a function pointer and consumer_report; the float and double checks compare a
// row of expected answers with direct calls. Both paths set errno to the sentinel first and
// require it unchanged afterwards. They add to the same two counters as the C checks, and the exit
// status comes from those counters.
template <class R>
void check_tr1(const char* call, R (*f)(long double), long double x, R want) {
  errno = CONSUMER_SENTINEL;
  R got = f(x);
  // Saved at once, because the printf in consumer_report may itself change errno.
  int err = errno;
  // The casts lose nothing: a bool or an FP_ category is a small integer, so a failure prints the
  // exact value.
  consumer_report(call, got == want, static_cast<long double>(got), static_cast<long double>(want),
                  err, CONSUMER_SENTINEL);
}

void check_classification() {
  namespace tr1 = kepra::math::tr1;
  using lim = std::numeric_limits<long double>;
  const long double inf = lim::infinity();
  const long double qnan = lim::quiet_NaN();
  const long double smallest = lim::denorm_min();  // 2^-16445

  check_tr1<bool>("signbit(-0)", tr1::signbit<long double>, -0.0L, true);
  check_tr1<bool>("signbit(+0)", tr1::signbit<long double>, 0.0L, false);
  // Negating a NaN flips its sign bit, which no comparison with zero could show; signbit has to
  // read the bit itself.
  check_tr1<bool>("signbit(-nan)", tr1::signbit<long double>, -qnan, true);
  check_tr1<int>("fpclassify(-0)", tr1::fpclassify<long double>, -0.0L, FP_ZERO);
  check_tr1<int>("fpclassify(2^-16445)", tr1::fpclassify<long double>, smallest, FP_SUBNORMAL);
  check_tr1<int>("fpclassify(1)", tr1::fpclassify<long double>, 1.0L, FP_NORMAL);
  check_tr1<int>("fpclassify(-inf)", tr1::fpclassify<long double>, -inf, FP_INFINITE);
  check_tr1<int>("fpclassify(nan)", tr1::fpclassify<long double>, qnan, FP_NAN);
  check_tr1<bool>("isfinite(2^-16445)", tr1::isfinite<long double>, smallest, true);
  check_tr1<bool>("isfinite(inf)", tr1::isfinite<long double>, inf, false);
  check_tr1<bool>("isinf(-inf)", tr1::isinf<long double>, -inf, true);
  check_tr1<bool>("isinf(max)", tr1::isinf<long double>, lim::max(), false);
  check_tr1<bool>("isnan(nan)", tr1::isnan<long double>, qnan, true);
  check_tr1<bool>("isnan(inf)", tr1::isnan<long double>, inf, false);
  check_tr1<bool>("isnormal(2^-16382)", tr1::isnormal<long double>, lim::min(), true);
  // The subtraction is exact and gives the largest subnormal, 2^63 - 1 units of 2^-16445, so this
  // and the line before it pin both sides of the normal boundary.
  check_tr1<bool>("isnormal(2^-16382 - 2^-16445)", tr1::isnormal<long double>,
                  lim::min() - smallest, false);

  // Called as a user would, with the template argument deduced.
  ++consumer_checks;
  // The six calls count as one check and look at results only, not at errno.
  if (!tr1::isnan(qnan) || tr1::signbit(1.0L) || tr1::fpclassify(0.0L) != FP_ZERO ||
      !tr1::isfinite(1.0L) || tr1::isinf(1.0L) || !tr1::isnormal(1.0L)) {
    ++consumer_failures;
    std::printf("FAILED classification with deduced template arguments\n");
  }
}

// One value of type T and what each classification must say of it.
template <class T>
struct classified {
  const char* what;
  // Kept in T, not widened: 2^-149 is subnormal as a float but normal as a double, so a promoted
  // argument would change its category.
  T x;
  bool sign;
  int category;
  bool finite, inf, nan, normal;
};

template <class T>
void check_header_classification(const char* type) {
  namespace tr1 = kepra::math::tr1;
  using lim = std::numeric_limits<T>;
  // The negative zero is written -T(0) because negating the integer 0 would give +0. For float the
  // largest subnormal is 2^-126 - 2^-149.
  const classified<T> table[] = {
      {"+0", T(0), false, FP_ZERO, true, false, false, false},
      {"-0", -T(0), true, FP_ZERO, true, false, false, false},
      {"smallest subnormal", lim::denorm_min(), false, FP_SUBNORMAL, true, false, false, false},
      {"-largest subnormal", -(lim::min() - lim::denorm_min()), true, FP_SUBNORMAL, true, false,
       false, false},
      {"smallest normal", lim::min(), false, FP_NORMAL, true, false, false, true},
      {"-1", T(-1), true, FP_NORMAL, true, false, false, true},
      {"max", lim::max(), false, FP_NORMAL, true, false, false, true},
      {"+inf", lim::infinity(), false, FP_INFINITE, false, true, false, false},
      {"-inf", -lim::infinity(), true, FP_INFINITE, false, true, false, false},
      {"nan", lim::quiet_NaN(), false, FP_NAN, false, false, true, false},
      {"-nan", -lim::quiet_NaN(), true, FP_NAN, false, false, true, false},
  };
  for (const auto& c : table) {
    // Called as a user would, with the template argument deduced.
    errno = CONSUMER_SENTINEL;
    bool ok = tr1::signbit(c.x) == c.sign && tr1::fpclassify(c.x) == c.category &&
              tr1::isfinite(c.x) == c.finite && tr1::isinf(c.x) == c.inf &&
              tr1::isnan(c.x) == c.nan && tr1::isnormal(c.x) == c.normal;
    ++consumer_checks;
    // A row counts as one check and fails once, however many of its six answers are wrong; the
    // message prints them all.
    if (!ok || errno != CONSUMER_SENTINEL) {
      ++consumer_failures;
      std::printf("FAILED classification of %s %s: signbit %d fpclassify %d isfinite %d isinf %d "
                  "isnan %d isnormal %d, errno %s\n",
                  type, c.what, tr1::signbit(c.x), tr1::fpclassify(c.x), tr1::isfinite(c.x),
                  tr1::isinf(c.x), tr1::isnan(c.x), tr1::isnormal(c.x), consumer_errno_name(errno));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Must come first, since argv[1] and argv[2] are read below; status 2 keeps wrong usage apart
  // from the 1 of a failed check.
  if (!consumer_arguments_valid(argc, argv)) return 2;
  check_c_exports();
  check_classification();
  check_header_classification<float>("float");
  check_header_classification<double>("double");
  check_linkage(argv[1], argv[2]);
  // Comes last because it reports the counters that the calls above have filled.
  return consumer_summary("cxx17_consumer");
}
