# SPDX-License-Identifier: MIT
# kepra-eval from the outside: good calls with each way of writing an
# argument, and every kind of bad input (one line on stderr, exit status 2).
if(NOT TARGET kepra-eval)
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/eval/kepra_eval_case.cmake)

# --- good calls ---

# log(1 + x) has a pole at x = -1.
kepra_eval_case(kepra_eval.pole EXIT 0 ARGS log1p -1
  STDOUT "function: +long double kepra_log1pl\\(long double x\\)\n"
         "result: +-inf\n" "bits: +0xffff:8000000000000000\n"
         "class: +negative infinite\n" "errno: +ERANGE\n")
kepra_eval_case(kepra_eval.domain_error EXIT 0 ARGS acosh 0.5
  STDOUT "result: +-?nan\n" "class: +[a-z]+ NaN \\(quiet\\)\n" "errno: +EDOM\n")
# 0x3fff:8000000000000000 is 1; its successor is 1 + 2^-63, the last of the
# 63 fraction bits set.
kepra_eval_case(kepra_eval.raw_argument EXIT 0 ARGS nextafter 0x3fff:8000000000000000 2
  STDOUT "x: +1 = 0x1p\\+0 = 0x3fff:8000000000000000 \\(positive normal\\)\n"
         "y: +2 = 0x1p\\+1 = 0x4000:8000000000000000 \\(positive normal\\)\n"
         "result: +1.00000000000000000011\n" "hex: +0x1.0000000000000002p\\+0\n"
         "bits: +0x3fff:8000000000000001\n"
         "errno: +errno untouched\n")
# 0.1 = 1.6 * 2^-4; 1.6 in binary is 1.1001 1001 ..., rounded up in the last
# of 64 bits: significand 0xcccccccccccccccd, 0x1.999999999999999a in hex.
kepra_eval_case(kepra_eval.decimal_argument EXIT 0 ARGS copysign 0.1 -1
  STDOUT "x: +0.100000000000000000001 = 0x1.999999999999999ap-4 = 0x3ffb:cccccccccccccccd \\(positive normal\\)\n"
         "result: +-0.100000000000000000001\n" "hex: +-0x1.999999999999999ap-4\n"
         "bits: +0xbffb:cccccccccccccccd\n"
         "class: +negative normal\n")
# 0x1.8p-3 = 0.1875 = 1.5 * 2^-3, exponent word 16383 - 3 = 0x3ffc.
kepra_eval_case(kepra_eval.hex_float_argument EXIT 0 ARGS trunc 0x1.8p-3
  STDOUT "x: +0.1875 = 0x1.8p-3 = 0x3ffc:c000000000000000 \\(positive normal\\)\n"
         "result: +0\n" "hex: +0x0p\\+0\n" "bits: +0x0000:0000000000000000\n"
         "class: +positive zero\n")
kepra_eval_case(kepra_eval.negative_nan EXIT 0 ARGS signbit -nan
  STDOUT "x: [^\n]* = 0xffff:c000000000000000 \\(negative NaN \\(quiet\\)\\)\n"
         "result: +true\n" "errno: +errno untouched\n")
kepra_eval_case(kepra_eval.infinity EXIT 0 ARGS isinf -inf
  STDOUT "x: +-inf = [^\n]* = 0xffff:8000000000000000 " "result: +true\n")
# 2^-16445, the smallest subnormal.
kepra_eval_case(kepra_eval.smallest_subnormal EXIT 0 ARGS fpclassify 0x0000:0000000000000001
  STDOUT "x: +3.64519953188247460253e-4951 = 0x0.0000000000000002p-16382 = 0x0000:0000000000000001 \\(positive subnormal\\)\n"
         "result: +FP_SUBNORMAL \\([0-9]+\\)\n")
kepra_eval_case(kepra_eval.long_result EXIT 0 ARGS lround -2.5
  STDOUT "result: +-3 \\(long\\)\n" "errno: +errno untouched\n")
kepra_eval_case(kepra_eval.long_long_overflow EXIT 0 ARGS llround 1e30
  STDOUT "result: +9223372036854775807 \\(long long\\)\n" "errno: +ERANGE\n")
kepra_eval_case(kepra_eval.export_name EXIT 0 ARGS kepra_erfl inf
  STDOUT "function: +long double kepra_erfl\\(long double x\\)\n" "result: +1\n")
kepra_eval_case(kepra_eval.template_name EXIT 0 ARGS kepra::math::tr1::isnormal 0x0001:8000000000000000
  STDOUT "function: +bool kepra::math::tr1::isnormal<long double>\\(long double x\\)\n"
         "result: +true\n")
kepra_eval_case(kepra_eval.help EXIT 0 ARGS --help
  STDOUT "usage: kepra-eval FUNCTION ARG \\[ARG\\]")

# --list shows all 26 with their signatures.
set(listed)
foreach(c acosh asinh atanh cbrt erf erfc expm1 lgamma log1p round tgamma trunc)
  list(APPEND listed "(^|\n)${c} +long double kepra_${c}l\\(long double x\\)\n")
endforeach()
foreach(c copysign fmax fmin hypot nextafter nexttoward)
  list(APPEND listed "(^|\n)${c} +long double kepra_${c}l\\(long double x, long double y\\)\n")
endforeach()
list(APPEND listed "(^|\n)lround +long kepra_lroundl\\(long double x\\)\n"
                   "(^|\n)llround +long long kepra_llroundl\\(long double x\\)\n"
                   "(^|\n)fpclassify +int kepra::math::tr1::fpclassify<long double>\\(long double x\\)\n")
foreach(c signbit isfinite isinf isnan isnormal)
  list(APPEND listed "(^|\n)${c} +bool kepra::math::tr1::${c}<long double>\\(long double x\\)\n")
endforeach()
kepra_eval_case(kepra_eval.list EXIT 0 ARGS --list STDOUT ${listed})

# --- usage errors ---

kepra_eval_case(kepra_eval.no_arguments EXIT 2 STDERR "no function given")
kepra_eval_case(kepra_eval.unknown_option EXIT 2 ARGS --frobnicate STDERR "unknown option '--frobnicate'")
kepra_eval_case(kepra_eval.list_with_argument EXIT 2 ARGS --list erf
  STDERR "--list takes no further arguments")
kepra_eval_case(kepra_eval.unknown_function EXIT 2 ARGS frobnicate 1
  STDERR "unknown function 'frobnicate'")
kepra_eval_case(kepra_eval.prefix_only_name EXIT 2 ARGS kepra_erf 1 STDERR "unknown function 'kepra_erf'")
kepra_eval_case(kepra_eval.no_argument EXIT 2 ARGS erf STDERR "erf takes 1 argument, 0 given")
kepra_eval_case(kepra_eval.too_many_arguments EXIT 2 ARGS erf 1 2 STDERR "erf takes 1 argument, 2 given")
kepra_eval_case(kepra_eval.too_few_arguments EXIT 2 ARGS hypot 1 STDERR "hypot takes 2 arguments, 1 given")

# Unparsable numbers: case name, argument, what the message says.
set(bad_numbers
  empty "" "empty argument"
  leading_blank " 1" "not a number"
  trailing_blank "1 " "unexpected characters after the number"
  trailing_garbage "1.5x" "unexpected characters after the number"
  bad_hex_float "0x1.8q" "unexpected characters after the number"
  hex_prefix_only "0x" "unexpected characters after the number"
  word "one" "not a number"
  nan_payload "nan(1)" "not a number"
  overflow "1e5000" "out of range"
  underflow_to_zero "1e-5000" "out of range"
  raw_without_prefix "3fff:8000000000000000" "starts with 0x"
  raw_word_out_of_range "0x10000:8000000000000000" "sign-exponent word is out of range"
  raw_word_empty "0x:8000000000000000" "sign-exponent word has no hex digits"
  raw_significand_out_of_range "0x3fff:18000000000000000" "significand is out of range"
  raw_significand_empty "0x3fff:" "significand has no hex digits"
  raw_significand_not_hex "0x3fff:8g00000000000000" "significand is not a hex number"
  raw_two_colons "0x3fff:8000:0000" "significand is not a hex number")
while(bad_numbers)
  list(POP_FRONT bad_numbers case text message)
  string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" quoted "${text}")
  kepra_eval_case(kepra_eval.bad_number.${case} EXIT 2 ARGS erf "${text}"
    STDERR "argument 1 '${quoted}': [^\n]*${message}")
endwhile()
kepra_eval_case(kepra_eval.bad_second_argument EXIT 2 ARGS nextafter 1 x
  STDERR "argument 2 'x': not a number")
