// SPDX-License-Identifier: MIT
#include "export_calls.hpp"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "kepra/math_c99l.h"

namespace kepra_guarantee {

namespace {

// Builds a value from the raw x87 80-bit layout, little-endian: the significand fills bytes 0 to
// 7, the sign and exponent word bytes 8 and 9. The leading one of the significand is stored
// explicitly, so normal values need the top bit of sig set. For example, se 0x3FFF with sig
// 0x8000000000000001 is 1 + 2^-63, the next value above 1, and 0x3FFE with all ones is 1 - 2^-64,
// the one just below.
long double bits(std::uint16_t se, std::uint64_t sig) {
  long double x = 0;
  std::memcpy(&x, &sig, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &se, 2);
  return x;
}

constexpr long double inf = std::numeric_limits<long double>::infinity();
constexpr long double nan = std::numeric_limits<long double>::quiet_NaN();
constexpr long double max = std::numeric_limits<long double>::max();
// The smallest normal value, not the most negative one (that is -max); min - tiny in the tables is
// therefore the largest subnormal.
constexpr long double min = std::numeric_limits<long double>::min();
constexpr long double tiny = std::numeric_limits<long double>::denorm_min();

// The branch points of the one-argument functions: the domain edges of
// acosh, atanh and log1p, the small-argument cut-offs of the series, the
// interval edges of the erf and expm1 approximations, the integer, tiny,
// reflection and overflow paths of the gamma functions, the halfway cases
// and the integer-range edges of the rounding functions.
const long double unary[] = {
    0.0L, -0.0L, inf, -inf, nan, -nan, bits(0x7FFF, 0xC000000000000123),
    tiny, -tiny, min - tiny, -(min - tiny), min, -min, max, -max,
    0x1p-16317L, 1e-300L, 1e-30L, 0x1p-64L, 1e-12L, 1e-10L, 1.8e-5L, 1e-5L, 1e-3L,
    0.1L, 0.25L, 0.4L, 0.49999999999999999997L, 0.5L, 0.75L,
    bits(0x3FFE, 0xFFFFFFFFFFFFFFFF), 1.0L, bits(0x3FFF, 0x8000000000000001),
    1.0000001L, 1.25L, 1.5L, 1.75L, 2.0L, 2.25L, 2.5L, 2.7L, 3.0L, 3.5L, 4.25L, 5.25L, 5.9L,
    6.5L, 10.0L, 20.0L, 27.3L, 50.0L, 107.0L, 110.5L, 169.0L, 170.0L, 170.5L, 171.0L,
    1755.0L, 1755.5L, 1e5L, 2147483647.9L, 2147483648.0L, 11355.5L, 11356.0L, 11357.0L,
    1e10L, 0x1p62L + 0.5L, 9223372036854775807.0L, 0x1p63L, 0x1p64L, 1e30L, 1e300L,
    1e2000L, 1e4000L,
    -1e-30L, -1e-10L, -0.25L, -0.3L, -0.4L, -0.5L, -0.75L, bits(0xBFFE, 0xFFFFFFFFFFFFFFFF),
    -1.0L, -bits(0x3FFF, 0x8000000000000001), -1.25L, -1.5L, -2.0L, -2.5L, -2.7L, -3.0L,
    -10.5L, -19.5L, -20.0L, -20.5L, -33.25L, -150.5L, -170.5L, -171.5L, -1000.5L, -1755.5L,
    -1e5L, -2147483648.5L, -2147483649.0L, -11355.5L, -11356.0L, -11357.0L, -1e10L,
    -0x1p63L, -(0x1p63L + 1), -0x1p64L, -1e30L, -1e4000L,
};

// Every ordered pair of these: the signed zeros, neighbours of the binade
// edges, the ends of the range, the scaled path of the next-value functions
// and NaNs, for hypot's overflow and underflow protection, fmax and fmin's
// NaN handling and copysign's sign transfer.
const long double pairs[] = {
    0.0L, -0.0L, 1.0L, -1.0L, 0.5L, 3.0L, -2.0L, 1e300L, tiny, -tiny, min, -min,
    0x1p-16317L, max, -max, inf, -inf, nan, -nan,
};

// Both counts follow the tables, so adding an argument resizes every run and shifts the result
// positions of the exports behind it.
constexpr int n_unary = sizeof(unary) / sizeof(unary[0]);
constexpr int n_pairs = sizeof(pairs) / sizeof(pairs[0]);

// Each of these builders sets the one pointer that belongs to its shape and leaves the other five
// null. The initializers are positional, so they must keep the member order of export_fn; the
// parameter type rejects a function of another shape at compile time.
constexpr export_fn real1(const char* name, long double (*f)(long double)) {
  return {name, shape::real1, f, nullptr, nullptr, nullptr, nullptr, nullptr};
}
constexpr export_fn real2(const char* name, long double (*f)(long double, long double)) {
  return {name, shape::real2, nullptr, f, nullptr, nullptr, nullptr, nullptr};
}
constexpr export_fn long1(const char* name, long (*f)(long double)) {
  return {name, shape::long1, nullptr, nullptr, f, nullptr, nullptr, nullptr};
}
constexpr export_fn llong1(const char* name, long long (*f)(long double)) {
  return {name, shape::llong1, nullptr, nullptr, nullptr, f, nullptr, nullptr};
}
constexpr export_fn bool1(const char* name, bool (*f)(long double)) {
  return {name, shape::bool1, nullptr, nullptr, nullptr, nullptr, f, nullptr};
}
constexpr export_fn int1(const char* name, int (*f)(long double)) {
  return {name, shape::int1, nullptr, nullptr, nullptr, nullptr, nullptr, f};
}

// A position in this table is the export index used everywhere else, and it fixes where the
// results land. The strings are also lookup keys for find_export and exact_in_every_state, so a
// renamed entry must be changed there too.
const export_fn exports[] = {
    real1("kepra_acoshl", kepra_acoshl),
    real1("kepra_asinhl", kepra_asinhl),
    real1("kepra_atanhl", kepra_atanhl),
    real1("kepra_cbrtl", kepra_cbrtl),
    real2("kepra_copysignl", kepra_copysignl),
    real1("kepra_erfcl", kepra_erfcl),
    real1("kepra_erfl", kepra_erfl),
    real1("kepra_expm1l", kepra_expm1l),
    real2("kepra_fmaxl", kepra_fmaxl),
    real2("kepra_fminl", kepra_fminl),
    int1("kepra::math::tr1::fpclassify", kepra::math::tr1::fpclassify<long double>),
    real2("kepra_hypotl", kepra_hypotl),
    bool1("kepra::math::tr1::isfinite", kepra::math::tr1::isfinite<long double>),
    bool1("kepra::math::tr1::isinf", kepra::math::tr1::isinf<long double>),
    bool1("kepra::math::tr1::isnan", kepra::math::tr1::isnan<long double>),
    bool1("kepra::math::tr1::isnormal", kepra::math::tr1::isnormal<long double>),
    real1("kepra_lgammal", kepra_lgammal),
    llong1("kepra_llroundl", kepra_llroundl),
    real1("kepra_log1pl", kepra_log1pl),
    long1("kepra_lroundl", kepra_lroundl),
    real2("kepra_nextafterl", kepra_nextafterl),
    real2("kepra_nexttowardl", kepra_nexttowardl),
    real1("kepra_roundl", kepra_roundl),
    bool1("kepra::math::tr1::signbit", kepra::math::tr1::signbit<long double>),
    real1("kepra_tgammal", kepra_tgammal),
    real1("kepra_truncl", kepra_truncl),
};

constexpr int n_exports = sizeof(exports) / sizeof(exports[0]);

// Both calls_of and run_all decide by this test; if they disagreed, a run would write past the
// slots counted for an export.
bool takes_two(const export_fn& f) { return f.kind == shape::real2; }

// Copies only the ten value bytes, since the padding of a long double is indeterminate and would
// make equal results compare unequal. Keeping bits rather than a value lets a comparison tell -0
// from 0 and match NaNs.
result of_real(long double v, int err) {
  result r{};
  std::memcpy(&r.sig, &v, 8);
  std::memcpy(&r.se, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
  r.err = err;
  return r;
}

// Integer, long and bool results all widen to long long without loss; the zeroed se and sig keep
// whole-record comparisons meaningful.
result of_integer(long long v, int err) {
  result r{};
  r.integer = v;
  r.err = err;
  return r;
}

}  // namespace

result call_export(const export_fn& f, long double x, long double y) {
  // A nonzero preset exposes any write to errno, even one that stores zero.
  errno = errno_sentinel;
  switch (f.kind) {
    case shape::real1: {
      // The call is finished before errno is read. Written as one expression, of_real(f.real1(x),
      // errno) could read errno first, because argument evaluation order is unspecified.
      long double v = f.real1(x);
      return of_real(v, errno);
    }
    case shape::real2: {
      long double v = f.real2(x, y);
      return of_real(v, errno);
    }
    case shape::long1: {
      long v = f.long1(x);
      return of_integer(v, errno);
    }
    case shape::llong1: {
      long long v = f.llong1(x);
      return of_integer(v, errno);
    }
    case shape::bool1: {
      bool v = f.bool1(x);
      return of_integer(v, errno);
    }
    case shape::int1: {
      int v = f.int1(x);
      return of_integer(v, errno);
    }
  }
  // Every enumerator returns above, so only a kind outside the enumeration gets here.
  return of_integer(0, -1);
}

int export_count() { return n_exports; }
// The index is not checked and must lie in 0 to export_count() - 1; the same holds for the
// argument accessors below.
const export_fn& export_at(int i) { return exports[i]; }
int unary_input_count() { return n_unary; }
long double unary_input(int i) { return unary[i]; }
int pair_value_count() { return n_pairs; }
long double pair_value(int i) { return pairs[i]; }

// With 19 pair values, a two-argument export takes 19 * 19 = 361 calls.
int calls_of(int export_index) {
  return takes_two(exports[export_index]) ? n_pairs * n_pairs : n_unary;
}

// Sums the calls of all earlier exports. The index n_exports is valid too, since the loop stops
// before it, and yields the total that calls_per_run returns.
int first_result_of(int export_index) {
  int n = 0;
  for (int i = 0; i < export_index; ++i) n += calls_of(i);
  return n;
}

int calls_per_run() { return first_result_of(n_exports); }

// Reads only constant tables and writes only to out, so threads can run it concurrently if each
// has its own buffer. first must not be negative.
void run_all(int first, result* out) {
  for (int step = 0; step < n_exports; ++step) {
    // With 26 exports and first = 24, the order is 24, 25, 0, 1 and so on up to 23.
    int e = (first + step) % n_exports;
    const export_fn& f = exports[e];
    // Looked up afresh for each export, because a pointer simply carried on would run past the
    // buffer after the wrap.
    result* r = out + first_result_of(e);
    if (takes_two(f)) {
      // The first argument varies slowest, so the pair (i, j) is result i * 19 + j of its export.
      // Result 41 is i = 2, j = 3, the call with 1.0 and -1.0; print_arguments reverses this with
      // a division and a remainder.
      for (int i = 0; i < n_pairs; ++i)
        for (int j = 0; j < n_pairs; ++j) *r++ = call_export(f, pairs[i], pairs[j]);
    } else {
      for (int i = 0; i < n_unary; ++i) *r++ = call_export(f, unary[i], 0);
    }
  }
}

// The match is exact, including any namespace prefix. Callers must handle -1 before indexing with
// the result.
int find_export(const char* name) {
  for (int i = 0; i < n_exports; ++i)
    if (std::strcmp(exports[i].name, name) == 0) return i;
  return -1;
}

int allowed_exception_flags(const export_fn& f, unsigned rounding, long double x, long double y,
                            const result& r, const result& dflt) {
  const bool conversion = std::strcmp(f.name, "kepra_lroundl") == 0 ||
                          std::strcmp(f.name, "kepra_llroundl") == 0 ||
                          std::strcmp(f.name, "kepra_roundl") == 0 ||
                          std::strcmp(f.name, "kepra_truncl") == 0;
  int allowed = 0;
  if (r.err == EDOM) allowed |= FE_INVALID | FE_DIVBYZERO;
  if (r.err == ERANGE) allowed |= FE_OVERFLOW | FE_DIVBYZERO | (conversion ? FE_INVALID : 0);
  const bool real = f.kind == shape::real1 || f.kind == shape::real2;
  const bool finite_args = std::isfinite(x) && (f.kind != shape::real2 || std::isfinite(y));
  if (real && dflt.err == ERANGE && std::isinf(bits(dflt.se, dflt.sig)) && finite_args)
    allowed |= FE_OVERFLOW;
  if (std::strcmp(f.name, "kepra_tgammal") == 0 && rounding == 3 && x < 0 && x > -0x1p-16367L)
    allowed |= FE_OVERFLOW;
#if defined(_WIN32)
  // A known fault of MinGW-w64's log1pl, to which the library passes every
  // argument above -1: it forms 1 + x, which in the top binade overflows
  // rounding upward or at a reduced precision, and returns +inf.
  if (std::strcmp(f.name, "kepra_log1pl") == 0 && x >= 0x1p16383L) allowed |= FE_OVERFLOW;
#endif
  return allowed;
}

bool is_canonical(long double v) {
  std::uint64_t sig;
  std::uint16_t se;
  std::memcpy(&sig, &v, 8);
  std::memcpy(&se, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
  const unsigned e = se & 0x7FFFu;
  const bool integer_bit = (sig >> 63) != 0;
  if (e == 0) return !integer_bit;
  if (!integer_bit) return false;
  if (e == 0x7FFF) return (sig << 1) == 0 || ((sig >> 62) & 1) != 0;
  return true;
}

// This list is separate from the export table: a name absent from it, a newly added export
// included, gives false.
bool exact_in_every_state(const char* name) {
  for (const char* e : {"kepra_truncl", "kepra_roundl", "kepra_lroundl", "kepra_llroundl",
                        "kepra_copysignl", "kepra_fmaxl", "kepra_fminl", "kepra_nextafterl",
                        "kepra_nexttowardl", "kepra::math::tr1::signbit", "kepra::math::tr1::fpclassify",
                        "kepra::math::tr1::isfinite", "kepra::math::tr1::isinf",
                        "kepra::math::tr1::isnan", "kepra::math::tr1::isnormal"})
    if (std::strcmp(name, e) == 0) return true;
  return false;
}

}  // namespace kepra_guarantee
