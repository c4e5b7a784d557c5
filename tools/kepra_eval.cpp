// SPDX-License-Identifier: MIT
// kepra-eval: evaluates one export of libkepra_math_c99l at arguments given
// exactly, and shows the result bit for bit together with its errno effect.
//
//   kepra-eval FUNCTION ARG [ARG]
//   kepra-eval --list | --help
//
// An argument is a decimal or hexadecimal floating literal (read with
// strtold: correctly rounded, exact when the value is representable), inf,
// -inf, nan, -nan, or a raw 80-bit encoding SE:SIGNIFICAND in hex, e.g.
// 0x3fff:8000000000000000 for 1.  Usage errors print one line on stderr and
// exit with status 2.
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kepra/math_c99l.h"

namespace {

constexpr int usage_error = 2;
const char* const program = "kepra-eval";

// ---------------------------------------------------------------------------
// The functions

enum class result_kind { real, long_int, long_long_int, boolean, fp_class };

struct outcome {
  result_kind kind;
  long double real;
  long long integer;  // the value of every non-real kind
};

outcome real_result(long double v) { return {result_kind::real, v, 0}; }
outcome long_result(long v) { return {result_kind::long_int, 0, v}; }
outcome long_long_result(long long v) { return {result_kind::long_long_int, 0, v}; }
outcome bool_result(bool v) { return {result_kind::boolean, 0, v ? 1 : 0}; }
outcome class_result(int v) { return {result_kind::fp_class, 0, v}; }

struct function_entry {
  const char* name;         // as typed: the export without kepra_ and l
  const char* export_name;  // also accepted
  const char* signature;
  int arity;
  outcome (*call)(const long double* a);
};

const function_entry functions[] = {
    {"acosh", "kepra_acoshl", "long double kepra_acoshl(long double x)", 1,
     [](const long double* a) { return real_result(kepra_acoshl(a[0])); }},
    {"asinh", "kepra_asinhl", "long double kepra_asinhl(long double x)", 1,
     [](const long double* a) { return real_result(kepra_asinhl(a[0])); }},
    {"atanh", "kepra_atanhl", "long double kepra_atanhl(long double x)", 1,
     [](const long double* a) { return real_result(kepra_atanhl(a[0])); }},
    {"cbrt", "kepra_cbrtl", "long double kepra_cbrtl(long double x)", 1,
     [](const long double* a) { return real_result(kepra_cbrtl(a[0])); }},
    {"copysign", "kepra_copysignl", "long double kepra_copysignl(long double x, long double y)", 2,
     [](const long double* a) { return real_result(kepra_copysignl(a[0], a[1])); }},
    {"erf", "kepra_erfl", "long double kepra_erfl(long double x)", 1,
     [](const long double* a) { return real_result(kepra_erfl(a[0])); }},
    {"erfc", "kepra_erfcl", "long double kepra_erfcl(long double x)", 1,
     [](const long double* a) { return real_result(kepra_erfcl(a[0])); }},
    {"expm1", "kepra_expm1l", "long double kepra_expm1l(long double x)", 1,
     [](const long double* a) { return real_result(kepra_expm1l(a[0])); }},
    {"fmax", "kepra_fmaxl", "long double kepra_fmaxl(long double x, long double y)", 2,
     [](const long double* a) { return real_result(kepra_fmaxl(a[0], a[1])); }},
    {"fmin", "kepra_fminl", "long double kepra_fminl(long double x, long double y)", 2,
     [](const long double* a) { return real_result(kepra_fminl(a[0], a[1])); }},
    {"hypot", "kepra_hypotl", "long double kepra_hypotl(long double x, long double y)", 2,
     [](const long double* a) { return real_result(kepra_hypotl(a[0], a[1])); }},
    {"lgamma", "kepra_lgammal", "long double kepra_lgammal(long double x)", 1,
     [](const long double* a) { return real_result(kepra_lgammal(a[0])); }},
    {"llround", "kepra_llroundl", "long long kepra_llroundl(long double x)", 1,
     [](const long double* a) { return long_long_result(kepra_llroundl(a[0])); }},
    {"log1p", "kepra_log1pl", "long double kepra_log1pl(long double x)", 1,
     [](const long double* a) { return real_result(kepra_log1pl(a[0])); }},
    {"lround", "kepra_lroundl", "long kepra_lroundl(long double x)", 1,
     [](const long double* a) { return long_result(kepra_lroundl(a[0])); }},
    {"nextafter", "kepra_nextafterl",
     "long double kepra_nextafterl(long double x, long double y)", 2,
     [](const long double* a) { return real_result(kepra_nextafterl(a[0], a[1])); }},
    {"nexttoward", "kepra_nexttowardl",
     "long double kepra_nexttowardl(long double x, long double y)", 2,
     [](const long double* a) { return real_result(kepra_nexttowardl(a[0], a[1])); }},
    {"round", "kepra_roundl", "long double kepra_roundl(long double x)", 1,
     [](const long double* a) { return real_result(kepra_roundl(a[0])); }},
    {"tgamma", "kepra_tgammal", "long double kepra_tgammal(long double x)", 1,
     [](const long double* a) { return real_result(kepra_tgammal(a[0])); }},
    {"trunc", "kepra_truncl", "long double kepra_truncl(long double x)", 1,
     [](const long double* a) { return real_result(kepra_truncl(a[0])); }},
    {"signbit", "kepra::math::tr1::signbit",
     "bool kepra::math::tr1::signbit<long double>(long double x)", 1,
     [](const long double* a) { return bool_result(kepra::math::tr1::signbit(a[0])); }},
    {"fpclassify", "kepra::math::tr1::fpclassify",
     "int kepra::math::tr1::fpclassify<long double>(long double x)", 1,
     [](const long double* a) { return class_result(kepra::math::tr1::fpclassify(a[0])); }},
    {"isfinite", "kepra::math::tr1::isfinite",
     "bool kepra::math::tr1::isfinite<long double>(long double x)", 1,
     [](const long double* a) { return bool_result(kepra::math::tr1::isfinite(a[0])); }},
    {"isinf", "kepra::math::tr1::isinf", "bool kepra::math::tr1::isinf<long double>(long double x)",
     1, [](const long double* a) { return bool_result(kepra::math::tr1::isinf(a[0])); }},
    {"isnan", "kepra::math::tr1::isnan", "bool kepra::math::tr1::isnan<long double>(long double x)",
     1, [](const long double* a) { return bool_result(kepra::math::tr1::isnan(a[0])); }},
    {"isnormal", "kepra::math::tr1::isnormal",
     "bool kepra::math::tr1::isnormal<long double>(long double x)", 1,
     [](const long double* a) { return bool_result(kepra::math::tr1::isnormal(a[0])); }},
};

const function_entry* find_function(const char* name) {
  for (const function_entry& f : functions) {
    if (std::strcmp(name, f.name) == 0 || std::strcmp(name, f.export_name) == 0) return &f;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// The 80-bit format: sign and exponent word, then the 64-bit significand
// with its explicit integer bit.  The padding bytes are never read.

struct encoding {
  std::uint16_t se;
  std::uint64_t sig;
};

long double from_encoding(encoding e) {
  long double x = 0;
  std::memcpy(&x, &e.sig, sizeof e.sig);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + sizeof e.sig, &e.se, sizeof e.se);
  return x;
}

encoding to_encoding(long double x) {
  encoding e;
  std::memcpy(&e.sig, &x, sizeof e.sig);
  std::memcpy(&e.se, reinterpret_cast<const unsigned char*>(&x) + sizeof e.sig, sizeof e.se);
  return e;
}

// The class as the encoding states it, including the encodings the x87
// rejects as invalid operands (an exponent other than 0 without the integer
// bit).
const char* class_name(long double x) {
  const encoding e = to_encoding(x);
  const bool negative = (e.se & 0x8000) != 0;
  const unsigned exponent = e.se & 0x7fff;
  const bool integer_bit = (e.sig >> 63) != 0;
  const std::uint64_t fraction = e.sig & 0x7fffffffffffffffULL;
  if (exponent == 0) {
    if (e.sig == 0) return negative ? "negative zero" : "positive zero";
    if (integer_bit) return negative ? "negative pseudo-denormal" : "positive pseudo-denormal";
    return negative ? "negative subnormal" : "positive subnormal";
  }
  if (!integer_bit) {
    if (exponent == 0x7fff)
      return fraction == 0 ? "invalid (pseudo-infinity)" : "invalid (pseudo-NaN)";
    return "invalid (unnormal)";
  }
  if (exponent == 0x7fff) {
    if (fraction == 0) return negative ? "negative infinite" : "positive infinite";
    const bool quiet = (fraction >> 62) != 0;
    if (negative) return quiet ? "negative NaN (quiet)" : "negative NaN (signaling)";
    return quiet ? "positive NaN (quiet)" : "positive NaN (signaling)";
  }
  return negative ? "negative normal" : "positive normal";
}

// The hex float form of an encoding, with the integer bit as the leading
// digit (0x1.8p-3, 0x0.0000000000000002p-16382), so that what is printed
// reads back exactly as an argument.  Encodings the x87 rejects have no value
// to print.
const char* hex_text(long double x, char (&buffer)[48]) {
  const encoding e = to_encoding(x);
  const bool negative = (e.se & 0x8000) != 0;
  const int exponent = e.se & 0x7fff;
  const unsigned integer_bit = static_cast<unsigned>(e.sig >> 63);
  const std::uint64_t fraction = e.sig << 1;  // the 63 bits after the point, left-aligned
  const char* sign = negative ? "-" : "";
  if (exponent == 0x7fff && integer_bit) {
    std::snprintf(buffer, sizeof buffer, "%s%s", sign, fraction == 0 ? "inf" : "nan");
  } else if (exponent != 0 && !integer_bit) {
    std::snprintf(buffer, sizeof buffer, "(no value)");
  } else if (e.sig == 0) {
    std::snprintf(buffer, sizeof buffer, "%s0x0p+0", sign);
  } else {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(fraction));
    int n = 16;
    while (n > 0 && digits[n - 1] == '0') --n;
    digits[n] = '\0';
    const int power = exponent == 0 ? -16382 : exponent - 16383;
    std::snprintf(buffer, sizeof buffer, "%s0x%u%s%sp%+d", sign, integer_bit, n ? "." : "", digits,
                  power);
  }
  return buffer;
}

// ---------------------------------------------------------------------------
// Arguments

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the hex digits of [begin, end) into value; false when there are
// none, when one is not a hex digit, or when the value exceeds limit.
bool read_hex(const char* begin, const char* end, std::uint64_t limit, std::uint64_t* value,
              const char** why) {
  if (begin == end) {
    *why = "has no hex digits";
    return false;
  }
  std::uint64_t v = 0;
  for (const char* p = begin; p != end; ++p) {
    const int d = hex_digit(*p);
    if (d < 0) {
      *why = "is not a hex number";
      return false;
    }
    if (v > (limit - static_cast<std::uint64_t>(d)) / 16) {
      *why = "is out of range";
      return false;
    }
    v = v * 16 + static_cast<std::uint64_t>(d);
  }
  *value = v;
  return true;
}

bool has_hex_prefix(const char* p) { return p[0] == '0' && (p[1] == 'x' || p[1] == 'X'); }

// SE:SIGNIFICAND, both hex; the first with its 0x, the second with or
// without.
bool parse_raw(const char* text, const char* colon, long double* out, const char** why) {
  static char message[96];
  const char* problem = nullptr;
  std::uint64_t se = 0, sig = 0;
  if (!has_hex_prefix(text)) {
    *why = "a raw encoding starts with 0x (as in 0x3fff:8000000000000000)";
    return false;
  }
  if (!read_hex(text + 2, colon, 0xffff, &se, &problem)) {
    std::snprintf(message, sizeof message, "the sign-exponent word %s%s", problem,
                  std::strcmp(problem, "is out of range") == 0 ? " (at most 0xffff)" : "");
    *why = message;
    return false;
  }
  const char* sig_text = has_hex_prefix(colon + 1) ? colon + 3 : colon + 1;
  if (!read_hex(sig_text, colon + std::strlen(colon), UINT64_MAX, &sig, &problem)) {
    std::snprintf(message, sizeof message, "the significand %s%s", problem,
                  std::strcmp(problem, "is out of range") == 0 ? " (at most 64 bits)" : "");
    *why = message;
    return false;
  }
  *out = from_encoding({static_cast<std::uint16_t>(se), sig});
  return true;
}

bool equal_ignoring_case(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return *a == *b;
}

bool parse_argument(const char* text, long double* out, const char** why) {
  if (*text == '\0') {
    *why = "empty argument";
    return false;
  }
  if (const char* colon = std::strchr(text, ':')) return parse_raw(text, colon, out, why);

  const bool negative = *text == '-';
  const char* body = (*text == '-' || *text == '+') ? text + 1 : text;
  // The NaNs are built from their encodings so that the sign is certain.
  const std::uint16_t top = negative ? 0xffff : 0x7fff;
  if (equal_ignoring_case(body, "nan")) {
    *out = from_encoding({top, 0xc000000000000000ULL});
    return true;
  }
  if (equal_ignoring_case(body, "inf") || equal_ignoring_case(body, "infinity")) {
    *out = from_encoding({top, 0x8000000000000000ULL});
    return true;
  }
  // strtold would skip leading blanks and read nan(...) forms: only a
  // literal that starts with a digit or a point goes to it.
  if (!((*body >= '0' && *body <= '9') || *body == '.')) {
    *why = "not a number (decimal, hex float, inf, nan or SE:SIGNIFICAND)";
    return false;
  }
  char* end = nullptr;
  errno = 0;
  const long double v = std::strtold(text, &end);
  const int err = errno;
  if (end == text) {
    *why = "not a number (decimal, hex float, inf, nan or SE:SIGNIFICAND)";
    return false;
  }
  if (*end != '\0') {
    *why = "unexpected characters after the number";
    return false;
  }
  // Subnormal values are kept (strtold may flag them); values that round to
  // infinity or to zero are refused, as they are not what was written.
  if (err == ERANGE && (std::isinf(v) || v == 0)) {
    *why = std::isinf(v) ? "out of range (overflows long double)"
                         : "out of range (underflows to zero)";
    return false;
  }
  *out = v;
  return true;
}

// ---------------------------------------------------------------------------
// Output

void print_real(const char* label, long double x) {
  const encoding e = to_encoding(x);
  char hex[48];
  std::printf("%-9s %.21Lg\n", label, x);
  std::printf("%-9s %s\n", "hex:", hex_text(x, hex));
  std::printf("%-9s 0x%04x:%016llx\n", "bits:", static_cast<unsigned>(e.se),
              static_cast<unsigned long long>(e.sig));
  std::printf("%-9s %s\n", "class:", class_name(x));
}

void print_argument(char name, long double x) {
  const encoding e = to_encoding(x);
  char hex[48];
  std::printf("%c:        %.21Lg = %s = 0x%04x:%016llx (%s)\n", name, x, hex_text(x, hex),
              static_cast<unsigned>(e.se), static_cast<unsigned long long>(e.sig), class_name(x));
}

const char* fp_class_name(long long c) {
  if (c == FP_NAN) return "FP_NAN";
  if (c == FP_INFINITE) return "FP_INFINITE";
  if (c == FP_ZERO) return "FP_ZERO";
  if (c == FP_SUBNORMAL) return "FP_SUBNORMAL";
  if (c == FP_NORMAL) return "FP_NORMAL";
  return "not an FP_ value";
}

void print_outcome(const outcome& r) {
  switch (r.kind) {
    case result_kind::real:
      print_real("result:", r.real);
      break;
    case result_kind::long_int:
      std::printf("%-9s %lld (long)\n", "result:", r.integer);
      break;
    case result_kind::long_long_int:
      std::printf("%-9s %lld (long long)\n", "result:", r.integer);
      break;
    case result_kind::boolean:
      std::printf("%-9s %s\n", "result:", r.integer ? "true" : "false");
      break;
    case result_kind::fp_class:
      std::printf("%-9s %s (%lld)\n", "result:", fp_class_name(r.integer), r.integer);
      break;
  }
}

void print_errno(int err) {
  if (err == 0)
    std::printf("%-9s errno untouched\n", "errno:");
  else if (err == EDOM)
    std::printf("%-9s EDOM\n", "errno:");
  else if (err == ERANGE)
    std::printf("%-9s ERANGE\n", "errno:");
  else
    std::printf("%-9s set to %d (%s)\n", "errno:", err, std::strerror(err));
}

void print_usage(std::FILE* to) {
  std::fprintf(to,
               "usage: %s FUNCTION ARG [ARG]   evaluate one function of libkepra_math_c99l\n"
               "       %s --list               list the functions and their signatures\n"
               "       %s --help               show this text\n"
               "\n"
               "FUNCTION is a name from the list (erf, tgamma, nextafter, isnan, ...) or the\n"
               "exported name (kepra_erfl, kepra::math::tr1::isnan).\n"
               "ARG is a decimal or hex float literal (0.1, -2.5e-3, 0x1.8p-3), inf, -inf, nan,\n"
               "-nan, or a raw 80-bit encoding SE:SIGNIFICAND in hex (0x3fff:8000000000000000\n"
               "is 1): the sign-exponent word, then the 64-bit significand with its integer bit.\n"
               "\n"
               "Prints the result in decimal (21 significant digits), as a hex float, as raw\n"
               "bits and by class, and what the call did to errno (set to 0 before it).\n"
               "Exit status: 0 after an evaluation, 2 for a usage error.\n",
               program, program, program);
}

void print_list() {
  for (const function_entry& f : functions) std::printf("%-11s %s\n", f.name, f.signature);
}

// A usage error: one line on stderr, then exit status 2.
__attribute__((format(printf, 1, 2))) int fail(const char* format, ...) {
  std::fprintf(stderr, "%s: ", program);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  return usage_error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return fail("no function given (%s --help shows the usage)", program);
  const char* name = argv[1];
  if (name[0] == '-') {
    const bool help = std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0;
    const bool list = std::strcmp(name, "--list") == 0;
    if (!help && !list)
      return fail("unknown option '%s' (%s --help shows the usage)", name, program);
    if (argc != 2) return fail("%s takes no further arguments", name);
    if (help)
      print_usage(stdout);
    else
      print_list();
    return 0;
  }

  const function_entry* f = find_function(name);
  if (f == nullptr) return fail("unknown function '%s' (%s --list shows them)", name, program);
  const int given = argc - 2;
  if (given != f->arity)
    return fail("%s takes %d argument%s, %d given", f->name, f->arity, f->arity == 1 ? "" : "s",
                given);

  long double args[2] = {0, 0};
  for (int i = 0; i < given; ++i) {
    const char* why = nullptr;
    if (!parse_argument(argv[2 + i], &args[i], &why))
      return fail("argument %d '%s': %s", i + 1, argv[2 + i], why);
  }

  std::printf("%-9s %s\n", "function:", f->signature);
  for (int i = 0; i < given; ++i) print_argument(i == 0 ? 'x' : 'y', args[i]);

  errno = 0;
  const outcome r = f->call(args);
  const int err = errno;

  print_outcome(r);
  print_errno(err);
  return 0;
}
