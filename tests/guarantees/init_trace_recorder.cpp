// SPDX-License-Identifier: MIT
// Receives the reports of the load-time initializers of the traced library
// build.  It runs while the library is being loaded, so it keeps its record
// in fixed storage and allocates nothing; it lives in a library of its own,
// which the traced build depends on and which is therefore ready first.
#include <atomic>
#include <cerrno>

#include "init_trace.hpp"

namespace {

constexpr int capacity = 256;
kepra_init_trace_entry entries[capacity];
std::atomic<int> count{0};

}  // namespace

extern "C" __attribute__((visibility("default"))) void kepra_math_trace_init(const char* family,
                                                                              long double arg) {
  int saved = errno;
  int i = count.fetch_add(1);
  if (i >= capacity) return;
  int k = 0;
  for (; family[k] && k + 1 < static_cast<int>(sizeof entries[i].family); ++k)
    entries[i].family[k] = family[k];
  entries[i].family[k] = 0;
  entries[i].arg = arg;
  entries[i].errno_before = saved;
}

extern "C" __attribute__((visibility("default"))) int kepra_init_trace_count(void) {
  return count.load();
}

extern "C" __attribute__((visibility("default"))) int kepra_init_trace_capacity(void) {
  return capacity;
}

extern "C" __attribute__((visibility("default"))) const kepra_init_trace_entry*
kepra_init_trace_entries(void) {
  return entries;
}
