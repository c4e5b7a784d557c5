// SPDX-License-Identifier: MIT
// kepra-eval: evaluates the exports of libkepra_math_c99l at arguments given
// exactly, and shows each result bit for bit together with its errno effect.
//
//   kepra-eval [--verbose] [--ref] FUNCTION ARG [ARG]
//   kepra-eval [--ref] FUNCTION -      the arguments of one call per line of stdin
//   kepra-eval [--ref] - | --batch     one call FUNCTION ARG [ARG] per line of stdin
//   kepra-eval --list | --help | --version
//
// Options may stand anywhere on the command line; after "--" every word is a
// function or an argument.  An argument is a decimal literal (read with
// strtold: correctly rounded), a hex float literal (exact, or refused), inf,
// -inf, nan, -nan, nan(PAYLOAD) as strtold reads it, or a raw 80-bit encoding
// SE:SIGNIFICAND in hex, e.g. 0x3fff:8000000000000000 for 1.  Usage errors
// print one line on stderr and exit with status 2; a failed write on stdout
// exits with status 1.
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kepra/math_c99l.h"

#ifdef KEPRA_EVAL_HAVE_MPFR
#include <mpfr.h>
#endif

namespace {

constexpr int usage_error = 2;
constexpr int write_error = 1;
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
  const char* name;         // the export without kepra_ and l
  const char* export_name;  // also accepted, and for the C functions the C name (erfl)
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

// erf, erfl and kepra_erfl all name the same export; the C++ functions have
// no C name.
const function_entry* find_function(const char* name) {
  const std::size_t prefix = std::strlen("kepra_");
  for (const function_entry& f : functions) {
    if (std::strcmp(name, f.name) == 0 || std::strcmp(name, f.export_name) == 0) return &f;
    if (std::strncmp(f.export_name, "kepra_", prefix) == 0 &&
        std::strcmp(name, f.export_name + prefix) == 0)
      return &f;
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

bool starts_ignoring_case(const char* text, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  if (std::strlen(text) < n) return false;
  const std::string head(text, n);
  return equal_ignoring_case(head.c_str(), prefix);
}

// A hex float literal that strtold has accepted: [sign] 0x digits [. digits]
// [p [sign] digits].  Says why its value is not a long double, or null when
// it is one.  The 80-bit format holds 64 significant bits with the leading
// one below 2^16384 and the last one at 2^-16445 or above.
const char* hex_float_problem(const char* text) {
  const char* p = text + ((*text == '+' || *text == '-') ? 1 : 0) + 2;
  const char* digits = p;
  long long integer_digits = 0;
  while (hex_digit(*p) >= 0) ++p, ++integer_digits;
  if (*p == '.') {
    ++p;
    while (hex_digit(*p) >= 0) ++p;
  }
  const char* digits_end = p;
  long long exponent = 0;
  if (*p == 'p' || *p == 'P') {
    ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    // Past a billion the value is out of range, whatever the digits.
    for (; *p >= '0' && *p <= '9'; ++p)
      if (exponent < 1000000000) exponent = exponent * 10 + (*p - '0');
    if (negative) exponent = -exponent;
  }
  bool nonzero = false;
  long long top = 0, low = 0, index = 0;  // powers of two of the first and last bit set
  for (const char* q = digits; q != digits_end; ++q) {
    if (*q == '.') continue;
    const int d = hex_digit(*q);
    const long long weight = 4 * (integer_digits - 1 - index++) + exponent;
    if (d == 0) continue;
    if (!nonzero) top = weight + (31 - __builtin_clz(static_cast<unsigned>(d)));
    nonzero = true;
    low = weight + __builtin_ctz(static_cast<unsigned>(d));
  }
  if (!nonzero) return nullptr;
  if (top > 16383) return "beyond the largest finite value";
  if (top >= -16382 && top - low + 1 > 64) return "more than 64 significant bits";
  if (low < -16445) return "bits below the smallest subnormal, 2^-16445";
  return nullptr;
}

// The significant digits of a decimal literal, without leading and trailing
// zeros, and the power of ten of the first of them.
struct decimal_digits {
  std::string digits;
  long long exponent = 0;
};

decimal_digits significant_digits(const char* p) {
  if (*p == '+' || *p == '-') ++p;
  std::string all;
  long long integer_digits = 0;
  bool point = false;
  for (; (*p >= '0' && *p <= '9') || *p == '.'; ++p) {
    if (*p == '.') {
      point = true;
      continue;
    }
    all += *p;
    if (!point) ++integer_digits;
  }
  long long e = 0;
  if (*p == 'e' || *p == 'E') {
    ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    for (; *p >= '0' && *p <= '9'; ++p)
      if (e < 1000000000) e = e * 10 + (*p - '0');
    if (negative) e = -e;
  }
  decimal_digits r;
  const std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return r;
  const std::size_t last = all.find_last_not_of('0');
  r.digits = all.substr(first, last - first + 1);
  r.exponent = integer_digits - 1 - static_cast<long long>(first) + e;
  return r;
}

// Whether v is exactly the value of the decimal literal text.  Every long
// double has a finite decimal expansion, of at most about 11500 significant
// digits (2^-16445 has 11495), which printf writes exactly.
bool decimal_is_exact(const char* text, long double v) {
  static char expansion[11700];
  std::snprintf(expansion, sizeof expansion, "%.11600Le", std::fabs(v));
  const decimal_digits a = significant_digits(text), b = significant_digits(expansion);
  return a.digits == b.digits && a.exponent == b.exponent;
}

enum class argument_form { decimal, hex_float, raw, named, nan_payload };

bool parse_argument(const char* text, long double* out, argument_form* form, const char** why) {
  if (*text == '\0') {
    *why = "empty argument";
    return false;
  }
  if (const char* colon = std::strchr(text, ':')) {
    *form = argument_form::raw;
    return parse_raw(text, colon, out, why);
  }

  const bool negative = *text == '-';
  const char* body = (*text == '-' || *text == '+') ? text + 1 : text;
  // The NaNs are built from their encodings so that the sign is certain.
  const std::uint16_t top = negative ? 0xffff : 0x7fff;
  *form = argument_form::named;
  if (equal_ignoring_case(body, "nan")) {
    *out = from_encoding({top, 0xc000000000000000ULL});
    return true;
  }
  if (equal_ignoring_case(body, "inf") || equal_ignoring_case(body, "infinity")) {
    *out = from_encoding({top, 0x8000000000000000ULL});
    return true;
  }
  // nan(PAYLOAD): the quiet NaN that strtold makes of it, with the sign
  // written.  strtold reads the body only, so the sign bit is set here.
  if (starts_ignoring_case(body, "nan(")) {
    char* end = nullptr;
    const long double v = std::strtold(body, &end);
    if (*end != '\0') {
      *why = "not a NaN of the form nan(PAYLOAD) (PAYLOAD: letters, digits and _)";
      return false;
    }
    encoding e = to_encoding(v);
    e.se = static_cast<std::uint16_t>(negative ? e.se | 0x8000 : e.se & 0x7fff);
    *out = from_encoding(e);
    *form = argument_form::nan_payload;
    return true;
  }
  // strtold would skip leading blanks: only a literal that starts with a
  // digit or a point goes to it.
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
  *form = has_hex_prefix(body) ? argument_form::hex_float : argument_form::decimal;
  if (*form == argument_form::hex_float) {
    if (const char* problem = hex_float_problem(text)) {
      static char message[96];
      std::snprintf(message, sizeof message, "not exactly representable in long double: %s",
                    problem);
      *why = message;
      return false;
    }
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

// Text typed by the user, as it is shown: on one line, with control
// characters and backslashes written as C escapes.  Past limit bytes it is
// cut, never inside an escape or a UTF-8 character, and ends in "...".
std::string shown(const char* text, std::size_t limit = SIZE_MAX) {
  std::string r;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
    std::string piece;
    std::size_t taken = 1;  // the bytes of text that piece shows
    switch (*p) {
      case '\n': piece = "\\n"; break;
      case '\r': piece = "\\r"; break;
      case '\t': piece = "\\t"; break;
      case '\\': piece = "\\\\"; break;
      default:
        if (*p < 0x20 || *p == 0x7f) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\x%02x", *p);
          piece = escape;
        } else {
          // A UTF-8 character with its continuation bytes.
          while ((p[taken] & 0xc0) == 0x80) ++taken;
          piece.assign(reinterpret_cast<const char*>(p), taken);
        }
    }
    if (r.size() + piece.size() > limit) return r + "...";
    r += piece;
    p += taken;
  }
  return r;
}

// How much of a word a message shows: a 100 kB argument would bury the
// reason.
constexpr std::size_t message_width = 40;

std::string in_message(const char* text) { return shown(text, message_width); }

// ---------------------------------------------------------------------------
// One evaluation, shared by the single call and batch mode

struct evaluation {
  const function_entry* f = nullptr;
  int count = 0;
  long double args[2] = {0, 0};
  argument_form forms[2] = {argument_form::named, argument_form::named};
  outcome result{result_kind::real, 0, 0};
  int err = 0;
};

// Reads the function name and arguments; on failure, the message says why.
bool prepare(const char* const* words, int count, evaluation* e, std::string* message) {
  char text[160];
  if (count == 0) {
    *message = "no function given";
    return false;
  }
  e->f = find_function(words[0]);
  if (e->f == nullptr) {
    *message =
        "unknown function '" + in_message(words[0]) + "' (" + program + " --list shows them)";
    return false;
  }
  e->count = count - 1;
  if (e->count != e->f->arity) {
    std::snprintf(text, sizeof text, "%s takes %d argument%s, %d given", e->f->name, e->f->arity,
                  e->f->arity == 1 ? "" : "s", e->count);
    *message = text;
    return false;
  }
  for (int i = 0; i < e->count; ++i) {
    const char* why = nullptr;
    if (!parse_argument(words[1 + i], &e->args[i], &e->forms[i], &why)) {
      std::snprintf(text, sizeof text, "argument %d '", i + 1);
      *message = text + in_message(words[1 + i]) + "': " + why;
      return false;
    }
  }
  return true;
}

void evaluate(evaluation* e) {
  errno = 0;
  e->result = e->f->call(e->args);
  e->err = errno;
}

// ---------------------------------------------------------------------------
// The reference: the function in 256-bit MPFR arithmetic

struct reference {
  bool available = false;
  long double value = 0;  // the 256-bit value rounded to long double
  double ulps = 0;        // |result - 256-bit value| in ulps of the latter
};

#ifdef KEPRA_EVAL_HAVE_MPFR
constexpr mpfr_prec_t reference_bits = 256;

using mpfr_function = int (*)(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y);

struct reference_entry {
  const char* name;
  mpfr_function compute;
};

// The functions with a real result and an MPFR counterpart.
const reference_entry references[] = {
    {"acosh", [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr) { return mpfr_acosh(r, x, MPFR_RNDN); }},
    {"asinh", [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr) { return mpfr_asinh(r, x, MPFR_RNDN); }},
    {"atanh", [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr) { return mpfr_atanh(r, x, MPFR_RNDN); }},
    {"cbrt", [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr) { return mpfr_cbrt(r, x, MPFR_RNDN); }},
    {"copysign",
     [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y) { return mpfr_copysign(r, x, y, MPFR_RNDN); }},
    {"erf", [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr) { return mpfr_erf(r, x, MPFR_RNDN); }},
    {"erfc", [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr) { return mpfr_erfc(r, x, MPFR_RNDN); }},
    {"expm1", [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr) { return mpfr_expm1(r, x, MPFR_RNDN); }},
    {"fmax", [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y) { return mpfr_max(r, x, y, MPFR_RNDN); }},
    {"fmin", [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y) { return mpfr_min(r, x, y, MPFR_RNDN); }},
    {"hypot",
     [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y) { return mpfr_hypot(r, x, y, MPFR_RNDN); }},
    {"lgamma",
     [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr) {
       int sign = 0;
       return mpfr_lgamma(r, &sign, x, MPFR_RNDN);
     }},
    {"log1p", [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr) { return mpfr_log1p(r, x, MPFR_RNDN); }},
    {"round",
     [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr) { return mpfr_rint_round(r, x, MPFR_RNDN); }},
    {"tgamma", [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr) { return mpfr_gamma(r, x, MPFR_RNDN); }},
    {"trunc",
     [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr) { return mpfr_rint_trunc(r, x, MPFR_RNDN); }},
};

// The error of got against exact in ulps of exact's binade (2^(e-64) for
// exact = 0.1xxx * 2^e, at least 2^-16445), as the accuracy tests count it.
double ulp_error(long double got, mpfr_srcptr exact) {
  if (mpfr_nan_p(exact)) return std::isnan(got) ? 0.0 : INFINITY;
  if (std::isnan(got)) return INFINITY;
  if (mpfr_inf_p(exact) || std::isinf(got))
    return std::isinf(got) && mpfr_inf_p(exact) && (got > 0) == (mpfr_sgn(exact) > 0) ? 0.0
                                                                                       : INFINITY;
  mpfr_t g, diff;
  mpfr_init2(g, 64);
  mpfr_init2(diff, reference_bits);
  mpfr_set_ld(g, got, MPFR_RNDN);
  mpfr_sub(diff, g, exact, MPFR_RNDN);
  mpfr_abs(diff, diff, MPFR_RNDN);
  long ulp_exp = mpfr_zero_p(exact) ? -16445 : static_cast<long>(mpfr_get_exp(exact)) - 64;
  if (ulp_exp < -16445) ulp_exp = -16445;
  mpfr_div_2si(diff, diff, ulp_exp, MPFR_RNDN);
  const double ulps = mpfr_get_d(diff, MPFR_RNDN);
  mpfr_clears(g, diff, static_cast<mpfr_ptr>(nullptr));
  return ulps;
}

reference reference_of(const evaluation& e) {
  reference r;
  if (e.result.kind != result_kind::real) return r;
  for (const reference_entry& entry : references) {
    if (std::strcmp(entry.name, e.f->name) != 0) continue;
    mpfr_t x, y, exact;
    mpfr_inits2(reference_bits, x, y, exact, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ld(x, e.args[0], MPFR_RNDN);  // exact: 64 bits fit in 256
    mpfr_set_ld(y, e.args[1], MPFR_RNDN);
    entry.compute(exact, x, y);
    r.available = true;
    r.value = mpfr_get_ld(exact, MPFR_RNDN);
    r.ulps = ulp_error(e.result.real, exact);
    mpfr_clears(x, y, exact, static_cast<mpfr_ptr>(nullptr));
    break;
  }
  return r;
}
constexpr bool reference_built_in = true;
#else
reference reference_of(const evaluation&) { return {}; }
constexpr bool reference_built_in = false;
#endif

// ---------------------------------------------------------------------------
// Output of a single call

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

void print_reading(char name, const char* text, argument_form form, long double x) {
  const char* how = "a special value by name, exact";
  if (form == argument_form::raw) how = "raw encoding, exact";
  if (form == argument_form::hex_float) how = "hex float, exact";
  if (form == argument_form::nan_payload) how = "a NaN and its payload, as strtold reads them";
  if (form == argument_form::decimal)
    how = decimal_is_exact(text, x) ? "decimal, exact"
                                    : "decimal, not exact: rounded to the nearest long double";
  std::printf("%c read:   %s\n", name, how);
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

void print_reference(const evaluation& e) {
  const reference r = reference_of(e);
  if (!r.available) {
    std::printf("%-9s none: %s has no MPFR counterpart in this tool\n", "ref:", e.f->name);
    return;
  }
  char hex[48];
  std::printf("%-9s %.21Lg = %s (MPFR, 256 bits, rounded to long double)\n", "ref:", r.value,
              hex_text(r.value, hex));
  std::printf("%-9s %.3g ulp\n", "error:", r.ulps);
}

void print_usage(std::FILE* to) {
  std::fprintf(
      to,
      "usage: %s FUNCTION ARG [ARG]   evaluate a function of libkepra_math_c99l\n"
      "       %s [--verbose] [--ref] FUNCTION ARG [ARG]\n"
      "       %s [--ref] FUNCTION -   the same at each line ARG [ARG] of stdin\n"
      "       %s [--ref] - | --batch  each line FUNCTION ARG [ARG] of stdin\n"
      "       %s --list               list the functions and their signatures\n"
      "       %s --version            print the version of libkepra_math_c99l\n"
      "       %s --help               show this text\n"
      "\n"
      "FUNCTION is a name from the list (erf, tgamma, nextafter, isnan, ...), the C\n"
      "name (erfl) or the exported name (kepra_erfl, kepra::math::tr1::isnan).\n"
      "ARG is a decimal literal (0.1, -2.5e-3; correctly rounded), a hex float literal\n"
      "(0x1.8p-3; it must be exactly a long double), inf, -inf, nan, -nan, a NaN\n"
      "nan(PAYLOAD) as strtold reads it, or a raw 80-bit encoding SE:SIGNIFICAND in\n"
      "hex (0x3fff:8000000000000000 is 1): the sign-exponent word, then the 64-bit\n"
      "significand with its integer bit.\n"
      "Options may follow the arguments; after -- every word is FUNCTION or ARG.\n"
      "\n"
      "Prints the result in decimal (21 significant digits), as a hex float, as raw\n"
      "bits and by class, and what the call did to errno (set to 0 before it).\n"
      "--verbose also says whether each argument was read exactly; --ref adds the\n"
      "256-bit MPFR value rounded to long double and the error of the result in ulps.\n"
      "\n"
      "From stdin, it prints one tab-separated line per call: the function, the\n"
      "arguments as hex floats, the result (a real one as hex float and in decimal,\n"
      "an integer in decimal and hex, true/false, or the FP_ name) and errno (EDOM,\n"
      "ERANGE or -); with --ref, the reference and the ulps. Blanks around the words,\n"
      "blank lines and comments from # to the line end are passed over. A bad line\n"
      "gives 'error' on stdout and 'line N: message' on stderr.\n"
      "Exit status: 0 when all went well, 2 for a usage error or a bad line, 1 when\n"
      "writing the output failed.\n",
      program, program, program, program, program, program, program);
}

void print_list() {
  for (const function_entry& f : functions) std::printf("%-11s %s\n", f.name, f.signature);
}

__attribute__((format(printf, 1, 0))) void report(const char* format, va_list args) {
  std::fprintf(stderr, "%s: ", program);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
}

// A usage error: one line on stderr, then exit status 2.
__attribute__((format(printf, 1, 2))) int fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  report(format, args);
  va_end(args);
  return usage_error;
}

// The output is complete only when it has reached its file.
int finish_output(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int err = errno;
    std::fprintf(stderr, "%s: write error on standard output: %s\n", program,
                 std::strerror(err));
    return write_error;
  }
  return status;
}

// ---------------------------------------------------------------------------
// Batch mode

// Appends the hex float form of x; the raw encoding where that has no value
// or, for a NaN, where it would hide the payload of any but the default NaN.
void append_hex(std::string& out, long double x) {
  char hex[48];
  hex_text(x, hex);
  const encoding e = to_encoding(x);
  const bool other_nan = std::isnan(x) && e.sig != 0xc000000000000000ULL;
  if (hex[0] == '(' || other_nan) {
    std::snprintf(hex, sizeof hex, "0x%04x:%016llx", static_cast<unsigned>(e.se),
                  static_cast<unsigned long long>(e.sig));
  }
  out += hex;
}

void append_result(std::string& out, const outcome& r) {
  char text[48];
  switch (r.kind) {
    case result_kind::real:
      append_hex(out, r.real);
      std::snprintf(text, sizeof text, "\t%.21Lg", r.real);
      break;
    case result_kind::long_int:
    case result_kind::long_long_int: {
      // The magnitude, as an unsigned number, also for the most negative value.
      const unsigned long long magnitude =
          r.integer < 0 ? 0 - static_cast<unsigned long long>(r.integer)
                        : static_cast<unsigned long long>(r.integer);
      std::snprintf(text, sizeof text, "%lld\t%s0x%llx", r.integer, r.integer < 0 ? "-" : "",
                    magnitude);
      break;
    }
    case result_kind::boolean:
      std::snprintf(text, sizeof text, "%s", r.integer ? "true" : "false");
      break;
    case result_kind::fp_class:
      std::snprintf(text, sizeof text, "%s", fp_class_name(r.integer));
      break;
  }
  out += text;
}

const char* errno_name(int err, char (&buffer)[16]) {
  if (err == 0) return "-";
  if (err == EDOM) return "EDOM";
  if (err == ERANGE) return "ERANGE";
  std::snprintf(buffer, sizeof buffer, "%d", err);
  return buffer;
}

enum class line_outcome { good, bad, skipped };

// One input line, without its line end: one output line in out, or none for
// a line without a call.  The words are FUNCTION ARG [ARG] or, where the
// function is fixed, its arguments; a word that starts with # begins a
// comment.  For a bad line, message says why.
line_outcome run_line(char* line, std::size_t length, const function_entry* fixed,
                      bool with_reference, std::string& out, std::string& message) {
  // A NUL byte would cut a word short without a trace.
  const bool has_nul = std::memchr(line, '\0', length) != nullptr;
  static std::vector<const char*> words;
  words.clear();
  if (fixed) words.push_back(fixed->name);
  const std::size_t given = words.size();
  for (char* p = line; !has_nul && *p;) {
    while (*p == ' ' || *p == '\t') *p++ = '\0';
    if (!*p || *p == '#') break;
    words.push_back(p);
    while (*p && *p != ' ' && *p != '\t') ++p;
  }
  out.clear();
  if (!has_nul && words.size() == given) return line_outcome::skipped;
  const int count = static_cast<int>(words.size());
  evaluation e;
  bool good = false;
  if (has_nul)
    message = "the line holds a NUL byte";
  else
    good = prepare(words.data(), count, &e, &message);
  if (!good) {
    for (int i = 0; i < count; ++i) out += shown(words[i]) + '\t';
    out += "error\n";
    return line_outcome::bad;
  }
  evaluate(&e);
  out += e.f->name;
  for (int i = 0; i < e.count; ++i) {
    out += '\t';
    append_hex(out, e.args[i]);
  }
  out += '\t';
  append_result(out, e.result);
  char buffer[16];
  out += '\t';
  out += errno_name(e.err, buffer);
  if (with_reference) {
    const reference r = reference_of(e);
    if (r.available) {
      char ulps[32];
      std::snprintf(ulps, sizeof ulps, "\t%.3g", r.ulps);
      out += '\t';
      append_hex(out, r.value);
      out += ulps;
    } else {
      out += "\t-\t-";
    }
  }
  out += '\n';
  return line_outcome::good;
}

// The lines of stdin, each a call or (with fixed) the arguments of one.
int run_batch(const function_entry* fixed, bool with_reference) {
  static char output_buffer[1 << 16];
  std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
  char* line = nullptr;
  std::size_t capacity = 0;
  long long number = 0;
  bool all_good = true;
  std::string out, message;
  for (ssize_t n; (n = getline(&line, &capacity, stdin)) != -1;) {
    std::size_t length = static_cast<std::size_t>(n);
    if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
    if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';
    ++number;
    const line_outcome outcome = run_line(line, length, fixed, with_reference, out, message);
    if (outcome == line_outcome::skipped) continue;
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) break;
    if (outcome == line_outcome::bad) {
      all_good = false;
      // On a terminal the message then follows the line it is about.
      if (std::fflush(stdout) != 0) break;
      std::fprintf(stderr, "%s: line %lld: %s\n", program, number, message.c_str());
    }
  }
  std::free(line);
  if (std::ferror(stdin)) {
    std::fprintf(stderr, "%s: read error on standard input: %s\n", program, std::strerror(errno));
    finish_output(0);
    return write_error;
  }
  return finish_output(all_good ? 0 : usage_error);
}

// Whether a word of the command line is an option: --NAME, or - and a
// letter other than the start of -inf or -nan.  "-" and "--" are not, nor
// is any number.
bool is_option(const char* word) {
  if (word[0] != '-') return false;
  if (word[1] == '-') return word[2] != '\0';
  const bool letter = (word[1] >= 'a' && word[1] <= 'z') || (word[1] >= 'A' && word[1] <= 'Z');
  return letter && !starts_ignoring_case(word + 1, "inf") &&
         !starts_ignoring_case(word + 1, "nan");
}

}  // namespace

int main(int argc, char** argv) {
  bool verbose = false, with_reference = false, batch = false;
  const char* alone = nullptr;     // --help, --list or --version
  std::vector<const char*> words;  // FUNCTION and its arguments
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (!options_ended && std::strcmp(word, "--") == 0) {
      options_ended = true;
    } else if (options_ended || !is_option(word)) {
      words.push_back(word);
    } else if (std::strcmp(word, "--verbose") == 0) {
      verbose = true;
    } else if (std::strcmp(word, "--ref") == 0) {
      with_reference = true;
    } else if (std::strcmp(word, "--batch") == 0) {
      batch = true;
    } else if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0 ||
               std::strcmp(word, "--list") == 0 || std::strcmp(word, "--version") == 0) {
      if (alone == nullptr) alone = word;
    } else {
      return fail("unknown option '%s' (%s --help shows the usage)", in_message(word).c_str(),
                  program);
    }
  }
  if (alone) {
    if (argc != 2) return fail("%s takes no further arguments", alone);
    if (std::strcmp(alone, "--list") == 0)
      print_list();
    else if (std::strcmp(alone, "--version") == 0)
      std::printf("%s (libkepra_math_c99l) %s\n", program, KEPRA_EVAL_VERSION);
    else
      print_usage(stdout);
    return finish_output(0);
  }
  if (with_reference && !reference_built_in)
    return fail("--ref is not available: %s was built without MPFR", program);
  // "-" in place of FUNCTION: whole calls from stdin.
  if (!words.empty() && std::strcmp(words[0], "-") == 0) {
    batch = true;
    words.erase(words.begin());
  }
  if (batch) {
    if (verbose) return fail("--verbose applies to a single call, not to batch mode");
    if (!words.empty()) return fail("batch mode reads its calls from stdin and takes no FUNCTION");
    return run_batch(nullptr, with_reference);
  }
  if (words.empty()) return fail("no function given (%s --help shows the usage)", program);

  // FUNCTION -: its arguments from stdin, one call per line.
  bool from_stdin = false;
  for (std::size_t i = 1; i < words.size(); ++i)
    if (std::strcmp(words[i], "-") == 0) from_stdin = true;
  if (from_stdin) {
    const function_entry* f = find_function(words[0]);
    if (f == nullptr)
      return fail("unknown function '%s' (%s --list shows them)", in_message(words[0]).c_str(),
                  program);
    if (words.size() != 2)
      return fail("'-' reads all the arguments from stdin and stands alone after %s", f->name);
    if (verbose) return fail("--verbose applies to a single call, not to arguments from stdin");
    return run_batch(f, with_reference);
  }

  evaluation e;
  std::string message;
  if (!prepare(words.data(), static_cast<int>(words.size()), &e, &message))
    return fail("%s", message.c_str());

  std::printf("%-9s %s\n", "function:", e.f->signature);
  for (int i = 0; i < e.count; ++i) {
    const char name = i == 0 ? 'x' : 'y';
    print_argument(name, e.args[i]);
    if (verbose) print_reading(name, words[1 + i], e.forms[i], e.args[i]);
  }
  evaluate(&e);
  print_outcome(e.result);
  print_errno(e.err);
  if (with_reference) print_reference(e);
  return finish_output(0);
}
