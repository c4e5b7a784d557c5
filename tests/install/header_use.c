/* SPDX-License-Identifier: MIT */
/* Every declaration of the installed header used from C: built at each C
   level from C99 on with strict warnings as errors.  The table of the
   exports' addresses fails to build if a declaration differs from the
   type the library's interface gives it. */
#include <kepra/math_c99l.h>

typedef long double (*unary)(long double);
typedef long double (*binary)(long double, long double);

const unary kepra_header_unary[] = {
    kepra_acoshl, kepra_asinhl, kepra_atanhl, kepra_cbrtl,  kepra_erfcl,  kepra_erfl,
    kepra_expm1l, kepra_lgammal, kepra_log1pl, kepra_roundl, kepra_tgammal, kepra_truncl,
};
const binary kepra_header_binary[] = {
    kepra_copysignl, kepra_fmaxl, kepra_fminl, kepra_hypotl, kepra_nextafterl, kepra_nexttowardl,
};
long (*const kepra_header_lround)(long double) = kepra_lroundl;
long long (*const kepra_header_llround)(long double) = kepra_llroundl;

#if KEPRA_MATH_C99L_VERSION_MAJOR < 1
#error "the version macros are not usable in #if"
#endif

/* A call with a float argument and a narrowing of the result, as a C
   caller may write them (-Wconversion asks for the cast). */
double kepra_header_call(float x) {
  return (double)kepra_erfl(x);
}
