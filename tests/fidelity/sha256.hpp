// SPDX-License-Identifier: MIT
// SHA-256 (FIPS 180-4), enough for digests of test results.
#ifndef KEPRA_TESTS_FIDELITY_SHA256_HPP
#define KEPRA_TESTS_FIDELITY_SHA256_HPP

#include <cstddef>
#include <cstdint>
#include <string>

namespace kepra_fidelity {

class sha256 {
 public:
  sha256();
  void update(const void* data, std::size_t n);
  std::string hex_digest();  // finishes the hash

 private:
  void block(const unsigned char* p);
  std::uint32_t h_[8];
  unsigned char buf_[64];
  std::size_t used_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace kepra_fidelity

#endif
