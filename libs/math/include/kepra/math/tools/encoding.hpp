// SPDX-License-Identifier: MIT
// The 80-bit extended format's two fields, the library's one reading of its
// bytes.  In memory, little-endian: bytes 0-7 the 64-bit significand with
// its explicit integer bit (bit 63), bytes 8-9 the sign (bit 15) and the
// biased exponent (bits 14-0, bias 0x3fff).  The bytes beyond (padding to
// the type's size) are never read or written here.
//
// The leading-bits word is bytes 6-9 as one 32-bit value: sign in bit 31,
// exponent in bits 30-16, the top 16 significand bits below.  The sign
// operations edit only that word, so bytes 0-5 stay untouched.
#ifndef KEPRA_MATH_TOOLS_ENCODING_HPP
#define KEPRA_MATH_TOOLS_ENCODING_HPP

#include <cstdint>
#include <cstring>

namespace kepra {
namespace math {
namespace encoding {

struct fields {
  std::uint64_t sig;  // the significand, with the integer bit
  std::uint16_t se;   // the sign and the biased exponent
};

constexpr unsigned exponent_bias = 0x3fff;  // the biased exponent of 1
constexpr unsigned top_exponent = 0x7fff;   // infinities and NaNs
constexpr std::uint16_t sign_mask = 0x8000;

inline fields split(const long double& x) {
  fields f;
  std::memcpy(&f.sig, &x, 8);
  std::memcpy(&f.se, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return f;
}
// Both fields are written, so x needs no value first: a zero stored there
// would only be overwritten.
inline long double join(std::uint64_t sig, std::uint16_t se) {
  long double x;
  std::memcpy(&x, &sig, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &se, 2);
  return x;
}
inline long double join(const fields& f) { return join(f.sig, f.se); }

// The sign and exponent word alone, and the leading-bits word.
inline std::uint16_t sign_exponent(const long double& x) {
  std::uint16_t se;
  std::memcpy(&se, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return se;
}
inline std::uint32_t leading_word(const long double& x) {
  std::uint32_t w;
  std::memcpy(&w, reinterpret_cast<const unsigned char*>(&x) + 6, 4);
  return w;
}
inline void set_leading_word(long double& x, std::uint32_t w) {
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + 6, &w, 4);
}
constexpr std::uint32_t leading_word_sign = 0x80000000u;

// The fields of a sign and exponent word, held in any unsigned type whose
// bits above the word are zero.
template <class Word>
inline unsigned biased_exponent(Word se) {
  return static_cast<unsigned>(se & top_exponent);
}
template <class Word>
inline bool sign_bit(Word se) {
  return (se & sign_mask) != 0;
}
// The word of -x and of |x|: exact, as negation and fabs are.
template <class Word>
inline Word negated(Word se) {
  return static_cast<Word>(se ^ sign_mask);
}
template <class Word>
inline Word absolute(Word se) {
  return static_cast<Word>(se & top_exponent);
}
inline bool integer_bit(std::uint64_t sig) { return (sig >> 63) != 0; }
constexpr std::uint64_t infinity_significand = 0x8000000000000000ull;

inline unsigned biased_exponent(const fields& f) { return biased_exponent(f.se); }
inline bool sign_bit(const fields& f) { return sign_bit(f.se); }
inline bool integer_bit(const fields& f) { return integer_bit(f.sig); }

}  // namespace encoding
}  // namespace math
}  // namespace kepra

#endif
