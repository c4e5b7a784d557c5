// SPDX-License-Identifier: MIT
// kepra_log1pl: ln(1 + x).
#include "c_policy.hpp"

// Every argument with the sign bit set: the checks, and the platform for
// the rest (see log1p_passed).
extern "C" __attribute__((visibility("hidden"), used)) long double kepra_log1pl_signed(
    long double x) {
  return kepra::math::c_policies::log1p<long double>(x);
}

// With the sign bit clear the argument is above -1 or no number, and the
// platform's log1pl, which reports through errno only for x <= -1 (see
// log1p_passed), gives the result: it is jumped to with x in place.  The
// test reads the sign byte (byte 9 of x, at 8(%rsp) on entry) straight from
// the caller's store.  Written out, because from C the compilers load x to
// test it and store it again before the jump, and the platform's load of
// that store waits for it: 3-5 ns a call, measured.
extern "C" KEPRA_MATH_EXPORT __attribute__((naked)) long double kepra_log1pl(long double) {
  __asm__(
      "testb $0x80, 17(%rsp)\n\t"
      "jne kepra_log1pl_signed\n\t"
      "jmp log1pl@PLT");
}
