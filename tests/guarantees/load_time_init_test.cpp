// SPDX-License-Identifier: MIT
// The load-time initializers, seen through the traced build of the library:
// each family's initializer runs exactly once, while the library is loaded,
// and evaluates its functions at the fixed arguments, in order.  Nothing in
// this program calls the library before the record is read.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "export_calls.hpp"
#include "init_trace.hpp"
#include "test_support.hpp"

using namespace kepra_test;

namespace {

struct family_trace {
  const char* family;
  std::vector<long double> args;
};

// What each initializer evaluates: the four Lanczos sums at 1 (g, a
// constant, is returned without evaluation and is not reported); expm1 at
// 0.5, inside its rational branch; erf at the double nearest 1e-12 and one
// point in each of its five intervals;
// lgamma at one point in each of its three intervals; the minimum shift
// value of the next-value functions, which takes no argument.
std::vector<family_trace> expected_families() {
  std::vector<family_trace> f;
  f.push_back({"lanczos", {1.0L, 1.0L, 1.0L, 1.0L}});
  f.push_back({"expm1", {0.5L}});
  f.push_back({"erf", {static_cast<long double>(1e-12), 0.25L, 1.25L, 2.25L, 4.25L, 5.25L}});
  f.push_back({"lgamma", {2.5L, 1.25L, 1.75L}});
  f.push_back({"min_shift", {0.0L}});
  return f;
}

struct entry {
  std::string family;
  long double arg;
  int errno_before;
};

// The record as it stood when main started, before any call.
std::vector<entry> load_record;
int load_count = 0;

struct read_record_first {
  read_record_first() {
    load_count = kepra_init_trace_count();
    const kepra_init_trace_entry* e = kepra_init_trace_entries();
    int kept = load_count < kepra_init_trace_capacity() ? load_count : kepra_init_trace_capacity();
    for (int i = 0; i < kept; ++i) load_record.push_back({e[i].family, e[i].arg, e[i].errno_before});
  }
} read_at_start;

std::string show(const std::vector<entry>& r) {
  std::string s;
  for (const auto& e : r) s += "  " + e.family + " " + describe(e.arg) + "\n";
  return s;
}

TEST(LoadTimeInit, EachInitializerEvaluatedItsArgumentsOnceInOrder) {
  ASSERT_LE(load_count, kepra_init_trace_capacity());
  for (const auto& want : expected_families()) {
    SCOPED_TRACE(want.family);
    std::vector<long double> got;
    for (const auto& e : load_record)
      if (e.family == want.family) got.push_back(e.arg);
    ASSERT_EQ(got.size(), want.args.size()) << show(load_record);
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(same_bits(got[i], want.args[i]))
          << "argument " << i << ": " << describe(got[i]) << ", want " << describe(want.args[i]);
  }
}

TEST(LoadTimeInit, NoOtherEvaluations) {
  std::size_t expected = 0;
  for (const auto& f : expected_families()) expected += f.args.size();
  EXPECT_EQ(load_record.size(), expected) << show(load_record);
}

// The units are loaded in the order of their names, and the first unit that
// registers an initializer constructs it: so the families appear as whole
// blocks, Lanczos (every unit) first, then expm1 (asinhl), erf (erfcl),
// lgamma (lgammal) and the minimum shift (nextafterl).  A Windows DLL runs
// its units' constructors from the last one back: Lanczos (truncl), the
// minimum shift (nexttowardl), lgamma, expm1 (expm1l) and erf (erfl).
TEST(LoadTimeInit, FamiliesRunAsWholeBlocksInUnitOrder) {
  std::vector<std::string> blocks;
  for (const auto& e : load_record)
    if (blocks.empty() || blocks.back() != e.family) blocks.push_back(e.family);
#if defined(_WIN32)
  const std::vector<std::string> want = {"lanczos", "min_shift", "lgamma", "expm1", "erf"};
#else
  std::vector<std::string> want;
  for (const auto& f : expected_families()) want.push_back(f.family);
#endif
  EXPECT_EQ(blocks, want) << show(load_record);
}

TEST(LoadTimeInit, EvaluationsLeaveErrnoAlone) {
  for (const auto& e : load_record)
    EXPECT_EQ(e.errno_before, load_record.front().errno_before) << e.family << " " << describe(e.arg);
}

TEST(LoadTimeInit, CallsDoNotRunInitializersAgain) {
  // Every export over its whole spread of arguments.
  std::vector<kepra_guarantee::result> results(kepra_guarantee::calls_per_run());
  kepra_guarantee::run_all(0, results.data());
  EXPECT_EQ(kepra_init_trace_count(), load_count);
}

}  // namespace
