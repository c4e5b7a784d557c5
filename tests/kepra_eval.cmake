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

# Options stand anywhere; after -- every word is a function or an argument.
# A word that starts with - and a digit, a point, inf or nan is a number.
kepra_eval_case(kepra_eval.options.after_arguments EXIT 0 ARGS erf 0.5 --ref
  STDOUT "^function: +long double kepra_erfl" "\nref: +0.52049987781304653771 " "\nerror: ")
kepra_eval_case(kepra_eval.options.between_arguments EXIT 0 ARGS hypot 3 --verbose 4
  STDOUT "\ny: +4 = 0x1p\\+2 [^\n]*\ny read: +decimal, exact\n" "\nresult: +5\n")
kepra_eval_case(kepra_eval.options.batch_after_dash EXIT 0 ARGS - --ref INPUT "erf 0.5\n"
  STDOUT "^erf\t0x1p-1\t[^\t]+\t[^\t]+\t-\t0x1.0a7ef5c18edd22bep-1\t0\\.[0-9]+\n$")
kepra_eval_case(kepra_eval.options.end_of_options EXIT 2 ARGS -- erf --ref
  STDERR "^kepra-eval: argument 1 '--ref': not a number")
kepra_eval_case(kepra_eval.options.function_after_end EXIT 2 ARGS -- --help
  STDERR "^kepra-eval: unknown function '--help'")
kepra_eval_case(kepra_eval.options.option_before_end EXIT 0 ARGS --ref -- trunc -1.5
  STDOUT "\nresult: +-1\n" "\nref: +-1 ")
kepra_eval_case(kepra_eval.options.negative_after_end EXIT 0 ARGS erf -- -inf
  STDOUT "\nresult: +-1\n")
kepra_eval_case(kepra_eval.options.unknown_after_arguments EXIT 2 ARGS erf 1 -v
  STDERR "^kepra-eval: unknown option '-v'")
kepra_eval_case(kepra_eval.options.help_after_function EXIT 2 ARGS erf --help
  STDERR "--help takes no further arguments")
# Signed numbers that start with a letter are arguments, not options.
set(signed_words
  infinity "-Infinity" "0xffff:8000000000000000"
  nan "-NaN" "0xffff:c000000000000000"
  nan_payload "-nan(3)" "0xffff:c000000000000003")
while(signed_words)
  list(POP_FRONT signed_words case text bits)
  kepra_eval_case(kepra_eval.options.not_an_option.${case} EXIT 0 ARGS signbit "${text}"
    STDOUT "\nx: [^\n]* = ${bits} " "\nresult: +true\n")
endwhile()

# Unparsable numbers: case name, argument, what the message says.
set(bad_numbers
  empty "" "empty argument"
  leading_blank " 1" "not a number"
  trailing_blank "1 " "unexpected characters after the number"
  trailing_garbage "1.5x" "unexpected characters after the number"
  bad_hex_float "0x1.8q" "unexpected characters after the number"
  hex_prefix_only "0x" "unexpected characters after the number"
  word "one" "not a number"
  nan_unclosed "nan(1" "not a NaN of the form nan\\(PAYLOAD\\)"
  nan_signed_payload "nan(-1)" "not a NaN of the form"
  nan_blank_payload "nan( 1)" "not a NaN of the form"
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

# nan(PAYLOAD) as strtold reads it: the payload, an integer in C notation
# (decimal, 0x hex, 0 octal), fills the low 62 bits of the significand,
# under the integer and quiet bits; a payload that is not such an integer
# gives the default NaN.  Case name, argument, the encoding.
set(nan_payloads
  hex "nan(0x1234)" "0x7fff:c000000000001234"
  decimal "nan(1234)" "0x7fff:c0000000000004d2"
  octal "nan(012)" "0x7fff:c00000000000000a"
  upper_case "NAN(0X1F)" "0x7fff:c00000000000001f"
  negative "-nan(5)" "0xffff:c000000000000005"
  positive "+nan(5)" "0x7fff:c000000000000005"
  empty "nan()" "0x7fff:c000000000000000"
  word "nan(abc_1)" "0x7fff:c000000000000000"
  # Bits 62 and 63 of the payload fall on the quiet and integer bits.
  wider_than_62_bits "nan(0x4000000000000001)" "0x7fff:c000000000000001")
while(nan_payloads)
  list(POP_FRONT nan_payloads case text bits)
  kepra_eval_case(kepra_eval.nan_payload.${case} EXIT 0 ARGS --verbose isnan "${text}"
    STDOUT "\nx: +-?nan = -?nan = ${bits} \\([a-z]+ NaN \\(quiet\\)\\)\n"
           "\nx read: +a NaN and its payload, as strtold reads them\n" "\nresult: +true\n")
endwhile()

# --- names: the C names and the exported names are accepted too ---

kepra_eval_case(kepra_eval.c_name EXIT 0 ARGS tgammal 5
  STDOUT "function: +long double kepra_tgammal\\(long double x\\)\n" "result: +24\n")
kepra_eval_case(kepra_eval.c_name_two_arguments EXIT 0 ARGS nexttowardl 1 2
  STDOUT "function: +long double kepra_nexttowardl\\(long double x, long double y\\)\n")
# The C++ functions have no C name.
kepra_eval_case(kepra_eval.no_c_name_for_templates EXIT 2 ARGS isnanl 1
  STDERR "unknown function 'isnanl'")
# Every C export by its C name, and by its exported name: batch mode shows
# the short name of the function each word selected.
set(input)
set(expected)
foreach(c acosh asinh atanh cbrt erf erfc expm1 lgamma llround log1p lround round tgamma trunc)
  string(APPEND input "${c}l 1\nkepra_${c}l 1\n")
  list(APPEND expected "(^|\n)${c}\t0x1p\\+0\t[^\n]*\n${c}\t0x1p\\+0\t")
endforeach()
foreach(c copysign fmax fmin hypot nextafter nexttoward)
  string(APPEND input "${c}l 1 2\nkepra_${c}l 1 2\n")
  list(APPEND expected "(^|\n)${c}\t0x1p\\+0\t0x1p\\+1\t[^\n]*\n${c}\t0x1p\\+0\t0x1p\\+1\t")
endforeach()
kepra_eval_case(kepra_eval.c_names_of_all EXIT 0 ARGS - INPUT "${input}"
  STDOUT ${expected} STDOUT_LINES 40)

# --- --version: the version of the library it was built with ---

string(REPLACE "." "\\." version_regex "${PROJECT_VERSION}")
kepra_eval_case(kepra_eval.version EXIT 0 ARGS --version
  STDOUT "^kepra-eval \\(libkepra_math_c99l\\) ${version_regex}\n$")
kepra_eval_case(kepra_eval.version_with_argument EXIT 2 ARGS --version erf
  STDERR "--version takes no further arguments")

# --- exactness: a hex float must be a long double, a decimal is rounded ---

# Hex floats that are not long doubles: case name, argument, why.
set(inexact_hex
  bits_65 "0x1.00000000000000008p0" "more than 64 significant bits"
  bits_68 "-0x1.fffffffffffffffffp+0" "more than 64 significant bits"
  bits_65_leading_8 "0x8.0000000000000008p-3" "more than 64 significant bits"
  between_subnormals "0x1.8p-16445" "bits below the smallest subnormal"
  half_the_smallest "0x1p-16446" "bits below the smallest subnormal"
  subnormal_tail "0x0.00000000000000001p-16382" "bits below the smallest subnormal"
  two_to_16384 "0x1p16384" "beyond the largest finite value"
  leading_16 "0x10p16380" "beyond the largest finite value"
  huge_exponent "0x1p99999999999999999999" "beyond the largest finite value")
while(inexact_hex)
  list(POP_FRONT inexact_hex case text why)
  string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" quoted "${text}")
  kepra_eval_case(kepra_eval.inexact_hex.${case} EXIT 2 ARGS erf "${text}"
    STDERR "argument 1 '${quoted}': not exactly representable in long double: ${why}")
endwhile()
# Hex floats at the edges that are long doubles: case name, argument, the
# value as kepra-eval shows it (decimal, hex float, bits).
set(exact_hex
  largest_finite "0x1.fffffffffffffffep16383"
    "1.18973149535723176502e\\+4932 = 0x1.fffffffffffffffep\\+16383 = 0x7ffe:ffffffffffffffff"
  bits_64 "0x1.0000000000000002p0"
    "1.00000000000000000011 = 0x1.0000000000000002p\\+0 = 0x3fff:8000000000000001"
  bits_64_leading_8 "0x8.000000000000001p-3"
    "1.00000000000000000011 = 0x1.0000000000000002p\\+0 = 0x3fff:8000000000000001"
  smallest_subnormal "0x1p-16445"
    "3.64519953188247460253e-4951 = 0x0.0000000000000002p-16382 = 0x0000:0000000000000001"
  subnormal_two_bits "0x1.8p-16444"
    "1.09355985956474238076e-4950 = 0x0.0000000000000006p-16382 = 0x0000:0000000000000003"
  leading_zeros "0x0000.8p1" "1 = 0x1p\\+0 = 0x3fff:8000000000000000")
while(exact_hex)
  list(POP_FRONT exact_hex case text shown)
  kepra_eval_case(kepra_eval.exact_hex.${case} EXIT 0 ARGS --verbose copysign "${text}" 1
    STDOUT "\nx: +${shown} " "\nx read: +hex float, exact\n")
endwhile()
# Decimals: case name, argument, whether the nearest long double is it.
# 10^27 = 2^27 * 5^27 with 5^27 < 2^64, 10^28 needs 5^28 > 2^64.
include(${CMAKE_CURRENT_LIST_DIR}/eval/smallest_subnormal.cmake)
string(REGEX REPLACE "5e-4951$" "6e-4951" near_smallest "${KEPRA_EVAL_SMALLEST_SUBNORMAL_DECIMAL}")
set(decimals
  half "0.5" "exact"
  tenth "0.1" "not exact"
  e27 "1e27" "exact"
  e28 "1e28" "not exact"
  two_63_less_1 "9223372036854775807" "exact"
  two_64_plus_1 "18446744073709551617" "not exact"
  two_to_minus_12 "0.000244140625" "exact"
  rounded_subnormal "1e-4950" "not exact"
  smallest_subnormal_exactly "${KEPRA_EVAL_SMALLEST_SUBNORMAL_DECIMAL}" "exact"
  next_to_smallest_subnormal "${near_smallest}" "not exact"
  printed_smallest_subnormal "3.64519953188247460253e-4951" "not exact")
while(decimals)
  list(POP_FRONT decimals case text exactness)
  kepra_eval_case(kepra_eval.decimal_exactness.${case} EXIT 0 ARGS --verbose trunc "${text}"
    STDOUT "\nx read: +decimal, ${exactness}[:\n]")
endwhile()
kepra_eval_case(kepra_eval.verbose_raw EXIT 0 ARGS --verbose nextafter 0x3fff:8000000000000000 inf
  STDOUT "\nx read: +raw encoding, exact\ny: [^\n]*\ny read: +a special value by name, exact\n")

# --- output: write errors and escaped arguments ---

# Every way of writing to a full disk: case name, arguments (separated by
# commas), input.
set(full_disk
  single "erf,1" ""
  list "--list" ""
  help "--help" ""
  version "--version" ""
  batch "-" "erf 1\n"
  arguments_from_stdin "erf,-" "1\n")
while(full_disk)
  list(POP_FRONT full_disk case arguments input)
  string(REPLACE "," ";" arguments "${arguments}")
  kepra_eval_case(kepra_eval.write_error.${case} EXIT 1 ARGS ${arguments} INPUT "${input}"
    STDOUT_TO /dev/full STDERR "^kepra-eval: write error on standard output: ")
endwhile()

# Control characters in an argument are shown escaped, on one line.
string(ASCII 1 soh)
string(ASCII 27 esc)
set(escaped
  newline "1\n2" "1\\\\n2"
  tab "\t1" "\\\\t1"
  carriage_return "1\r" "1\\\\r"
  soh "1${soh}" "1\\\\x01"
  escape "${esc}1" "\\\\x1b1"
  backslash "1\\2" "1\\\\\\\\2")
while(escaped)
  list(POP_FRONT escaped case text shown)
  kepra_eval_case(kepra_eval.escaped.${case} EXIT 2 ARGS erf "${text}"
    STDERR "^kepra-eval: argument 1 '${shown}': [^\n]+\n$")
endwhile()
kepra_eval_case(kepra_eval.escaped.function_name EXIT 2 ARGS "er\nf" 1
  STDERR "^kepra-eval: unknown function 'er\\\\nf' ")
kepra_eval_case(kepra_eval.escaped.option EXIT 2 ARGS "--x\ny"
  STDERR "^kepra-eval: unknown option '--x\\\\ny' ")

# A message shows at most 40 bytes of a word, then "...", and never cuts an
# escape or a UTF-8 character in two.  Case name, the word as an argument of
# erf, what the message shows of it (a regex).
string(REPEAT "x" 40 x_40)
string(REPEAT "1" 40 ones_40)
string(REPEAT "1" 100000 ones_100000)
string(REPEAT "a" 15 a_15)
string(REPEAT "\t" 13 tabs_13)
string(REPEAT "\\\\t" 12 escaped_tabs_12)
string(ASCII 195 169 e_acute)  # U+00E9 in UTF-8, two bytes
string(REPEAT "${e_acute}" 20 e_acute_20)
string(REPEAT "${e_acute}" 19 e_acute_19)
set(long_words
  exactly_40 "${x_40}" "${x_40}"
  41 "${x_40}x" "${x_40}\\.\\.\\."
  100_kB "${ones_100000}x" "${ones_40}\\.\\.\\."
  escapes "${a_15}${tabs_13}" "${a_15}${escaped_tabs_12}\\.\\.\\."
  utf8 "a${e_acute_20}" "a${e_acute_19}\\.\\.\\.")
while(long_words)
  list(POP_FRONT long_words case text cut)
  kepra_eval_case(kepra_eval.long_word.argument_${case} EXIT 2 ARGS erf "${text}"
    STDERR "^kepra-eval: argument 1 '${cut}': [^\n]+\n$")
endwhile()
string(REPEAT "f" 100000 f_100000)
string(REPEAT "f" 40 f_40)
kepra_eval_case(kepra_eval.long_word.function EXIT 2 ARGS "${f_100000}" 1
  STDERR "^kepra-eval: unknown function '${f_40}\\.\\.\\.' ")
string(REPEAT "f" 38 f_38)
kepra_eval_case(kepra_eval.long_word.option EXIT 2 ARGS "--${f_100000}"
  STDERR "^kepra-eval: unknown option '--${f_38}\\.\\.\\.' ")
kepra_eval_case(kepra_eval.long_word.batch EXIT 2 ARGS - INPUT "erf 1\nerf ${ones_100000}x\n"
  STDOUT_LINES 2
  STDERR "^kepra-eval: line 2: argument 1 '${ones_40}\\.\\.\\.': [^\n]+\n$")

# --- batch mode ---

# One line out per line in, tab-separated; the results are reasoned as in
# the single-call cases above.
string(CONCAT input
  "copysign 0.1 -1\n"
  "lround -2.5\n"
  "llround 1e30\n"
  "llround -0x1p63\n"
  "isinf -inf\n"
  "fpclassify 0x0000:0000000000000001\n"
  "log1p -1\n"
  "acosh 0.5\n"
  "nextafter 1 2\n"
  " \terf\t inf  \n"
  "erf 0x1p-1\r\n"
  "signbit -nan")
kepra_eval_case(kepra_eval.batch.results EXIT 0 ARGS - INPUT "${input}" STDOUT_LINES 12
  STDOUT "^copysign\t0x1.999999999999999ap-4\t-0x1p\\+0\t-0x1.999999999999999ap-4\t-0.100000000000000000001\t-\n"
         "\nlround\t-0x1.4p\\+1\t-3\t-0x3\t-\n"
         "\nllround\t0x1.93e5939a08ce9dbep\\+99\t9223372036854775807\t0x7fffffffffffffff\tERANGE\n"
         "\nllround\t-0x1p\\+63\t-9223372036854775808\t-0x8000000000000000\t-\n"
         "\nisinf\t-inf\ttrue\t-\n"
         "\nfpclassify\t0x0.0000000000000002p-16382\tFP_SUBNORMAL\t-\n"
         "\nlog1p\t-0x1p\\+0\t-inf\t-inf\tERANGE\n"
         "\nacosh\t0x1p-1\t-?nan\t-?nan\tEDOM\n"
         "\nnextafter\t0x1p\\+0\t0x1p\\+1\t0x1.0000000000000002p\\+0\t1.00000000000000000011\t-\n"
         "\nerf\tinf\t0x1p\\+0\t1\t-\nerf\t0x1p-1\t"
         "\nsignbit\t-nan\ttrue\t-\n$")
# Bad lines: "error" after their words, a message with the line number,
# and the run goes on.
string(CONCAT input
  "erf 1\n"
  "frobnicate 1\n"
  "erf 1 2\n"
  "erf one\n"
  "hypot 1 2 3 4\n"
  "erf 0x1.8p-16445\n"
  "erf 1${soh}\n"
  "erf\n"
  "erf 2\n")
kepra_eval_case(kepra_eval.batch.bad_lines EXIT 2 ARGS - INPUT "${input}" STDOUT_LINES 9
  STDOUT "^erf\t0x1p\\+0\t[^\n]+\nfrobnicate\t1\terror\nerf\t1\t2\terror\nerf\tone\terror\n"
         "\nhypot\t1\t2\t3\t4\terror\nerf\t0x1.8p-16445\terror\nerf\t1\\\\x01\terror\n"
         "\nerf\terror\nerf\t0x1p\\+1\t[^\n]+\n$"
  STDERR "^kepra-eval: line 2: unknown function 'frobnicate'[^\n]*\n"
         "kepra-eval: line 3: erf takes 1 argument, 2 given\n"
         "kepra-eval: line 4: argument 1 'one': not a number[^\n]*\n"
         "kepra-eval: line 5: hypot takes 2 arguments, 4 given\n"
         "kepra-eval: line 6: argument 1 '0x1.8p-16445': not exactly representable[^\n]*\n"
         "kepra-eval: line 7: argument 1 '1\\\\x01': [^\n]*\n"
         "kepra-eval: line 8: erf takes 1 argument, 0 given\n$")
# Blank lines, lines of blanks and comments (from a word that starts with #
# to the line end) give no output line; the messages count every line.
string(CONCAT input
  "# erf at a few points\n"
  "\n"
  "   \t \n"
  "\r\n"
  "  erf\t0.5   # the half\n"
  "\t# indented\n"
  "frobnicate 1\n"
  "erf #\n"
  "erf 1#2\n"
  "#erf 3\n"
  "erf 1 \n")
kepra_eval_case(kepra_eval.batch.comments_and_blank_lines EXIT 2 ARGS - INPUT "${input}"
  STDOUT_LINES 5
  STDOUT "^erf\t0x1p-1\t0x1.0a7ef5c18edd22bcp-1\t[^\n]+\nfrobnicate\t1\terror\nerf\terror\n"
         "erf\t1#2\terror\nerf\t0x1p\\+0\t[^\n]+\n$"
  STDERR "^kepra-eval: line 7: unknown function 'frobnicate'[^\n]*\n"
         "kepra-eval: line 8: erf takes 1 argument, 0 given\n"
         "kepra-eval: line 9: argument 1 '1#2': unexpected characters after the number\n$")
kepra_eval_case(kepra_eval.batch.only_comments EXIT 0 ARGS - INPUT "# nothing\n\n  # to do\n"
  STDOUT_LINES 0)
kepra_eval_case(kepra_eval.batch.empty_input EXIT 0 ARGS --batch INPUT "" STDOUT_LINES 0)

# --- FUNCTION -: the arguments of each call from a line of stdin ---

# The lines as in batch mode, with the function given once: the output is
# that of batch mode for the same calls.
string(CONCAT input
  "0.5\n"
  "  1 \t\n"
  "\n"
  "# a comment\n"
  "0x1p-1 # the same half\n"
  "-inf\n")
kepra_eval_case(kepra_eval.arguments_from_stdin.one_argument EXIT 0 ARGS erf - INPUT "${input}"
  STDOUT_LINES 4
  STDOUT "^erf\t0x1p-1\t0x1.0a7ef5c18edd22bcp-1\t0.520499877813046537656\t-\n"
         "erf\t0x1p\\+0\t0x1.af767a741088ac6cp-1\t0.842700792949714869314\t-\n"
         "erf\t0x1p-1\t0x1.0a7ef5c18edd22bcp-1\t0.520499877813046537656\t-\n"
         "erf\t-inf\t-0x1p\\+0\t-1\t-\n$")
# hypot(3, 4) = 5 = 0x1.4p+2, hypot(5, 12) = 13 = 0x1.ap+3.
kepra_eval_case(kepra_eval.arguments_from_stdin.two_arguments EXIT 0 ARGS hypot -
  INPUT "3 4\n\t5e0\t 12 \r\n"
  STDOUT "^hypot\t0x1.8p\\+1\t0x1p\\+2\t0x1.4p\\+2\t5\t-\n"
         "hypot\t0x1.4p\\+2\t0x1.8p\\+3\t0x1.ap\\+3\t13\t-\n$")
kepra_eval_case(kepra_eval.arguments_from_stdin.by_c_name EXIT 0 ARGS kepra_lroundl - INPUT "-2.5\n"
  STDOUT "^lround\t-0x1.4p\\+1\t-3\t-0x3\t-\n$")
# A bad line names the function before its words; the run goes on.
string(CONCAT input
  "3 4\n"
  "\n"
  "5\n"
  "# skipped\n"
  "1 2 3\n"
  "x 1\n"
  "erf 1\n"
  "6 8\n")
kepra_eval_case(kepra_eval.arguments_from_stdin.bad_lines EXIT 2 ARGS hypot - INPUT "${input}"
  STDOUT_LINES 6
  STDOUT "^hypot\t0x1.8p\\+1\t0x1p\\+2\t[^\n]+\nhypot\t5\terror\nhypot\t1\t2\t3\terror\n"
         "hypot\tx\t1\terror\nhypot\terf\t1\terror\nhypot\t0x1.8p\\+2\t0x1p\\+3\t0x1.4p\\+3\t10\t-\n$"
  STDERR "^kepra-eval: line 3: hypot takes 2 arguments, 1 given\n"
         "kepra-eval: line 5: hypot takes 2 arguments, 3 given\n"
         "kepra-eval: line 6: argument 1 'x': not a number[^\n]*\n"
         "kepra-eval: line 7: argument 1 'erf': not a number[^\n]*\n$")
kepra_eval_case(kepra_eval.arguments_from_stdin.ref EXIT 0 ARGS erf - --ref INPUT "0.5\n"
  STDOUT "^erf\t0x1p-1\t[^\t]+\t[^\t]+\t-\t0x1.0a7ef5c18edd22bep-1\t0\\.[0-9]+\n$")
kepra_eval_case(kepra_eval.arguments_from_stdin.empty_input EXIT 0 ARGS erf - INPUT ""
  STDOUT_LINES 0)
kepra_eval_case(kepra_eval.arguments_from_stdin.unknown_function EXIT 2 ARGS frobnicate -
  INPUT "1\n" STDOUT_LINES 0 STDERR "^kepra-eval: unknown function 'frobnicate'[^\n]*\n$")
kepra_eval_case(kepra_eval.arguments_from_stdin.dash_beside_an_argument EXIT 2 ARGS hypot 1 -
  INPUT "2\n" STDOUT_LINES 0
  STDERR "^kepra-eval: '-' reads all the arguments from stdin and stands alone after hypot\n$")
kepra_eval_case(kepra_eval.arguments_from_stdin.verbose EXIT 2 ARGS --verbose erf - INPUT "1\n"
  STDOUT_LINES 0 STDERR "--verbose applies to a single call")
kepra_eval_case(kepra_eval.batch.with_function EXIT 2 ARGS - erf
  STDERR "takes no FUNCTION")
kepra_eval_case(kepra_eval.batch.verbose EXIT 2 ARGS --verbose -
  STDERR "--verbose applies to a single call")
# Many lines: as many out as in, bad ones included.
set(input)
foreach(i RANGE 1 2000)
  if(i MATCHES "7$")
    string(APPEND input "erf ${i}x\n")
  else()
    string(APPEND input "trunc ${i}.5\n")
  endif()
endforeach()
kepra_eval_case(kepra_eval.batch.many_lines EXIT 2 ARGS - INPUT "${input}" STDOUT_LINES 2000
  STDOUT "\ntrunc\t0x1.f44p\\+9\t0x1.f4p\\+9\t1000\t-\ntrunc\t"
         "\nerf\t1997x\terror\ntrunc\t0x1.f3ap\\+10\t0x1.f38p\\+10\t1998\t-\n"
  STDERR "\nkepra-eval: line 1997: argument 1 '1997x'")

# Batch lines and single calls agree, with and without --ref.
set(consistency_input ${CMAKE_CURRENT_BINARY_DIR}/kepra-eval-cases/consistency.input)
file(WRITE ${consistency_input}
  "erf 0.5\nerfc 27\ntgamma -1755.5\nlgamma -2.5\nacosh 0.5\nexpm1 11356\nhypot 3 4\n"
  "cbrt 0x0000:0000000000000001\nround -0.3\ntrunc inf\nlround -2.5\nllround nan\n"
  "nextafter 0 1\nnexttoward 1 nan\ncopysign 0x7fff:c000000000000001 -1\nfmax -0 0\n"
  "fmin nan 2\nsignbit -0\nfpclassify 1e-4940\nisnormal 0x1p-16382\nisnan nan\n")
foreach(ref OFF ON)
  add_test(NAME kepra_eval.batch.matches_single.ref_${ref}
    COMMAND ${CMAKE_COMMAND} -DEVAL=$<TARGET_FILE:kepra-eval> -DINPUT=${consistency_input}
            -DREF=${ref} -P ${CMAKE_CURRENT_LIST_DIR}/eval/batch_matches_single.cmake)
endforeach()

# --- --ref: the 256-bit MPFR value rounded to long double, and the error ---

# erf(0.5) = 0.52049987781304653768..., 0x853f7ae0c76e915f * 2^-64 when
# rounded to 64 bits (0.520499877813046537710 in 21 digits); tgamma(-1755.5) = 2.15843089432763861951...e-4935,
# 0x15096362820c98 units of 2^-16445 when rounded.
kepra_eval_case(kepra_eval.ref.erf EXIT 0 ARGS --ref erf 0.5
  STDOUT "\nref: +0.52049987781304653771 = 0x1.0a7ef5c18edd22bep-1 \\(MPFR, 256 bits, rounded to long double\\)\n"
         "\nerror: +0\\.[0-9]+ ulp\n$")
kepra_eval_case(kepra_eval.ref.subnormal EXIT 0 ARGS --ref tgamma -1755.5
  STDOUT "\nref: +2.1584308943276386195e-4935 = 0x0.002a12c6c504193p-16382 "
         "\nerror: +5.92e\\+15 ulp\n$")
# Exact functions have no error; the reference of a NaN result is a NaN.
kepra_eval_case(kepra_eval.ref.exact EXIT 0 ARGS --ref trunc -2.5
  STDOUT "\nref: +-2 = -0x1p\\+1 " "\nerror: +0 ulp\n$")
kepra_eval_case(kepra_eval.ref.nan EXIT 0 ARGS --ref acosh 0.5
  STDOUT "\nref: +-?nan = -?nan " "\nerror: +0 ulp\n$")
kepra_eval_case(kepra_eval.ref.none EXIT 0 ARGS --ref lround 2.5
  STDOUT "\nref: +none: lround has no MPFR counterpart")
kepra_eval_case(kepra_eval.ref.batch EXIT 0 ARGS --ref - INPUT "erf 0.5\nnextafter 1 2\n"
  STDOUT "^erf\t0x1p-1\t[^\t]+\t[^\t]+\t-\t0x1.0a7ef5c18edd22bep-1\t0\\.[0-9]+\n"
         "\nnextafter\t0x1p\\+0\t0x1p\\+1\t[^\t]+\t[^\t]+\t-\t-\t-\n$")
# Built without MPFR, --ref says so.
add_executable(kepra-eval-without-mpfr ${PROJECT_SOURCE_DIR}/tools/kepra_eval.cpp)
target_link_libraries(kepra-eval-without-mpfr PRIVATE kepra_math_c99l)
target_compile_options(kepra-eval-without-mpfr PRIVATE ${KEPRA_MATH_WARNINGS} ${KEPRA_MATH_FP_FLAGS})
target_compile_definitions(kepra-eval-without-mpfr PRIVATE KEPRA_EVAL_VERSION="${PROJECT_VERSION}")
foreach(arguments "--ref;erf;1" "--ref;-")
  string(REPLACE ";" "_" case "${arguments}")
  kepra_eval_case(kepra_eval.ref.not_built_in${case} EVAL $<TARGET_FILE:kepra-eval-without-mpfr>
    EXIT 2 ARGS ${arguments} INPUT "erf 1\n"
    STDERR "^kepra-eval: --ref is not available: kepra-eval was built without MPFR\n$")
endforeach()
