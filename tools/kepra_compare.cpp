// SPDX-License-Identifier: MIT
// kepra_compare: loads two builds of the shared library side by side and
// calls both on the same inputs, bit for bit in value and errno: the fixed
// input set of the fidelity guard and N random 80-bit inputs per export, in
// a chosen control state.  Prints every export's number of differences and
// the first ones; exits with 1 when there is any.
//
//   kepra_compare [options] OLD.so NEW.so
//     --exports a,b,...   only these (erfl, kepra_erfl, isnan, ...; default all)
//     --random N          random inputs per export (default 1000000)
//     --seed S            seed of the random inputs (default 1)
//     --threads T         worker threads (default: the processors it may use)
//     --round MODE        nearest, upward, downward, towardzero or all (default nearest)
//     --precision P       x87 precision control: 24, 53 or 64 (default 64)
//     --ftz, --daz        set MXCSR flush-to-zero, denormals-are-zero
//     --show K            differences printed per export (default 5)
//     --no-fixed          random inputs only
//
// The libraries are loaded with dlmopen into namespaces of their own: two
// files with the same soname would otherwise be one object.  Each copy sets
// the errno of its own C library, which is read through that copy.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <link.h>
#include <sched.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fidelity_inputs.hpp"

namespace {

using namespace kepra_fidelity;

struct control {
  int round = FE_TONEAREST;
  int precision = 64;
  bool ftz = false, daz = false;
};

void set_control(const control& c) {
  std::fesetround(c.round);
  unsigned short cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  const unsigned short pc = c.precision == 24 ? 0x000 : c.precision == 53 ? 0x200 : 0x300;
  cw = static_cast<unsigned short>((cw & ~0x300) | pc);
  asm volatile("fldcw %0" : : "m"(cw));
  unsigned int csr = _mm_getcsr() & ~0x8040u;
  if (c.ftz) csr |= 0x8000;
  if (c.daz) csr |= 0x0040;
  _mm_setcsr(csr);
}

struct library {
  std::string path;
  void* handle = nullptr;
  Lmid_t lmid = 0;
  errno_fn errno_location = nullptr;
  std::vector<any_fn> fns;
};

bool load(library& lib, const std::string& path) {
  lib.path = path;
  lib.handle = dlmopen(LM_ID_NEWLM, path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib.handle) {
    std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
    return false;
  }
  if (dlinfo(lib.handle, RTLD_DI_LMID, &lib.lmid) != 0) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), dlerror());
    return false;
  }
  lib.errno_location = reinterpret_cast<errno_fn>(dlsym(lib.handle, "__errno_location"));
  if (!lib.errno_location) {
    std::fprintf(stderr, "%s: no errno of its own C library\n", path.c_str());
    return false;
  }
  for (const export_info& x : exports()) {
    void* p = dlsym(lib.handle, x.symbol);
    if (!p) {
      std::fprintf(stderr, "%s: no symbol %s\n", path.c_str(), x.symbol);
      return false;
    }
    lib.fns.push_back(reinterpret_cast<any_fn>(p));
  }
  // acosh(0) is a domain error: the copy's errno must show it.
  const int acosh = find_export("acoshl");
  if (call(exports()[acosh].kind, lib.fns[acosh], lib.errno_location, {0, 0}).err != EDOM) {
    std::fprintf(stderr, "%s: its errno cannot be observed\n", path.c_str());
    return false;
  }
  return true;
}

struct difference {
  std::uint64_t index;  // fixed inputs first, then the random ones
  args in;
  observation old_result, new_result;
};

struct tally {
  std::atomic<std::uint64_t> count{0};
  std::atomic<long long> most_ulps{0};  // largest |new - old| of real results
  std::mutex m;
  std::vector<difference> first;  // the lowest indices, at most `show`
};

struct options {
  std::vector<int> selected;
  std::uint64_t random = 1000000;
  std::uint64_t seed = 1;
  unsigned threads = 0;
  std::vector<std::pair<std::string, int>> rounds;
  control state;
  unsigned show = 5;
  bool fixed = true;
};

int usage() {
  std::fprintf(stderr,
               "usage: kepra_compare [--exports a,b,...] [--random N] [--seed S] [--threads T]\n"
               "                     [--round nearest|upward|downward|towardzero|all]\n"
               "                     [--precision 24|53|64] [--ftz] [--daz] [--show K]\n"
               "                     [--no-fixed] OLD.so NEW.so\n");
  return 2;
}

bool parse(int argc, char** argv, options& o, std::vector<std::string>& files) {
  const std::pair<const char*, int> modes[] = {{"nearest", FE_TONEAREST},
                                               {"upward", FE_UPWARD},
                                               {"downward", FE_DOWNWARD},
                                               {"towardzero", FE_TOWARDZERO}};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) return "";
      return argv[++i];
    };
    if (a == "--exports") {
      std::stringstream s(value());
      std::string name;
      while (std::getline(s, name, ',')) {
        int e = find_export(name);
        if (e < 0) {
          std::fprintf(stderr, "no export %s\n", name.c_str());
          return false;
        }
        o.selected.push_back(e);
      }
    } else if (a == "--random") {
      o.random = std::strtoull(value().c_str(), nullptr, 10);
    } else if (a == "--seed") {
      o.seed = std::strtoull(value().c_str(), nullptr, 0);
    } else if (a == "--threads") {
      o.threads = static_cast<unsigned>(std::strtoul(value().c_str(), nullptr, 10));
    } else if (a == "--round") {
      const std::string m = value();
      bool found = false;
      for (const auto& mode : modes)
        if (m == "all" || m == mode.first) {
          o.rounds.emplace_back(mode.first, mode.second);
          found = true;
        }
      if (!found) return false;
    } else if (a == "--precision") {
      o.state.precision = std::atoi(value().c_str());
      if (o.state.precision != 24 && o.state.precision != 53 && o.state.precision != 64)
        return false;
    } else if (a == "--ftz") {
      o.state.ftz = true;
    } else if (a == "--daz") {
      o.state.daz = true;
    } else if (a == "--show") {
      o.show = static_cast<unsigned>(std::strtoul(value().c_str(), nullptr, 10));
    } else if (a == "--no-fixed") {
      o.fixed = false;
    } else if (!a.empty() && a[0] == '-') {
      return false;
    } else {
      files.push_back(a);
    }
  }
  if (o.selected.empty())
    for (int e = 0; e < static_cast<int>(exports().size()); ++e) o.selected.push_back(e);
  if (o.rounds.empty()) o.rounds.emplace_back("nearest", FE_TONEAREST);
  if (o.threads == 0) {
    // The processors this process may run on (taskset), not all there are.
    cpu_set_t set;
    CPU_ZERO(&set);
    o.threads = sched_getaffinity(0, sizeof set, &set) == 0
                    ? static_cast<unsigned>(CPU_COUNT(&set))
                    : std::max(1u, std::thread::hardware_concurrency());
  }
  return files.size() == 2;
}

// Work is handed out in chunks of one export's inputs.
struct chunk {
  int slot;  // position in options::selected
  std::uint64_t begin, end;
};

constexpr std::uint64_t chunk_size = 4096;

void run_mode(const options& o, const library& a, const library& b,
              const std::vector<std::vector<args>>& fixed, std::vector<tally>& tallies,
              control state) {
  std::vector<chunk> work;
  for (std::size_t s = 0; s < o.selected.size(); ++s) {
    const std::uint64_t total = fixed[s].size() + o.random;
    for (std::uint64_t i = 0; i < total; i += chunk_size)
      work.push_back({static_cast<int>(s), i, std::min(total, i + chunk_size)});
  }
  std::atomic<std::size_t> next{0};
  auto worker = [&]() {
    const control normal;
    std::vector<args> batch(chunk_size);
    for (;;) {
      const std::size_t w = next.fetch_add(1);
      if (w >= work.size()) break;
      const chunk c = work[w];
      const int e = o.selected[c.slot];
      const auto& fx = fixed[c.slot];
      // The inputs are made in the default state, the calls in the chosen one.
      set_control(normal);
      for (std::uint64_t i = c.begin; i < c.end; ++i)
        batch[i - c.begin] = i < fx.size() ? fx[i] : random_input(e, o.seed, i - fx.size());
      set_control(state);
      const shape kind = exports()[e].kind;
      tally& t = tallies[c.slot];
      for (std::uint64_t i = c.begin; i < c.end; ++i) {
        const args in = batch[i - c.begin];
        observation ra = call(kind, a.fns[e], a.errno_location, in);
        observation rb = call(kind, b.fns[e], b.errno_location, in);
        if (same(ra, rb)) continue;
        t.count.fetch_add(1);
        long long u = 0;
        if (ulps_between(kind, ra, rb, &u)) {
          u = u < 0 ? -u : u;
          long long seen = t.most_ulps.load();
          while (u > seen && !t.most_ulps.compare_exchange_weak(seen, u)) {
          }
        }
        std::lock_guard<std::mutex> lock(t.m);
        t.first.push_back({i, in, ra, rb});
        std::sort(t.first.begin(), t.first.end(),
                  [](const difference& x, const difference& y) { return x.index < y.index; });
        if (t.first.size() > o.show) t.first.resize(o.show);
      }
      set_control(normal);
    }
  };
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < o.threads; ++i) pool.emplace_back(worker);
  for (auto& th : pool) th.join();
}

}  // namespace

int main(int argc, char** argv) {
  options o;
  std::vector<std::string> files;
  if (!parse(argc, argv, o, files)) return usage();

  library a, b;
  if (!load(a, files[0]) || !load(b, files[1])) return 2;
  // Two namespaces, two copies: otherwise the comparison would compare a
  // library with itself.
  if (a.lmid == b.lmid || a.fns[0] == b.fns[0] || a.errno_location == b.errno_location) {
    std::fprintf(stderr, "the two libraries were not loaded as two distinct copies\n");
    return 2;
  }

  std::vector<std::vector<args>> fixed;
  for (int e : o.selected) fixed.push_back(o.fixed ? fixed_inputs(e) : std::vector<args>{});

  std::printf("old: %s\nnew: %s\n", files[0].c_str(), files[1].c_str());
  std::uint64_t all_differences = 0;
  for (const auto& mode : o.rounds) {
    control state = o.state;
    state.round = mode.second;
    std::printf("\n== rounding %s, x87 precision %d, FTZ %s, DAZ %s; %llu random inputs per export, "
                "seed %llu, %u threads\n",
                mode.first.c_str(), state.precision, state.ftz ? "on" : "off",
                state.daz ? "on" : "off", static_cast<unsigned long long>(o.random),
                static_cast<unsigned long long>(o.seed), o.threads);
    std::vector<tally> tallies(o.selected.size());
    run_mode(o, a, b, fixed, tallies, state);
    for (std::size_t s = 0; s < o.selected.size(); ++s) {
      const export_info& x = exports()[o.selected[s]];
      const std::uint64_t n = tallies[s].count.load();
      all_differences += n;
      std::printf("%-30s %12llu differences in %llu calls (%zu fixed + %llu random)", x.name,
                  static_cast<unsigned long long>(n),
                  static_cast<unsigned long long>(fixed[s].size() + o.random), fixed[s].size(),
                  static_cast<unsigned long long>(o.random));
      const long long most = tallies[s].most_ulps.load();
      if (most > 0) std::printf(", up to %lld ulps", most);
      std::printf("\n");
      for (const difference& d : tallies[s].first) {
        const bool is_fixed = d.index < fixed[s].size();
        long long u = 0;
        char ulps[48] = "";
        if (ulps_between(x.kind, d.old_result, d.new_result, &u) && u != 0)
          std::snprintf(ulps, sizeof ulps, "%+lld ulps", u);
        std::printf("    %s #%llu: %s\n      old: %s\n      new: %s%s%s\n",
                    is_fixed ? "fixed" : "random",
                    static_cast<unsigned long long>(is_fixed ? d.index : d.index - fixed[s].size()),
                    describe_args(x.kind, d.in).c_str(), describe(x.kind, d.old_result).c_str(),
                    describe(x.kind, d.new_result).c_str(), *ulps ? "; " : "", ulps);
      }
    }
  }
  std::printf("\n%s: %llu differences in total\n", all_differences ? "DIFFERENT" : "IDENTICAL",
              static_cast<unsigned long long>(all_differences));
  return all_differences ? 1 : 0;
}
