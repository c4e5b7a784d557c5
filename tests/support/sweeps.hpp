// SPDX-License-Identifier: MIT
// Accuracy sweeps built on sweep1: a table of ranges with their bounds, and
// sweeps over arguments that a sweep in x cannot resolve, such as x = 1 + y
// for small y, where y is sampled log-uniformly and mapped to x.
#ifndef KEPRA_TESTS_SUPPORT_SWEEPS_HPP
#define KEPRA_TESTS_SUPPORT_SWEEPS_HPP

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "mpfr_reference.hpp"

namespace kepra_test {

struct sweep_range {
  long double lo, hi;
  bool log_scale;
  double bound;  // ulps
};

// Sweeps each range with n points and expects its maximum within the bound.
template <std::size_t N>
void expect_sweeps_within(mpfr_fn1 ref, const std::function<long double(long double)>& f,
                          const sweep_range (&ranges)[N], long n) {
  for (const auto& r : ranges) {
    auto s = sweep1(ref, f, r.lo, r.hi, n, r.log_scale);
    SCOPED_TRACE(describe_sweep(s));
    EXPECT_LE(s.max_ulp, r.bound);
  }
}

template <class F, class Map>
sweep_result sweep_mapped(mpfr_fn1 ref, F f, Map map, long double lo, long double hi, long n,
                          std::uint64_t seed = 42) {
  sampler s(seed);
  sweep_result r;
  for (long i = 0; i < n; ++i) {
    long double x = map(s.log_uniform(lo, hi));
    double e = ulp_error1(ref, x, f(x));
    r.add(e, x);
  }
  return r;
}

}  // namespace kepra_test

#endif
