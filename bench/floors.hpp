// SPDX-License-Identifier: MIT
// The floor of each export that calls the platform: a plain function that
// makes the platform calls the export makes, on the arguments it gives
// them, and nothing else.  The arguments are formed with the export's own
// arithmetic where that is cheap (reductions, splits, the shifted gamma
// argument); where forming one would cost what the export itself costs (the
// Lanczos sums), an argument of the same size stands in.  No errno handling,
// no reports, no result check.  Arguments are passed the ordinary way, as a
// plain caller passes them: a computed one is stored just before the call
// and loaded at once by the callee, a store-to-load stall that an export
// which stages its arguments early (erf, erfc) avoids, so such an export can
// come in below its floor.
#ifndef KEPRA_MATH_BENCH_FLOORS_HPP
#define KEPRA_MATH_BENCH_FLOORS_HPP

namespace kepra_bench {

long double floor_log1p(long double x);
long double floor_expm1(long double x);
long double floor_erf(long double x);
long double floor_erfc(long double x);
long double floor_tgamma(long double x);
long double floor_lgamma(long double x);
long double floor_acosh(long double x);
long double floor_asinh(long double x);
long double floor_atanh(long double x);

}  // namespace kepra_bench

#endif
