// SPDX-License-Identifier: MIT
#include "fidelity_inputs.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "int128.hpp"

namespace kepra_fidelity {

namespace {

using u128 = kepra_test::uint128;
using i128 = kepra_test::int128;

constexpr long double inf = std::numeric_limits<long double>::infinity();
constexpr long double max = std::numeric_limits<long double>::max();
// This min is the smallest positive normal value, 2^-16382, not the most negative one. tiny is
// 2^-16445, so exactly 2^63 steps of tiny make one min.
constexpr long double min = std::numeric_limits<long double>::min();
constexpr long double tiny = std::numeric_limits<long double>::denorm_min();

// The cut-offs the algorithms compare against.
constexpr long double eps = 0x1p-63L;
// Both roots are written with all 64 significand bits, so no decimal conversion can move a cut-off
// by an ulp.
constexpr long double root_eps = 0xB504F333F9DE6484p-95L;   // 2^-31.5
constexpr long double forth_eps = 0x9837F0518DB8A96Fp-79L;  // 2^-15.75
constexpr long double log_max = 11356.0L;
constexpr long double min_shift = 0x1p-16317L;  // where nextafter scales its argument

// Random draws per branch interval and sign, and raw patterns per export.
constexpr int per_interval = 16384;
// These counts are part of the recorded digests. One generator runs on from interval to interval
// and then into the raw draws, so a new per_interval shifts the raw patterns too.
constexpr int raw_count = 16384;
constexpr int pair_count = 16384;

const std::vector<export_info> table = {
    {"kepra_acoshl", "kepra_acoshl", shape::real1},
    {"kepra_asinhl", "kepra_asinhl", shape::real1},
    {"kepra_atanhl", "kepra_atanhl", shape::real1},
    {"kepra_cbrtl", "kepra_cbrtl", shape::real1},
    {"kepra_copysignl", "kepra_copysignl", shape::real2},
    {"kepra_erfcl", "kepra_erfcl", shape::real1},
    {"kepra_erfl", "kepra_erfl", shape::real1},
    {"kepra_expm1l", "kepra_expm1l", shape::real1},
    {"kepra_fmaxl", "kepra_fmaxl", shape::real2},
    {"kepra_fminl", "kepra_fminl", shape::real2},
    {"kepra::math::tr1::fpclassify", "_ZN5kepra4math3tr110fpclassifyIeEEiT_", shape::int1},
    {"kepra_hypotl", "kepra_hypotl", shape::real2},
    {"kepra::math::tr1::isfinite", "_ZN5kepra4math3tr18isfiniteIeEEbT_", shape::bool1},
    {"kepra::math::tr1::isinf", "_ZN5kepra4math3tr15isinfIeEEbT_", shape::bool1},
    {"kepra::math::tr1::isnan", "_ZN5kepra4math3tr15isnanIeEEbT_", shape::bool1},
    {"kepra::math::tr1::isnormal", "_ZN5kepra4math3tr18isnormalIeEEbT_", shape::bool1},
    {"kepra_lgammal", "kepra_lgammal", shape::real1},
    {"kepra_llroundl", "kepra_llroundl", shape::llong1},
    {"kepra_log1pl", "kepra_log1pl", shape::real1},
    {"kepra_lroundl", "kepra_lroundl", shape::long1},
    {"kepra_nextafterl", "kepra_nextafterl", shape::real2},
    {"kepra_nexttowardl", "kepra_nexttowardl", shape::real2},
    {"kepra_roundl", "kepra_roundl", shape::real1},
    {"kepra::math::tr1::signbit", "_ZN5kepra4math3tr17signbitIeEEbT_", shape::bool1},
    {"kepra_tgammal", "kepra_tgammal", shape::real1},
    {"kepra_truncl", "kepra_truncl", shape::real1},
};

// ---- Encodings and the ordered walk over the format ----------------------

// The finite values and the infinities in order: k = exponent * 2^63 +
// fraction for x >= 0 (subnormals run on into the normals), -k for x < 0.
constexpr i128 key_of_inf = static_cast<i128>(0x7FFF) << 63;

// Neighbouring values get neighbouring integers: tiny is 1, min is 2^63, 1.0 is 0x3FFF * 2^63. The
// explicit integer bit is masked off because from_key derives it from the exponent. Both zeros
// give 0, and NaN patterns land above key_of_inf.
i128 key(long double x) {
  std::uint16_t se = exponent_word(x);
  std::uint64_t sig = significand(x);
  i128 k = (static_cast<i128>(se & 0x7FFF) << 63) | (sig & 0x7FFFFFFFFFFFFFFFull);
  return (se & 0x8000) ? -k : k;
}

// Inverse of key for ordinary finite values and infinities. Key 0 comes back as +0, so the sign of
// -0.0 is lost on the way through.
long double from_key(i128 k) {
  bool neg = k < 0;
  u128 n = static_cast<u128>(neg ? -k : k);
  // Without this stop, a step past infinity would run on into NaN patterns. step(max, 1) and
  // step(max, 16) both give infinity.
  if (n > static_cast<u128>(key_of_inf)) n = static_cast<u128>(key_of_inf);
  std::uint16_t e = static_cast<std::uint16_t>(n >> 63);
  std::uint64_t sig = static_cast<std::uint64_t>(n) & 0x7FFFFFFFFFFFFFFFull;
  // Normal values carry an explicit integer bit and subnormals do not. For k = 2^63 the exponent
  // field is 1 and the fraction 0, and setting the bit gives min.
  if (e != 0) sig |= 0x8000000000000000ull;
  return from_bits(static_cast<std::uint16_t>(e | (neg ? 0x8000 : 0)), sig);
}

// Integer arithmetic only, so no rounding takes part and zero is crossed without a special case:
// step(tiny, -2) has key -1, which is -tiny.
long double step(long double x, int ulps) { return from_key(key(x) + ulps); }

// Every class of the format on both signs: zeros, subnormals, the
// pseudo-denormals, normals, unnormals, infinity and pseudo-infinity,
// quiet and signalling NaNs, pseudo-NaNs and the indefinite NaN.
std::vector<long double> encodings() {
  const std::pair<std::uint16_t, std::uint64_t> raw[] = {
      {0x0000, 0},                     {0x0000, 1},
      {0x0000, 0x0000000000000100ull}, {0x0000, 0x7FFFFFFFFFFFFFFFull},
      {0x0000, 0x8000000000000000ull}, {0x0000, 0xC000000000000001ull},
      {0x0000, 0xFFFFFFFFFFFFFFFFull}, {0x0001, 0x8000000000000000ull},
      {0x0001, 0x7FFFFFFFFFFFFFFFull}, {0x0001, 0},
      {0x3FFF, 0x8000000000000000ull}, {0x3FFF, 0x4000000000000000ull},
      {0x3FFF, 0},                     {0x4005, 0x0123456789ABCDEFull},
      {0x7FFE, 0xFFFFFFFFFFFFFFFFull}, {0x7FFE, 0x7FFFFFFFFFFFFFFFull},
      {0x7FFF, 0x8000000000000000ull}, {0x7FFF, 0},
      {0x7FFF, 0x4000000000000000ull}, {0x7FFF, 1},
      {0x7FFF, 0xC000000000000000ull}, {0x7FFF, 0xC000000000000123ull},
      {0x7FFF, 0x8000000000000001ull}, {0x7FFF, 0xA000000000000000ull},
      {0x7FFF, 0xFFFFFFFFFFFFFFFFull}, {0x7FFF, 0x7FFFFFFFFFFFFFFFull},
  };
  std::vector<long double> v;
  for (const auto& r : raw) {
    v.push_back(from_bits(r.first, r.second));
    // The table lists the patterns without sign; the sign bit is added here, so its 26 rows give
    // 52 values.
    v.push_back(from_bits(static_cast<std::uint16_t>(r.first | 0x8000), r.second));
  }
  return v;
}

// ---- Random draws ---------------------------------------------------------

struct rng {
  std::uint64_t s;
  std::uint64_t next() { return splitmix64(s); }
  // The high word is drawn first, in its own statement: the order of two
  // calls within one expression is the compiler's.
  u128 next128() {
    const u128 high = next();
    return (high << 64) | next();
  }
  // A 64-bit significand holds any 64-bit integer exactly, so nothing rounds up to 1; the largest
  // result is 1 - 2^-64.
  long double unit() { return static_cast<long double>(next()) * 0x1p-64L; }  // [0, 1), exact
};

// Both ends can be drawn. draw needs lo <= hi, since it divides by the number of encodings from lo
// to hi.
struct interval {
  long double lo, hi;
};

// Half the draws uniform over the encodings between the ends (every
// binade alike), half uniform in value.
long double draw(rng& r, const interval& iv, bool by_value) {
  if (!by_value) {
    i128 a = key(iv.lo), b = key(iv.hi);
    // The + 1 includes the upper end: for {tiny, min} the keys run from 1 to 2^63, which is 2^63
    // candidates. A key range is below 2^79, so taking the remainder of a 128-bit number favours
    // no value noticeably.
    return from_key(a + static_cast<i128>(r.next128() % static_cast<u128>(b - a + 1)));
  }
  long double u = r.unit();
  long double x = iv.lo * (1 - u) + iv.hi * u;
  // Rounding in the weighted sum can land just outside the ends. The negated comparisons also
  // catch a NaN, which would become lo.
  if (!(x >= iv.lo)) x = iv.lo;
  if (!(x <= iv.hi)) x = iv.hi;
  return x;
}

long double raw_draw(rng& r) {
  // Two declarators in one declaration are evaluated in order, so a is always the first draw. The
  // low 16 bits of a become sign and exponent, and bits 16 to 18 pick the case below, so the
  // choice does not depend on the exponent.
  std::uint64_t a = r.next(), b = r.next();
  std::uint16_t se = static_cast<std::uint16_t>(a);
  // One in eight with the exponent of the zeros and subnormals, one in
  // eight with that of the infinities and NaNs: rare in uniform bits.
  switch ((a >> 16) & 7) {
    // Keeps the sign and clears the exponent. The significand stays random, so about half of these
    // have the integer bit set and are pseudo-denormals.
    case 0: se &= 0x8000; break;
    case 1: se |= 0x7FFF; break;
    default: break;
  }
  return from_bits(se, b);
}

// ---- The branch structure of each export ---------------------------------

struct plan {
  std::vector<long double> thresholds;  // each with +-16 ulps, both signs
  std::vector<interval> intervals;      // positive; drawn on both signs
};

// Valid for k from -16445 to 16383. k = -16382 gives exponent field 1; k = -16383 is the first
// subnormal and sets bit 62; k = -16445 sets bit 0, which is tiny.
long double pow2(int k) {
  // 2^k for k in the normal and subnormal range, from the encoding.
  if (k >= -16382) return from_bits(static_cast<std::uint16_t>(k + 16383), 0x8000000000000000ull);
  return from_bits(0, 1ull << (k + 16445));
}

// Names are compared in full, as they stand in the export table; an unlisted one gets the last
// branch. Each plan must have at least one interval, because random_input takes a remainder by
// their number. The order of the intervals matters as well, since fixed_inputs draws through them
// with one generator.
plan plan_of(const std::string& name) {
  plan p;
  auto& t = p.thresholds;
  auto& iv = p.intervals;
  // Points every real function meets: zero, the ends of the range and the
  // small powers of two around 1.
  t = {0.0L, tiny, min, max, 0.5L, 1.0L, 2.0L};
  if (name == "kepra_acoshl") {
    t.insert(t.end(), {1 + root_eps, 1.5L, 1 / root_eps});
    // The last range lies below 1, outside the domain of acosh, so the error report is sampled as
    // well as the values.
    iv = {{1, 1 + root_eps}, {1 + root_eps, 1.5L}, {1.5L, 1 / root_eps}, {1 / root_eps, max},
          {tiny, 1}};
  } else if (name == "kepra_asinhl") {
    t.insert(t.end(), {root_eps, forth_eps, 1 / root_eps});
    iv = {{tiny, root_eps}, {root_eps, forth_eps}, {forth_eps, 0.5L}, {0.5L, 1 / root_eps},
          {1 / root_eps, max}};
  } else if (name == "kepra_atanhl") {
    t.insert(t.end(), {root_eps, forth_eps, 1 - eps});
    iv = {{tiny, root_eps}, {root_eps, forth_eps}, {forth_eps, 0.5L}, {0.5L, 1}, {1, max}};
  } else if (name == "kepra_cbrtl") {
    for (int k : {-16382, -16381, -16380, -193, -192, -191, -190, -189, -3, -2, -1, 1, 3, 4,
                  189, 190, 191, 192, 193, 16379, 16380, 16381, 16383})
      t.push_back(pow2(k));
    iv = {{tiny, min},           {min, pow2(-190)},   {pow2(-190), 0.5L}, {0.5L, 8},
          {8, pow2(192)},        {pow2(192), pow2(16380)}, {pow2(16380), max}};
  } else if (name == "kepra_erfl" || name == "kepra_erfcl") {
    // The float 6.4f widens to about 6.4000000954, not to 6.4L. Sixteen ulps here span only about
    // 7e-18, so a threshold written as 6.4L would miss the branch point entirely. The double 1e-10
    // below is kept for the same reason.
    const long double cut = 6.4f;
    t.insert(t.end(), {static_cast<long double>(1e-10), 1.5L, 2.5L, 3.5L, 4.5L, cut, 110.0L,
                       106.5358917032284098993559866982569368395L,   // erfc = 2^-16382
                       106.7406322521633716848984146776979377193L,   // erfc = 2^-16445
                       106.7438789362589123686759175408558979241L});  // erfc = 2^-16446
    iv = {{tiny, static_cast<long double>(1e-10)}, {static_cast<long double>(1e-10), 0.5L},
          {0.5L, 1.5L}, {1.5L, 2.5L}, {2.5L, 4.5L}, {4.5L, cut}, {cut, 110}, {110, max},
          {106.4L, 106.8L}};
  } else if (name == "kepra_expm1l") {
    t.insert(t.end(), {eps, log_max});
    iv = {{tiny, eps}, {eps, 0.5L}, {0.5L, log_max}, {log_max, max}};
  } else if (name == "kepra_log1pl") {
    t.insert(t.end(), {eps, 0x1p-64L, root_eps});
    iv = {{tiny, eps}, {eps, 0.5L}, {0.5L, 1}, {1, 0x1p20L}, {0x1p20L, max}};
  } else if (name == "kepra_lgammal") {
    // add_with_neighbours mirrors each point, so these integers also supply the poles at -3 to
    // -30; those at 0, -1 and -2 come from the common list.
    for (int n = 3; n <= 30; ++n) t.push_back(n);
    for (int n = 0; n <= 30; ++n) t.push_back(n + 0.5L);
    t.insert(t.end(), {root_eps, pow2(-16384), 15.0L, 100.0L, 170.0L,
                       1.04857386851489383575305842186e+4928L});  // the result overflows
    iv = {{tiny, root_eps}, {root_eps, 1},  {1, 1.5L},   {1.5L, 2},
          {2, 3},           {3, 15},        {15, 100},   {100, 1e4927L},
          {1e4927L, max}};
  } else if (name == "kepra_tgammal") {
    for (int n = 3; n <= 30; ++n) t.push_back(n);
    for (int n = 0; n <= 30; ++n) t.push_back(n + 0.5L);
    t.insert(t.end(), {root_eps, pow2(-16384), 169.0L, 170.0L, 171.0L,
                       1544.967061178574849898256821247609339842L,   // the power splits
                       1754.362766269375709036674318179612976496L,   // Gamma(-x) subnormal
                       1755.548342904462917003889216070203361794L,   // Gamma(x) overflows
                       1760.299917658840604178907253224209346699L,   // Gamma(-x) is 0
                       2853.164169124559317688060908202419234161L});  // half the power overflows
    iv = {{tiny, root_eps}, {root_eps, 1},  {1, 20},         {20, 170},
          {170, 1545},      {1545, 1761},   {1761, 2853.2L}, {2853.2L, max}};
  } else if (name == "kepra_roundl" || name == "kepra_truncl" || name == "kepra_lroundl" ||
             name == "kepra_llroundl") {
    for (int n = 0; n <= 40; ++n) t.push_back(n + 0.5L);
    for (int k : {20, 31, 32, 52, 53, 62, 63, 64, 65}) t.push_back(pow2(k));
    // Exactly representable, as the spacing just below 2^63 is 0.5. Rounding takes it to 2^63, one
    // more than a 64-bit integer holds, while truncation gives 2^63 - 1, which still fits.
    t.push_back(0x1p63L - 0.5L);
    iv = {{tiny, 0.5L}, {0.5L, 0x1p20L}, {0x1p20L, 0x1p63L}, {0x1p63L, 0x1p64L}, {0x1p64L, max}};
  } else {
    // The classification functions: the encodings and raw patterns carry
    // them; the ranges just span the format.
    iv = {{tiny, min}, {min, max}};
  }
  return p;
}

// Adds 66 inputs per threshold, 33 around t and 33 around -t. For t = 0 both halves are the same
// points, because step starts from key 0 either way.
void add_with_neighbours(std::vector<args>& out, long double t, long double y = 0) {
  for (long double s : {t, -t})
    for (int d = -16; d <= 16; ++d) out.push_back({step(s, d), y});
}

// ---- Pairs -----------------------------------------------------------------

std::vector<long double> pair_values() {
  std::vector<long double> v = encodings();
  for (long double a : {tiny, 2 * tiny, min - tiny, min, step(min_shift, -1), min_shift,
                        step(min_shift, 1), 0.5L, step(1, -1), 1.0L, step(1, 1), 2.0L, 3.0L,
                        eps, 0x1p63L, 1e300L, step(max, -1)}) {
    v.push_back(a);
    v.push_back(-a);
  }
  return v;
}

// Starts with the full square of pair_values, 86 * 86 = 7396 pairs, then adds the edges particular
// to the function, then five random pairs per round. For kepra_fmaxl, which has no edges of its
// own here, that makes 7396 + 5 * 16384 = 89316 inputs.
void add_pairs(std::vector<args>& out, const std::string& name, std::uint64_t seed) {
  const std::vector<long double> v = pair_values();
  for (long double x : v)
    for (long double y : v) out.push_back({x, y});

  if (name == "kepra_hypotl") {
    // y against x * 2^-63, where the correction stops counting, and the
    // edge of overflow.
    for (long double x : {1.0L, 1.5L, 3.0L, max, pow2(-16000), pow2(-16300), pow2(16000)})
      for (int d = -16; d <= 16; ++d)
        for (long double sx : {x, -x}) {
          long double y = step(x * eps, d);
          // Each pair goes in with the small operand second and then first, so a result that
          // depends on the argument order shows.
          out.push_back({sx, y});
          out.push_back({y, -sx});
        }
    // With both arguments near max / sqrt(2) the hypotenuse is close to max, so the 33 steps move
    // the result across the edge of overflow.
    const long double edge = max * 0.70710678118654752440L;
    for (int d = -16; d <= 16; ++d) {
      out.push_back({step(edge, d), edge});
      out.push_back({max, step(pow2(16383 - 32), d)});
    }
  }
  if (name == "kepra_nextafterl" || name == "kepra_nexttowardl") {
    // Every step near the edges of the format, toward either side.
    for (long double t : {0.0L, tiny, min, min_shift, 0.5L, 1.0L, 2.0L, max})
      for (long double s : {t, -t})
        for (int d = -16; d <= 16; ++d) {
          long double x = step(s, d);
          // x itself covers the case of equal arguments, and its two neighbours are targets a
          // single step away.
          for (long double y : {inf, -inf, 0.0L, -0.0L, x, step(x, 1), step(x, -1)})
            out.push_back({x, y});
        }
  }

  rng r{seed};
  const interval all{tiny, max}, middle{0x1p-20L, 0x1p20L};
  for (int i = 0; i < pair_count; ++i) {
    long double sx = (r.next() & 1) ? -1 : 1, sy = (r.next() & 1) ? -1 : 1;
    out.push_back({sx * draw(r, all, false), sy * draw(r, all, false)});
    long double x = sx * draw(r, middle, false);
    out.push_back({x, sy * draw(r, middle, false)});
    // A braced list is evaluated from left to right, which the arguments of a function call are
    // not. The two draws therefore fall in the same order under every compiler.
    out.push_back({raw_draw(r), raw_draw(r)});
    // Close in size, or close in value.
    int k = static_cast<int>(r.next() % 141) - 70;
    // k runs from -70 to 70, past the 64 bits of a significand in both directions. x stays within
    // 2^-20 to 2^20, so the product neither overflows nor becomes subnormal.
    out.push_back({x, sy * x * pow2(k)});
    out.push_back({x, step(x, static_cast<int>(r.next() % 5) - 2)});
  }
}

// The seed depends on the name and not on the index, so adding an export elsewhere in the table
// leaves the fixed inputs of the others as they were.
std::uint64_t seed_of(int e) {
  std::uint64_t s = 0x6B6570726166ull;  // fixed
  for (const char* c = table[e].name; *c; ++c) s = s * 131 + static_cast<unsigned char>(*c);
  return s;
}

}  // namespace

// ---- Public --------------------------------------------------------------

std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Relies on the x86 layout: significand in bytes 0 to 7, sign and exponent in bytes 8 and 9.
// Copying bytes keeps patterns that no arithmetic would produce, such as unnormals.
long double from_bits(std::uint16_t se, std::uint64_t sig) {
  long double x = 0;
  std::memcpy(&x, &sig, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &se, 2);
  return x;
}

std::uint16_t exponent_word(long double x) {
  std::uint16_t se;
  std::memcpy(&se, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return se;
}

std::uint64_t significand(long double x) {
  std::uint64_t sig;
  std::memcpy(&sig, &x, 8);
  return sig;
}

const std::vector<export_info>& exports() { return table; }

// Returns the index into exports(), trying the name as given and then with each prefix. The
// mangled symbols are not searched. Callers must test for -1 before using the result as an index.
int find_export(const std::string& name) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::string full = table[i].name;
    if (name == full || "kepra_" + name == full || "kepra::math::tr1::" + name == full)
      return static_cast<int>(i);
  }
  return -1;
}

// The caller passes the errno accessor because a library loaded with dlmopen has its own C
// library, and with it its own errno. f must really have the type that kind names, as the casts
// below cannot check it.
observation call(shape kind, any_fn f, errno_fn errno_location, args a) {
  observation o{};
  int* err = errno_location();
  auto put = [&o](const void* p, unsigned n) {
    std::memcpy(o.bytes, p, n);  // x86 is little-endian: the bytes are the LE form
    o.size = static_cast<unsigned char>(n);
  };
  *err = errno_sentinel;
  switch (kind) {
    case shape::real1: {
      long double v = reinterpret_cast<long double (*)(long double)>(f)(a.x);
      // Only 10 bytes hold the value. The padding after them is indeterminate and would make equal
      // results look different.
      put(&v, 10);
      break;
    }
    case shape::real2: {
      long double v = reinterpret_cast<long double (*)(long double, long double)>(f)(a.x, a.y);
      put(&v, 10);
      break;
    }
    case shape::long1: {
      // Widened to 64 bits whatever the width of long, so the record has 8 bytes on each target
      // and as_long32 can read it.
      std::int64_t v = reinterpret_cast<long (*)(long double)>(f)(a.x);
      put(&v, 8);
      break;
    }
    case shape::llong1: {
      std::int64_t v = reinterpret_cast<long long (*)(long double)>(f)(a.x);
      put(&v, 8);
      break;
    }
    case shape::bool1: {
      unsigned char v = reinterpret_cast<bool (*)(long double)>(f)(a.x) ? 1 : 0;
      put(&v, 1);
      break;
    }
    case shape::int1: {
      // The class as glibc numbers it, FP_NAN 0 to FP_NORMAL 4, whatever
      // numbers the C library gives the FP_ macros (MinGW-w64's are bit
      // masks); any other value becomes -1.
      const int c = reinterpret_cast<int (*)(long double)>(f)(a.x);
      std::int32_t v = c == FP_NAN         ? 0
                       : c == FP_INFINITE  ? 1
                       : c == FP_ZERO      ? 2
                       : c == FP_SUBNORMAL ? 3
                       : c == FP_NORMAL    ? 4
                                           : -1;
      put(&v, 4);
      break;
    }
  }
  // If the sentinel is still there, the function left errno alone. A function that stored 0 is
  // thus told apart from one that stored nothing.
  o.err = *err;
  return o;
}

bool same(const observation& a, const observation& b) {
  // Compares bits, not values: +0 and -0 differ, and two NaNs are the same only with equal
  // payloads. The size test comes first so that memcmp reads equal lengths.
  return a.size == b.size && a.err == b.err && std::memcmp(a.bytes, b.bytes, a.size) == 0;
}

namespace {

std::string hex80(long double x) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04x:%016llx (%.21Lg)", exponent_word(x),
                static_cast<unsigned long long>(significand(x)), x);
  return buf;
}

std::string errno_text(int e) {
  if (e == errno_sentinel) return "errno untouched";
  if (e == EDOM) return "errno EDOM";
  if (e == ERANGE) return "errno ERANGE";
  return "errno " + std::to_string(e);
}

}  // namespace

std::string describe(shape kind, const observation& o) {
  std::string s;
  if (kind == shape::real1 || kind == shape::real2) {
    long double v = 0;
    std::memcpy(&v, o.bytes, 10);
    s = hex80(v);
  } else {
    std::int64_t v = 0;
    std::memcpy(&v, o.bytes, o.size);
    // The four bytes were copied into a zeroed 64-bit value, so -1 reads as 4294967295 until this
    // cast restores the sign.
    if (o.size == 4) v = static_cast<std::int32_t>(v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld (0x%llx)", static_cast<long long>(v),
                  static_cast<unsigned long long>(v));
    s = buf;
  }
  return s + ", " + errno_text(o.err);
}

std::string describe_args(shape kind, args a) {
  std::string s = "x = " + hex80(a.x);
  if (kind == shape::real2) s += ", y = " + hex80(a.y);
  return s;
}

// Subtracts the keys, so 1.0 to the next value up is 1 and -tiny to tiny is 2. Zeros of opposite
// sign are 0 apart although same() tells them apart. *d is written only when the result is true.
bool ulps_between(shape kind, const observation& old_result, const observation& new_result,
                  long long* d) {
  if (kind != shape::real1 && kind != shape::real2) return false;
  long double a = 0, b = 0;
  std::memcpy(&a, old_result.bytes, 10);
  std::memcpy(&b, new_result.bytes, 10);
  if (a != a || b != b) return false;
  // Keys of opposite sign can lie almost 2^79 apart, far beyond long long, so the difference is
  // cut off before it is narrowed.
  const i128 limit = static_cast<i128>(1) << 62;
  i128 k = key(b) - key(a);
  if (k > limit) k = limit;
  if (k < -limit) k = -limit;
  *d = static_cast<long long>(k);
  return true;
}

// e must be a valid index. The order of the inputs counts, as the digest hashes results one after
// another. For kepra_expm1l the parts are 52 encodings, 9 thresholds * 66, 4 intervals * 16384 and
// 16384 raw patterns, 82566 in all.
std::vector<args> fixed_inputs(int e) {
  const std::string name = table[e].name;
  std::vector<args> out;
  if (table[e].kind == shape::real2) {
    add_pairs(out, name, seed_of(e));
    return out;
  }
  for (long double x : encodings()) out.push_back({x, 0});
  const plan p = plan_of(name);
  for (long double t : p.thresholds) add_with_neighbours(out, t);
  rng r{seed_of(e)};
  for (const interval& iv : p.intervals)
    for (int i = 0; i < per_interval; ++i) {
      long double x = draw(r, iv, i & 1);
      // Bit 0 of i chooses the kind of draw and bit 1 the sign, so every four rounds cover all
      // four combinations once.
      out.push_back({(i & 2) ? -x : x, 0});
    }
  for (int i = 0; i < raw_count; ++i) out.push_back({raw_draw(r), 0});
  return out;
}

// The result depends on e, seed and i alone, so inputs can be produced in any order or on any
// thread. Unlike the fixed set it uses the index e, so reordering the export table changes these
// inputs.
args random_input(int e, std::uint64_t seed, std::uint64_t i) {
  // Each input from its own stream, so that threads can share out ranges.
  rng r{seed ^ (i * 0xD1B54A32D192ED03ull) ^ (static_cast<std::uint64_t>(e) << 56)};
  r.next();
  auto one = [&r, e]() -> long double {
    std::uint64_t c = r.next();
    long double s = (c & 1) ? -1 : 1;
    // Bit 0 is the sign, bits 1 to 3 the source and bit 8 the kind of draw, so the choices are
    // independent. The shares are 2/8 raw, 2/8 middle range, 1/8 all exponents and 3/8 branch
    // intervals.
    switch ((c >> 1) % 8) {
      case 0:
      case 1:
        return raw_draw(r);
      case 2:
      case 3:
        return s * draw(r, {0x1p-20L, 0x1p20L}, false);
      case 4:
        return s * draw(r, {tiny, max}, false);
      default: {
        // Building a plan allocates and compares names, so each thread keeps the last one and
        // rebuilds it only when e changes. Being per thread, it needs no lock.
        static thread_local int cached = -1;
        static thread_local plan p;
        if (cached != e) {
          p = plan_of(table[e].name);
          cached = e;
        }
        const interval& iv = p.intervals[r.next() % p.intervals.size()];
        return s * draw(r, iv, (c >> 8) & 1);
      }
    }
  };
  args a{one(), 0};
  if (table[e].kind == shape::real2) {
    // A quarter of the pairs are close in size, a quarter within two steps of each other, and half
    // independent. Unrelated draws would seldom meet the near-equal cases.
    std::uint64_t c = r.next() % 4;
    if (c == 0)
      a.y = a.x * pow2(static_cast<int>(r.next() % 141) - 70);
    else if (c == 1)
      a.y = step(a.x, static_cast<int>(r.next() % 5) - 2);
    else
      a.y = one();
    if (r.next() & 1) a.y = -a.y;
  }
  return a;
}

}  // namespace kepra_fidelity
