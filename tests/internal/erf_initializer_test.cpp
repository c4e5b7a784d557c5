// The erf family's load-time initializer: what it evaluates, in which order,
// and that it runs once before main.  Built traced, so that each evaluation
// the initializer makes is recorded here.
#define KEPRA_MATH_TRACE_INITIALIZERS 1

#include <gtest/gtest.h>

#include <cstring>

#include "c_policy.hpp"
#include "test_support.hpp"

namespace {

struct trace_entry {
  const char* family;
  long double arg;
};
// Zero-initialised before any constructor runs, so the initializer can
// record into it at load.
trace_entry trace[32];
int trace_count;
bool main_started;
bool traced_after_main;

}  // namespace

extern "C" void kepra_math_trace_init(const char* family, long double arg) {
  if (std::strcmp(family, "erf") != 0) return;  // other families' initializers
  if (main_started) traced_after_main = true;
  if (trace_count < 32) trace[trace_count] = {family, arg};
  ++trace_count;
}

namespace {

using kepra_test::describe;
using kepra_test::same_bits;

TEST(ErfInitializer, EvaluatesErfOnceInEachRangeAtLoad) {
  main_started = true;
  // 1e-12 is the double constant widened, not the long double nearest 1e-12.
  const long double want[] = {static_cast<long double>(1e-12), 0.25L, 1.25L, 2.25L, 4.25L, 5.25L};
  ASSERT_FALSE(same_bits(want[0], 1e-12L));
  ASSERT_EQ(trace_count, 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(trace[i].family, "erf");
    EXPECT_TRUE(same_bits(trace[i].arg, want[i])) << describe(trace[i].arg);
  }
  // Calls after load evaluate nothing more through the initializer.
  using kepra::math::policies::c_policy;
  (void)kepra::math::erf(0.3L, c_policy());
  (void)kepra::math::erfc(3.0L, c_policy());
  (void)kepra::math::erf(0.3L, kepra::math::policies::working_policy());
  EXPECT_EQ(trace_count, 6);
  EXPECT_FALSE(traced_after_main);
}

}  // namespace
