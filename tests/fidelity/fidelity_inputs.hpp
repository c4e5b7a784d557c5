// SPDX-License-Identifier: MIT
// The fixed input set of every export, the random inputs of the compare
// tool, and one observed call (result bits and errno), shared by the digest
// test and kepra_compare.
//
// Everything here is built from integers and bit patterns, or from long
// double arithmetic in the default control state, with an own generator
// (splitmix64): the inputs never depend on the standard library's
// distributions and are the same on every machine.
#ifndef KEPRA_TESTS_FIDELITY_INPUTS_HPP
#define KEPRA_TESTS_FIDELITY_INPUTS_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kepra_fidelity {

enum class shape { real1, real2, long1, llong1, bool1, int1 };

struct export_info {
  const char* name;    // as users write it
  const char* symbol;  // as the dynamic linker sees it
  shape kind;
};

// The 26 exports, in the order of their names.
const std::vector<export_info>& exports();
int find_export(const std::string& name);  // accepts "erfl", "kepra_erfl", "isnan"; -1 if none

// Any exported function, called through the type its shape names.
using any_fn = void (*)();
using errno_fn = int* (*)();

struct args {
  long double x, y;
};

// One call: the result as bytes (10 for a long double, never the padding;
// integers and bools little-endian in their own width) and errno afterwards,
// preset to errno_sentinel.
struct observation {
  unsigned char bytes[10];
  unsigned char size;
  int err;
};

constexpr int errno_sentinel = 0x5EED;

observation call(shape kind, any_fn f, errno_fn errno_location, args a);
bool same(const observation& a, const observation& b);
std::string describe(shape kind, const observation& o);  // hex, value, errno
std::string describe_args(shape kind, args a);
// new - old in ulps of two real results (saturated at 2^62); false when
// the results are not real or a NaN is among them.
bool ulps_between(shape kind, const observation& old_result, const observation& new_result,
                  long long* d);

// The fixed input set of export e (its index in exports()).
std::vector<args> fixed_inputs(int e);

// The i-th random input of export e for a seed: a share of raw 80-bit
// patterns (every encoding), values in [2^-20, 2^20] and over all exponents
// on both signs, and values in the export's own branch intervals.  Uses long
// double arithmetic: call it in the default control state.
args random_input(int e, std::uint64_t seed, std::uint64_t i);

// Raw encodings.
long double from_bits(std::uint16_t se, std::uint64_t sig);
std::uint16_t exponent_word(long double x);
std::uint64_t significand(long double x);

std::uint64_t splitmix64(std::uint64_t& state);

}  // namespace kepra_fidelity

#endif
