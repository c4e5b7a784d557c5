// SPDX-License-Identifier: MIT
// Deterministic sampling of arguments, the same on every machine and run.
#ifndef KEPRA_TESTS_SUPPORT_SAMPLER_HPP
#define KEPRA_TESTS_SUPPORT_SAMPLER_HPP

#include <cstdint>

namespace kepra_test {

// Deterministic samples in [lo, hi]: uniform in value (log_scale false) or in
// exponent (log_scale true, lo and hi of the same sign and non-zero).
class sampler {
 public:
  explicit sampler(std::uint64_t seed) : state_(seed ? seed : 1) {}
  long double uniform(long double lo, long double hi);
  long double log_uniform(long double lo, long double hi);
  std::uint64_t next();

 private:
  std::uint64_t state_;
};

}  // namespace kepra_test

#endif
