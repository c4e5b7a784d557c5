// SPDX-License-Identifier: MIT
// A fixed-size array whose index operator checks the index.  It holds
// constant tables (the factorials), so it is an aggregate that the compiler
// fills at build time.  A bad index is a fault of the library, never of the
// caller: it stops the program through the assertion report, which
// is kept even when NDEBUG turns assert() off.
#ifndef KEPRA_ARRAY_HPP
#define KEPRA_ARRAY_HPP

#include <cstddef>

#include "kepra/machine/machine.hpp"

namespace kepra {

template <class T, std::size_t N>
struct array {
  using value_type = T;
  using size_type = std::size_t;

  T elems[N];

  static constexpr size_type size() { return N; }
  constexpr const T* data() const { return elems; }
  constexpr const T* begin() const { return elems; }
  constexpr const T* end() const { return elems + N; }

  constexpr const T& operator[](size_type i) const {
    if (!((i < N) && ("out of range")))
      math::platform::assertion_failed("(i < N)&&(\"out of range\")", __FILE__, __LINE__,
                                       "operator[]");
    return elems[i];
  }
};

}  // namespace kepra

#endif
