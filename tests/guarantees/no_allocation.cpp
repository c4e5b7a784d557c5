// SPDX-License-Identifier: MIT
// The library allocates nothing: neither while it is loaded (its load-time
// initializers) nor in any call, first calls included.
//
// This program replaces the allocation functions of the C library and of
// the C++ runtime with counting ones.  Every allocation made before main is
// recorded with its caller's address, and none may come from the library's
// code; during main, every allocation at all is counted while the calls of
// all exports run, and there must be none.
//
// Sanitizer runtimes replace the same functions, so under a sanitizer this
// program only reports that it was skipped.
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KEPRA_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define KEPRA_TEST_SANITIZED 1
#endif
#endif

#ifdef KEPRA_TEST_SANITIZED

int main() {
  std::puts("skipped: a sanitizer runtime owns the allocation functions");
  return 77;
}

#else

#include <link.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "export_calls.hpp"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {

// Callers of allocations made before main; fixed storage, since an
// allocation cannot be recorded with another one.
constexpr int caller_capacity = 1 << 16;
void* early_callers[caller_capacity];
std::atomic<int> early_count{0};
std::atomic<bool> main_started{false};

std::atomic<bool> watching{false};
std::atomic<long> watched_calls{0};

void note(void* caller) {
  if (!main_started.load(std::memory_order_relaxed)) {
    int i = early_count.fetch_add(1, std::memory_order_relaxed);
    if (i < caller_capacity) early_callers[i] = caller;
  }
  if (watching.load(std::memory_order_relaxed)) watched_calls.fetch_add(1);
}

void* aligned(std::size_t alignment, std::size_t size, void* caller) {
  note(caller);
  return __libc_memalign(alignment, size);
}

}  // namespace

#define CALLER __builtin_extract_return_addr(__builtin_return_address(0))

extern "C" {

void* malloc(std::size_t n) {
  note(CALLER);
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t s) {
  note(CALLER);
  return __libc_calloc(n, s);
}
void* realloc(void* p, std::size_t n) {
  note(CALLER);
  return __libc_realloc(p, n);
}
void* reallocarray(void* p, std::size_t n, std::size_t s) {
  note(CALLER);
  if (s && n > static_cast<std::size_t>(-1) / s) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_realloc(p, n * s);
}
void free(void* p) {
  if (p) note(CALLER);
  __libc_free(p);
}
void* aligned_alloc(std::size_t a, std::size_t n) { return aligned(a, n, CALLER); }
void* memalign(std::size_t a, std::size_t n) { return aligned(a, n, CALLER); }
void* valloc(std::size_t n) { return aligned(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), n, CALLER); }
void* pvalloc(std::size_t n) {
  std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return aligned(page, (n + page - 1) / page * page, CALLER);
}
int posix_memalign(void** out, std::size_t a, std::size_t n) {
  void* p = aligned(a, n, CALLER);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"

namespace {

void* counted_new(std::size_t n, void* caller) {
  note(caller);
  void* p = __libc_malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
void* counted_new_aligned(std::size_t n, std::align_val_t a, void* caller) {
  void* p = aligned(static_cast<std::size_t>(a), n ? n : 1, caller);
  if (!p) throw std::bad_alloc();
  return p;
}
void counted_delete(void* p, void* caller) {
  if (p) note(caller);
  __libc_free(p);
}

}  // namespace

void* operator new(std::size_t n) { return counted_new(n, CALLER); }
void* operator new[](std::size_t n) { return counted_new(n, CALLER); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  note(CALLER);
  return __libc_malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  note(CALLER);
  return __libc_malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) { return counted_new_aligned(n, a, CALLER); }
void* operator new[](std::size_t n, std::align_val_t a) { return counted_new_aligned(n, a, CALLER); }
void operator delete(void* p) noexcept { counted_delete(p, CALLER); }
void operator delete[](void* p) noexcept { counted_delete(p, CALLER); }
void operator delete(void* p, std::size_t) noexcept { counted_delete(p, CALLER); }
void operator delete[](void* p, std::size_t) noexcept { counted_delete(p, CALLER); }
void operator delete(void* p, std::align_val_t) noexcept { counted_delete(p, CALLER); }
void operator delete[](void* p, std::align_val_t) noexcept { counted_delete(p, CALLER); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { counted_delete(p, CALLER); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { counted_delete(p, CALLER); }

namespace {

struct segment {
  std::uintptr_t begin, end;
};
struct library_map {
  segment segments[16];
  int count = 0;
};

int find_library(dl_phdr_info* info, std::size_t, void* data) {
  auto* map = static_cast<library_map*>(data);
  if (!info->dlpi_name || !std::strstr(info->dlpi_name, "libkepra_math_c99l.so")) return 0;
  for (int i = 0; i < info->dlpi_phnum && map->count < 16; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    std::uintptr_t b = info->dlpi_addr + ph.p_vaddr;
    map->segments[map->count++] = {b, b + ph.p_memsz};
  }
  return 1;
}

bool inside(const library_map& map, void* p) {
  auto a = reinterpret_cast<std::uintptr_t>(p);
  for (int i = 0; i < map.count; ++i)
    if (a >= map.segments[i].begin && a < map.segments[i].end) return true;
  return false;
}

// Allocations of the C library's own and of the C++ runtime, made through
// calls the compiler cannot see through; they must be counted, or the
// replacement would not be in effect.
long count_known_allocations() {
  void* (*volatile do_malloc)(std::size_t) = std::malloc;
  char* (*volatile do_strdup)(const char*) = strdup;
  void* (*volatile do_new)(std::size_t) = ::operator new;
  watched_calls = 0;
  watching = true;
  void* a = do_malloc(24);
  char* b = do_strdup("allocated inside the C library");
  void* c = do_new(40);
  watching = false;
  long n = watched_calls;
  std::free(a);
  std::free(b);
  ::operator delete(c);
  return n;
}

}  // namespace

int main() {
  main_started = true;
  using namespace kepra_guarantee;

  library_map map;
  dl_iterate_phdr(find_library, &map);
  if (map.count == 0) {
    std::fprintf(stderr, "the library is not loaded in this process\n");
    return 1;
  }

  int failures = 0;
  int early = early_count.load();
  if (early > caller_capacity) {
    std::fprintf(stderr, "%d allocations before main, more than can be checked\n", early);
    ++failures;
  }
  int from_library = 0;
  for (int i = 0; i < early && i < caller_capacity; ++i)
    if (inside(map, early_callers[i])) ++from_library;
  if (from_library) {
    std::fprintf(stderr, "%d allocations by the library while it was loaded\n", from_library);
    ++failures;
  }

  long known = count_known_allocations();
  if (known < 3) {
    std::fprintf(stderr, "the allocation functions are not replaced (%ld of 3 seen)\n", known);
    ++failures;
  }

  // The buffers exist before the watch starts; the first run makes the
  // first call of every export.
  std::vector<result> first(calls_per_run()), again(calls_per_run());
  watched_calls = 0;
  watching = true;
  run_all(0, first.data());
  run_all(export_count() / 2, again.data());
  watching = false;
  long during = watched_calls;
  if (during) {
    std::fprintf(stderr, "%ld allocation calls during the calls of the exports\n", during);
    ++failures;
  }

  std::printf("%d allocations before main (none by the library: %s); %d exports x 2 runs of %d "
              "calls: %ld allocation calls\n",
              early, from_library ? "no" : "yes", export_count(), calls_per_run(), during);
  return failures ? 1 : 0;
}

#endif
