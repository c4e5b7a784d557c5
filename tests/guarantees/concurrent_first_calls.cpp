// SPDX-License-Identifier: MIT
// Many threads make the first calls of every export at once, right after the
// library is loaded, and must see exactly what a single thread sees: the
// same result bits and the same errno, on every call.
//
// The reference comes from a separate process (this program run with
// --reference), so it is made by one thread in a process where nothing ran
// concurrently; a race that corrupted a table for good would otherwise show
// in both runs alike.  A single-threaded run in this process after the
// threads finish is compared as well.
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "export_calls.hpp"

using namespace kepra_guarantee;

namespace {

bool same(const result& a, const result& b) {
  return a.se == b.se && a.sig == b.sig && a.integer == b.integer && a.err == b.err;
}

void print_result(const char* label, const result& r) {
  std::fprintf(stderr, "    %s: 0x%04x:%016" PRIx64 " / %lld, errno %d\n", label, r.se, r.sig,
               r.integer, r.err);
}

void print_arguments(int index) {
  for (int e = 0; e < export_count(); ++e) {
    int first = first_result_of(e);
    if (index < first || index >= first + calls_of(e)) continue;
    int k = index - first;
    const export_fn& f = export_at(e);
    if (f.kind == shape::real2) {
      std::fprintf(stderr, "  %s(%.21Lg, %.21Lg)\n", f.name, pair_value(k / pair_value_count()),
                   pair_value(k % pair_value_count()));
    } else {
      std::fprintf(stderr, "  %s(%.21Lg)\n", f.name, unary_input(k));
    }
  }
}

// Compares a run with the reference; reports the first few differences.
int compare(const char* what, const std::vector<result>& got, const std::vector<result>& want) {
  int differences = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (same(got[i], want[i])) continue;
    if (++differences <= 5) {
      std::fprintf(stderr, "%s differs from the single-threaded run:\n", what);
      print_arguments(static_cast<int>(i));
      print_result("got ", got[i]);
      print_result("want", want[i]);
    }
  }
  return differences;
}

bool read_reference(std::vector<result>& out) {
  char self[4096];
#if defined(_WIN32)
  // The results come through the pipe as bytes, untranslated.
  const DWORD len = GetModuleFileNameA(nullptr, self, sizeof self);
  if (len == 0 || len == sizeof self) return false;
  std::string command = std::string("\"") + self + "\" --reference";
  FILE* p = _popen(command.c_str(), "rb");
#else
  ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
  if (len <= 0) return false;
  self[len] = 0;
  std::string command = std::string("'") + self + "' --reference";
  FILE* p = popen(command.c_str(), "r");
#endif
  if (!p) return false;
  std::size_t n = std::fread(out.data(), sizeof(result), out.size(), p);
#if defined(_WIN32)
  int status = _pclose(p);
#else
  int status = pclose(p);
#endif
  return n == out.size() && status == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int calls = calls_per_run();

  if (argc > 1 && std::strcmp(argv[1], "--reference") == 0) {
    std::vector<result> r(calls);
    run_all(0, r.data());
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    return std::fwrite(r.data(), sizeof(result), r.size(), stdout) == r.size() ? 0 : 1;
  }

  // One thread starts at each export, so that every export's first call
  // meets the others'; the rest start together at the next-value functions,
  // whose smallest-value static is the one table no initializer builds.
  const int n_exports = export_count();
  const int extra = 12;
  const int n_threads = n_exports + extra < 16 ? 16 : n_exports + extra;
  std::vector<int> start(n_threads);
  int next_up = find_export("kepra_nextafterl");
  int next_toward = find_export("kepra_nexttowardl");
  for (int t = 0; t < n_threads; ++t) {
    if (t < n_exports) {
      start[t] = t;
    } else {
      int pick = t % 2 ? next_toward : next_up;
      start[t] = pick >= 0 ? pick : t % n_exports;
    }
  }

  std::vector<std::vector<result>> runs(n_threads, std::vector<result>(calls));
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  threads.reserve(n_threads);
  for (int t = 0; t < n_threads; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (!go.load(std::memory_order_acquire)) {
      }
      run_all(start[t], runs[t].data());
    });
  }
  while (ready.load() < n_threads) {
  }
  go.store(true, std::memory_order_release);
  for (auto& th : threads) th.join();

  std::vector<result> reference(calls);
  if (!read_reference(reference)) {
    std::fprintf(stderr, "could not get the single-threaded reference run\n");
    return 1;
  }

  int differences = 0;
  char what[64];
  for (int t = 0; t < n_threads; ++t) {
    std::snprintf(what, sizeof what, "thread %d (starting at %s)", t, export_at(start[t]).name);
    differences += compare(what, runs[t], reference);
  }
  std::vector<result> after(calls);
  run_all(0, after.data());
  differences += compare("the run after the threads", after, reference);

  std::printf("%d threads x %d calls over %d exports: %d differences\n", n_threads, calls,
              n_exports, differences);
  return differences == 0 ? 0 : 1;
}
