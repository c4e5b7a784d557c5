// SPDX-License-Identifier: MIT
// kepra_log1pl: ln(1 + x).
#include "c_policy.hpp"

// The arguments of magnitude 1 or more with the sign bit set (x <= -1 and
// the negative NaNs): the checks, and the platform for the rest.
extern "C" __attribute__((visibility("hidden"), used)) long double kepra_log1pl_checked(
    long double x) {
  return kepra::math::c_policies::log1p<long double>(x);
}

// Every argument above -1 goes straight to the platform's log1pl: it sets
// errno only for x <= -1 (EDOM below -1, ERANGE at the pole), and above -1
// its result neither overflows nor, being x itself for tiny x, underflows,
// so it needs no errno saved around it and is jumped to with x in place (a
// call of our own would store x again just before the callee loads it).
// Those are the arguments with the sign bit clear, and those with it set
// whose exponent field is below that of 1 (-1 < x <= -0,
// and encodings the processor rejects, which no comparison orders and the
// platform takes without a report).  The test reads the sign and exponent
// (bytes 8-9 of x, at 16(%rsp) on entry) straight from the caller's store.
// Written out, because from C the compilers load x to test it and store it
// again before the jump, and the platform's load of that store waits for
// it: 3-5 ns a call, measured.
extern "C" KEPRA_MATH_EXPORT __attribute__((naked)) long double kepra_log1pl(long double) {
  __asm__(
      "movzwl 16(%rsp), %eax\n\t"
      "cmpl $0xbfff, %eax\n\t"
      "jae kepra_log1pl_checked\n\t"
      "jmp log1pl@PLT");
}
