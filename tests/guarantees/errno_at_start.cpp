// SPDX-License-Identifier: MIT
// A program that loads the library and calls nothing finds errno as a
// program without the library does: zero at the start of main.  Built twice,
// linked with the library and without it, so that a failure of the second
// points at the environment rather than at the library.
#include <link.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

int find_library(dl_phdr_info* info, std::size_t, void*) {
  return info->dlpi_name && std::strstr(info->dlpi_name, "libkepra_math_c99l.so") ? 1 : 0;
}

}  // namespace

int main() {
  int at_start = errno;
  bool loaded = dl_iterate_phdr(find_library, nullptr) != 0;
  std::printf("library loaded: %s; errno at the start of main: %d\n", loaded ? "yes" : "no",
              at_start);
  if (loaded != (KEPRA_TEST_EXPECT_LIBRARY != 0)) {
    std::fprintf(stderr, "the library is %s loaded, contrary to how this program was linked\n",
                 loaded ? "" : "not");
    return 1;
  }
  return at_start == 0 ? 0 : 1;
}
