// SPDX-License-Identifier: MIT
// Loading the library leaves errno as it was: with errno preset, dlopen
// runs the library's load-time initializers and errno still holds the
// preset value afterwards.  The traced build shows that the initializers did
// run inside dlopen, and what errno was while they ran.
//
// dlopen itself could write errno on its way (a failed search for a
// dependency); a control library with the same dependencies, loaded first,
// shows whether it does here, and if it does the check is skipped.
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>

#include "init_trace.hpp"

namespace {

constexpr int sentinel = 12345;

void* load(const char* path, int* err_after) {
  errno = sentinel;
  void* h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  *err_after = errno;
  if (!h) std::fprintf(stderr, "dlopen %s: %s\n", path, dlerror());
  return h;
}

}  // namespace

int main() {
  int err = 0;
  if (!load(KEPRA_TEST_CONTROL_LIBRARY, &err)) return 1;
  if (err != sentinel) {
    std::printf("skipped: dlopen of a control library changed errno to %d here\n", err);
    return 77;
  }

  int failures = 0;
  if (!load(KEPRA_TEST_LIBRARY, &err)) return 1;
  if (err != sentinel) {
    std::fprintf(stderr, "loading the library changed errno from %d to %d\n", sentinel, err);
    ++failures;
  }

  int before = kepra_init_trace_count();
  if (!load(KEPRA_TEST_TRACED_LIBRARY, &err)) return 1;
  if (err != sentinel) {
    std::fprintf(stderr, "loading the traced library changed errno from %d to %d\n", sentinel, err);
    ++failures;
  }
  int after = kepra_init_trace_count();
  if (after <= before) {
    std::fprintf(stderr, "no initializer ran inside dlopen\n");
    ++failures;
  }
  const kepra_init_trace_entry* e = kepra_init_trace_entries();
  for (int i = before; i < after && i < kepra_init_trace_capacity(); ++i) {
    if (e[i].errno_before != sentinel) {
      std::fprintf(stderr, "errno was %d when %s evaluated %Lg\n", e[i].errno_before, e[i].family,
                   e[i].arg);
      ++failures;
    }
  }
  std::printf("%d initializer evaluations inside dlopen; errno afterwards %d\n", after - before, err);
  return failures ? 1 : 0;
}
