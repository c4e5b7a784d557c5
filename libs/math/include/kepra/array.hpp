// SPDX-License-Identifier: MIT
// A fixed-size array whose index operator checks the index.  It holds
// constant tables (the factorials), so it is an aggregate that the compiler
// fills at build time.  A bad index is a fault of the library, never of the
// caller: it stops the program through the C library's assertion report,
// which is kept even when NDEBUG turns assert() off.
#ifndef KEPRA_ARRAY_HPP
#define KEPRA_ARRAY_HPP

#include <sys/cdefs.h>

#include <cstddef>

// The C library's assertion report, as <assert.h> declares it when NDEBUG is
// not defined.
extern "C" void __assert_fail(const char* assertion, const char* file, unsigned int line,
                              const char* function) __THROW __attribute__((__noreturn__));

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
      __assert_fail("(i < N)&&(\"out of range\")", __FILE__, __LINE__, "operator[]");
    return elems[i];
  }
};

}  // namespace kepra

#endif
