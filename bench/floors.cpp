// SPDX-License-Identifier: MIT
#include "floors.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kepra_bench {
namespace {

constexpr long double root_epsilon = 0xB504F333F9DE6484p-95L;        // 2^-31.5
constexpr long double forth_root_epsilon = 0x9837F0518DB8A96Fp-79L;  // 2^-15.75
constexpr long double lanczos_g = 12.2252227365970611572265625L;
constexpr long double pi = 3.141592653589793238462643383279502884L;
constexpr long double euler = 0.5772156649015328606065120900824024310L;

// A constant argument must still reach the platform at run time.
inline long double hidden(long double x) {
  __asm__("" : "+t"(x));
  return x;
}

// Integers by adding and removing 2^63, which rounds |z| < 2^63 to an
// integer: a cast would switch the control word twice.
inline long double nearest_integer(long double a) { return (a + 0x1p63L) - 0x1p63L; }

inline bool is_integral(long double z) {
  long double a = std::fabs(z);
  if (!(a < 0x1p63L)) return true;
  return nearest_integer(a) == a;
}

// The distance from |z| to the nearest integer, as sinpx reduces it.
inline long double reduced(long double z) {
  long double a = std::fabs(z);
  long double fl = nearest_integer(a);
  if (fl > a) fl -= 1;
  long double half = fl / 2;
  long double dist = a - fl;
  if (nearest_integer(half) != half) dist = (fl + 1) - a;
  if (dist > 0.5L) dist = 1 - dist;
  return dist;
}

// e^(-z^2) as erf_imp forms it, z >= 0.5: the two exponentials of the split.
// x is the argument as it came, z = |x|.
inline long double erf_exponentials(long double z, const long double& x) {
  // h: the top 32 bits of the significand, as an integer times a power of
  // two, read from x's bits.
  std::uint64_t sig;
  std::uint16_t se;
  std::memcpy(&sig, &x, 8);
  std::memcpy(&se, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  const std::uint64_t scale_bits = static_cast<std::uint64_t>((se & 0x7fff) - 0x3fff - 31 + 1023) << 52;
  double scale;
  std::memcpy(&scale, &scale_bits, 8);
  long double h = static_cast<long double>(static_cast<std::int64_t>(sig >> 32)) * scale;
  long double l = z - h;
  long double s = z * z;
  long double delta = ((h * h - s) + (h + h) * l) + l * l;
  return ::expl(-s) * ::expl(-delta);
}

// The calls of the Lanczos branch of gamma_imp at z > 0 (logl, powl, expl);
// returns the power over the exponential.
inline long double lanczos_calls(long double z) {
  long double w = (z + lanczos_g) - 0.5L;
  long double lw = ::logl(w);
  if (z * lw > 11356.0L) {
    long double h = ::powl(w, z / 2 - 0.25L);
    return h / ::expl(w);
  }
  return ::powl(w, z - 0.5L) / ::expl(w);
}

}  // namespace

long double floor_log1p(long double x) { return ::log1pl(x); }

long double floor_expm1(long double x) {
  long double a = std::fabs(x);
  if (a > 0.5L && a < 11356.0L) return ::expl(x) - 1;
  return x;
}

long double floor_erf(long double x) {
  long double a = std::fabs(x);
  if (a >= 0.5L && a < 6.4f) return erf_exponentials(a, x);
  return x;
}

long double floor_erfc(long double x) {
  // Negative x reflects to -x; between -0.5 and 0 that is the erf range.
  long double a = std::fabs(x);
  if (a >= 0.5L && a < 110.0f) return erf_exponentials(a, x);
  return x;
}

long double floor_tgamma(long double z) {
  if (z <= 0) {
    if (is_integral(z)) return z;
    if (z <= -20) return floor_tgamma(-z) * ::sinl(reduced(z) * pi);
    while (z < 0) z += 1;
  }
  if (is_integral(z) && z < 170) return z;
  if (z < root_epsilon) return z;
  return lanczos_calls(z);
}

long double floor_lgamma(long double z) {
  if (z <= -root_epsilon) {
    if (is_integral(z)) return z;
    long double t = std::fabs(z * ::sinl(reduced(z) * pi));
    return (::logl(hidden(pi)) - floor_lgamma(-z)) - ::logl(t);
  }
  if (z < root_epsilon) return ::logl(std::fabs(1 / z - euler));
  if (z < 15) {
    if (z == 1 || z == 2) return 0;
    long double r = 0;
    if (z > 2) {
      while (z >= 3) {
        z -= 1;
        r = ::logl(z) + r;
      }
    } else if (z < 1) {
      r = -::logl(z);
    }
    return r;
  }
  if (z < 100) return ::logl(is_integral(z) ? z : lanczos_calls(z));
  // lanczos_sum_expG_scaled(z) tends to 1.23e-5 as z grows.
  long double w = (z + lanczos_g) - 0.5L;
  return (z - 0.5L) * (::logl(w) - 1) + ::logl(hidden(1.2295e-5L));
}

long double floor_acosh(long double x) {
  long double y = x - 1;
  if (y < root_epsilon) return ::sqrtl(y + y);
  if (x > 1 / root_epsilon) return ::logl(x);
  if (x < 1.5L) return ::log1pl(::sqrtl(y * y + (y + y)) + y);
  return ::logl(::sqrtl(x * x - 1) + x);
}

long double floor_asinh(long double x) {
  long double a = std::fabs(x);
  if (a < forth_root_epsilon) return x;
  if (a > 1 / root_epsilon) return ::logl(a);
  if (a < 0.5L) {
    // sqrt1pm1(a^2) = expm1(log1p(a^2) / 2), the expm1 a rational there.
    long double l = ::log1pl(a * a) / 2;
    return ::log1pl(l + a);
  }
  return ::logl(::sqrtl(a * a + 1) + a);
}

long double floor_atanh(long double x) {
  long double a = std::fabs(x);
  if (a < forth_root_epsilon || a > 1 - 0x1p-63L) return x;
  if (a < 0.5L) return ::log1pl(x) - ::log1pl(-x);
  return ::logl((x + 1) / (1 - x));
}

}  // namespace kepra_bench
