// SPDX-License-Identifier: MIT
// Every export of the library, called the way a user calls it, over a fixed
// spread of arguments: the special values, the boundaries between the
// branches of each function and ordinary values on both sides of them.
//
// The runs write into buffers the caller provides and allocate nothing, so
// the same calls serve the thread test (first calls from many threads at
// once) and the allocation test (first calls with allocation watched).
#ifndef KEPRA_TESTS_GUARANTEES_EXPORT_CALLS_HPP
#define KEPRA_TESTS_GUARANTEES_EXPORT_CALLS_HPP

#include <cstdint>

namespace kepra_guarantee {

// One observed call: the result (bits of a long double, or an integer or
// bool result) and errno afterwards; errno is preset to errno_sentinel.
struct result {
  std::uint16_t se;
  std::uint64_t sig;
  long long integer;
  int err;
};

constexpr int errno_sentinel = 12345;

enum class shape { real1, real2, long1, llong1, bool1, int1 };

struct export_fn {
  const char* name;
  shape kind;
  long double (*real1)(long double);
  long double (*real2)(long double, long double);
  long (*long1)(long double);
  long long (*llong1)(long double);
  bool (*bool1)(long double);
  int (*int1)(long double);
};

// The exports present in this build, in the order of their names.
int export_count();
const export_fn& export_at(int i);

// Arguments: every one-argument export gets all unary inputs; every
// two-argument export gets every ordered pair of the pair values.
int unary_input_count();
long double unary_input(int i);
int pair_value_count();
long double pair_value(int i);

// Number of calls (and results) for one export, and for all of them.
int calls_of(int export_index);
int calls_per_run();

// Index of the first result of an export within a full run.
int first_result_of(int export_index);

// Calls every export on all its arguments, starting with the export at
// `first` and wrapping around; results land at the same positions whatever
// the starting point.  `out` holds calls_per_run() results.
void run_all(int first, result* out);

// One call of an export with errno preset to errno_sentinel (y is ignored
// by the one-argument exports).
result call_export(const export_fn& f, long double x, long double y);

// Index of the first export whose name is `name`, or -1.
int find_export(const char* name);

// The exception flags among FE_INVALID, FE_DIVBYZERO and FE_OVERFLOW that
// a call of f on (x, y) may raise, given its result r in a state with
// rounding field `rounding` (0 to nearest, 3 toward zero) and the result
// dflt of the same call in the default state:
//  - EDOM, a domain error or a pole: FE_INVALID and FE_DIVBYZERO;
//  - ERANGE, an infinite result or the range substitute of a conversion to
//    an integer: FE_OVERFLOW and FE_DIVBYZERO, and FE_INVALID for the
//    conversions (lround, llround, round and trunc of inf and NaN);
//  - FE_OVERFLOW where the exact result exceeds the largest finite value,
//    which a directed mode or a reduced precision can round to a finite
//    value without a report: where the default state gives +-inf with
//    ERANGE from finite arguments;
//  - FE_OVERFLOW in tgamma rounding toward zero for -2^-16367 < x < 0, a
//    known fault: the shift z + 1 rounds below 1, and the Lanczos product
//    with 1/x overflows to -LDBL_MAX on the way to a finite result far from
//    Gamma(x).
// Nothing else, in particular nothing for a call that reports no error.
int allowed_exception_flags(const export_fn& f, unsigned rounding, long double x, long double y,
                            const result& r, const result& dflt);

// Quiet NaNs and the encodings the format gives a meaning: no signalling
// NaN, pseudo-NaN, pseudo-infinity, unnormal or pseudo-denormal.  The
// exception rule is made for these.
bool is_canonical(long double v);

// The exports whose results no caller state may change: the rounding and
// next-value functions, copysign, fmax, fmin and the classification functions.
bool exact_in_every_state(const char* name);

}  // namespace kepra_guarantee

#endif
