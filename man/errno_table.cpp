// SPDX-License-Identifier: MIT
// The library does what the errno table (man/errno.table) says: each row's
// arguments leave errno as the row has it (EDOM, ERANGE, or "-": as it was),
// and a spread of special arguments sets, for each export, only the errno
// values the table gives that export.
//   errno_table TABLE
#include <kepra/math_c99l.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// errno before every call: a value no function sets, so that both a
// cleared and a set errno show.
constexpr int sentinel = 12345;

using real1 = long double (*)(long double);
using real2 = long double (*)(long double, long double);

// One slot per signature among the exports. exports() fills exactly one slot of each entry and
// leaves the rest null, and errno_after calls whichever is set. With two slots filled, the errno
// of both calls would run together.
struct export_fn {
  real1 one = nullptr;
  real2 two = nullptr;
  long (*to_long)(long double) = nullptr;
  long long (*to_llong)(long double) = nullptr;
  bool (*to_bool)(long double) = nullptr;
  int (*to_int)(long double) = nullptr;
};

// The keys are the names a table row must use, matched exactly. An entry added here becomes usable
// in rows and is also probed by the spread in main, with no other registration.
std::map<std::string, export_fn> exports() {
  std::map<std::string, export_fn> m;
  m["kepra_acoshl"].one = kepra_acoshl;
  m["kepra_asinhl"].one = kepra_asinhl;
  m["kepra_atanhl"].one = kepra_atanhl;
  m["kepra_cbrtl"].one = kepra_cbrtl;
  m["kepra_copysignl"].two = kepra_copysignl;
  m["kepra_erfcl"].one = kepra_erfcl;
  m["kepra_erfl"].one = kepra_erfl;
  m["kepra_expm1l"].one = kepra_expm1l;
  m["kepra_fmaxl"].two = kepra_fmaxl;
  m["kepra_fminl"].two = kepra_fminl;
  m["kepra_hypotl"].two = kepra_hypotl;
  m["kepra_lgammal"].one = kepra_lgammal;
  m["kepra_llroundl"].to_llong = kepra_llroundl;
  m["kepra_log1pl"].one = kepra_log1pl;
  m["kepra_lroundl"].to_long = kepra_lroundl;
  m["kepra_nextafterl"].two = kepra_nextafterl;
  m["kepra_nexttowardl"].two = kepra_nexttowardl;
  m["kepra_roundl"].one = kepra_roundl;
  m["kepra_tgammal"].one = kepra_tgammal;
  m["kepra_truncl"].one = kepra_truncl;
  namespace tr1 = kepra::math::tr1;
  // These keys leave out the template argument. They hold "::" but no blank, so reading a row's
  // name up to white space takes them whole.
  m["kepra::math::tr1::signbit"].to_bool = tr1::signbit<long double>;
  m["kepra::math::tr1::fpclassify"].to_int = tr1::fpclassify<long double>;
  m["kepra::math::tr1::isfinite"].to_bool = tr1::isfinite<long double>;
  m["kepra::math::tr1::isinf"].to_bool = tr1::isinf<long double>;
  m["kepra::math::tr1::isnan"].to_bool = tr1::isnan<long double>;
  m["kepra::math::tr1::isnormal"].to_bool = tr1::isnormal<long double>;
  return m;
}

bool two_args(const export_fn& f) { return f.two != nullptr; }

// errno after one call, errno preset to the sentinel.
int errno_after(const export_fn& f, long double x, long double y) {
  // Storing into volatile objects makes every result count as used, so the compiler cannot drop a
  // call whose value nobody reads.
  volatile long double sink = 0;
  volatile long long isink = 0;
  errno = sentinel;
  if (f.one) sink = f.one(x);
  if (f.two) sink = f.two(x, y);
  if (f.to_long) isink = f.to_long(x);
  if (f.to_llong) isink = f.to_llong(x);
  if (f.to_bool) isink = f.to_bool(x);
  if (f.to_int) isink = f.to_int(x);
  (void)sink;
  (void)isink;
  return errno;
}

// The sentinel prints as "-", the table's own sign for an errno left as it was.
const char* errno_name(int e) {
  if (e == EDOM) return "EDOM";
  if (e == ERANGE) return "ERANGE";
  if (e == sentinel) return "-";
  if (e == 0) return "0 (cleared)";
  // Shared by all calls: a second unnamed value overwrites the first, so use at most one such
  // result in a single printf.
  static char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d", e);
  return buffer;
}

// True only if strtold consumes the whole text: "1.5x" stops at the x and fails. Empty text needs
// its own test, because there the end pointer already stands on the terminator. out is written
// even on failure. Any errno strtold sets is harmless, as errno_after presets it before the call
// under test.
bool parse_number(const std::string& text, long double& out) {
  char* end = nullptr;
  out = std::strtold(text.c_str(), &end);
  return !text.empty() && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: errno_table TABLE\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  const std::map<std::string, export_fn> fns = exports();
  // Filled row by row below and consulted by the spread, which therefore has to wait until the
  // whole table is read.
  std::map<std::string, std::set<int>> may_set;  // errno values each export may set
  int failures = 0, calls = 0, rows = 0;
  std::string line;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    // The blanks around the colon are part of the separator, so the "::" in
    // kepra::math::tr1::isnan does not split the row. Without a separator, substr takes the whole
    // line and the test below rejects it before colon + 3 is used.
    std::size_t colon = line.find(" : ");
    std::istringstream head(line.substr(0, colon));
    std::string name, expected_name;
    head >> name >> expected_name;
    auto it = fns.find(name);
    if (colon == std::string::npos || it == fns.end() ||
        (expected_name != "EDOM" && expected_name != "ERANGE" && expected_name != "-")) {
      std::printf("%s:%d: not a row: %s\n", argv[1], line_number, line.c_str());
      ++failures;
      continue;
    }
    ++rows;
    const int expected = expected_name == "EDOM" ? EDOM : expected_name == "ERANGE" ? ERANGE : sentinel;
    // A "-" row adds nothing: it says these arguments leave errno alone, not that the export may
    // set some value.
    if (expected != sentinel) may_set[name].insert(expected);
    std::istringstream args(line.substr(colon + 3));
    std::string arg;
    int count = 0;
    while (args >> arg) {
      ++count;
      long double x = 0, y = 0;
      bool ok;
      std::size_t comma = arg.find(',');
      if (two_args(it->second)) {
        // A pair is one word, "3,-4" for x = 3 and y = -4; a blank after the comma would split it
        // into two arguments. A comma given to a one-argument export is refused in the other
        // branch.
        ok = comma != std::string::npos && parse_number(arg.substr(0, comma), x) &&
             parse_number(arg.substr(comma + 1), y);
      } else {
        ok = comma == std::string::npos && parse_number(arg, x);
      }
      // A bad argument costs one failure and the rest of the row still runs. It was already
      // counted, so the row is not also reported as empty.
      if (!ok) {
        std::printf("%s:%d: %s: cannot read the argument %s\n", argv[1], line_number, name.c_str(),
                    arg.c_str());
        ++failures;
        continue;
      }
      ++calls;
      int got = errno_after(it->second, x, y);
      // The table's arguments are for a 64-bit long.  Where long is 32 bits
      // (i386), an lround argument that rounds outside [-2^31, 2^31 - 1]
      // does not fit, whatever its row says.
      int want = expected;
      const char* want_name = expected_name.c_str();
      // The bounds are tested after rounding: 2147483647.4 rounds to 2^31 - 1 and fits, while
      // 2147483647.5 rounds to 2^31 and does not. The negated form also takes a NaN as not
      // fitting, since both comparisons are then false. Only "-" rows are changed.
      if (name == "kepra_lroundl" && sizeof(long) == 4 && want == sentinel &&
          !(std::roundl(x) >= -0x1p31L && std::roundl(x) < 0x1p31L)) {
        want = ERANGE;
        want_name = "ERANGE (32-bit long)";
      }
      if (got != want) {
        std::printf("%s:%d: %s(%s): errno %s, the table says %s\n", argv[1], line_number,
                    name.c_str(), arg.c_str(), errno_name(got), want_name);
        ++failures;
      }
    }
    if (count == 0) {
      std::printf("%s:%d: %s: a row without arguments\n", argv[1], line_number, name.c_str());
      ++failures;
    }
  }
  // An export without EDOM or ERANGE rows gets an empty set, so any change of errno in the spread
  // is a failure for it.
  for (const auto& f : fns) {
    if (may_set.count(f.first) == 0) may_set[f.first];
  }

  // The spread: the special values, the edges of the formats and of the
  // domains, and ordinary values of both signs.
  const long double magnitudes[] = {0.0L,
                                    0x1p-16445L,
                                    0x1p-16400L,
                                    0x1p-16382L,
                                    0x1p-8000L,
                                    1e-10L,
                                    0.5L,
                                    1.0L - 0x1p-64L,
                                    1.0L,
                                    1.0L + 0x1p-63L,
                                    1.5L,
                                    2.0L,
                                    2.5L,
                                    10.0L,
                                    106.6L,
                                    171.5L,
                                    1754.5L,
                                    1755.6L,
                                    11356.0L,
                                    0x1p63L,
                                    1e4000L,
                                    1e4928L,
                                    LDBL_MAX,
                                    std::numeric_limits<long double>::infinity()};
  // Both signs of 24 magnitudes, -0 and -infinity included, plus one NaN make 49 values. The 20
  // one-argument exports take 49 probes each and the 6 two-argument ones 49 * 49 = 2401, in all
  // 15386.
  std::vector<long double> values;
  for (long double m : magnitudes) {
    values.push_back(m);
    values.push_back(-m);
  }
  values.push_back(std::numeric_limits<long double>::quiet_NaN());
  int probes = 0;
  for (const auto& f : fns) {
    const std::set<int>& allowed = may_set[f.first];
    std::set<int> unexpected;
    // A one-argument export runs the inner loop once, with y = values[0], which errno_after
    // ignores.
    const std::size_t ys = two_args(f.second) ? values.size() : 1;
    for (long double x : values) {
      for (std::size_t j = 0; j < ys; ++j) {
        const long double y = values[j];
        ++probes;
        int got = errno_after(f.second, x, y);
        // insert().second is true only the first time a value appears, so each unexpected errno is
        // printed and counted once per export, with the first arguments that gave it. A cleared
        // errno is caught too, because 0 is never in the allowed set.
        if (got != sentinel && allowed.count(got) == 0 && unexpected.insert(got).second) {
          if (two_args(f.second)) {
            std::printf("%s(%La, %La)", f.first.c_str(), x, y);
          } else {
            std::printf("%s(%La)", f.first.c_str(), x);
          }
          std::printf(": errno %s, which the table never gives it\n", errno_name(got));
          ++failures;
        }
      }
    }
  }
  std::printf("%d rows, %d calls as the table says, %d probes of %zu exports: %d failures\n", rows, calls,
              probes, fns.size(), failures);
  // Status 1 means a mismatch or an unreadable row; 2, returned earlier, means the check could not
  // start.
  return failures == 0 ? 0 : 1;
}
