// SPDX-License-Identifier: MIT
// The fidelity guard: for every export and every rounding mode, a SHA-256
// digest of the result bits and errno over the export's fixed input set,
// checked against the digests recorded in digests.txt.  A changed last bit
// anywhere in the set changes the digest.
//
//   kepra_fidelity --check FILE [OVER...]   recompute and compare (the ctest test)
//   kepra_fidelity --write FILE [OVER...]   record the digests of this build
//
// Each OVER file holds the digests of a target whose results differ from
// FILE's for a reason of the target (on i386 lround's range, with long 32
// bits), and replaces FILE's lines for the same export and rounding mode.
// --write then writes the last file only, with the lines of this build that
// differ from the files before it, and keeps that file's heading comment.
//
//   kepra_fidelity --observe N [--long-bits 32]
//
// prints, for every export and control state (the four rounding modes, 53-
// and 24-bit precision, flush-to-zero with denormals-are-zero), a SHA-256 of
// the results over each run of 65536 of its inputs: the fixed set, then N
// random ones (seed 1).  Two builds for different targets, which cannot be
// loaded side by side as kepra_compare loads two of one target, are
// compared by the difference of these lines.  --long-bits 32 gives lround
// the results of a 32-bit long, from those of a wider one: a result outside
// [-2^31, 2^31 - 1] becomes the overflow report, the extreme on its side
// with ERANGE.
//
// The library is called as users call it: through the public header and the
// shared library.
#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif
#include <xmmintrin.h>

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fidelity_inputs.hpp"
#include "kepra/math_c99l.h"
#include "sha256.hpp"

namespace {

using namespace kepra_fidelity;

// Erases a function's type so that all exports fit in one table. C++ allows this cast as long as
// the pointer is cast back to its real type before the call, which is why the shape in exports()
// must match the function stored here.
template <class F>
any_fn fn(F* f) {
  return reinterpret_cast<any_fn>(f);
}

// In the order of exports().
const std::pair<const char*, any_fn> linked[] = {
    {"kepra_acoshl", fn(kepra_acoshl)},
    {"kepra_asinhl", fn(kepra_asinhl)},
    {"kepra_atanhl", fn(kepra_atanhl)},
    {"kepra_cbrtl", fn(kepra_cbrtl)},
    {"kepra_copysignl", fn(kepra_copysignl)},
    {"kepra_erfcl", fn(kepra_erfcl)},
    {"kepra_erfl", fn(kepra_erfl)},
    {"kepra_expm1l", fn(kepra_expm1l)},
    {"kepra_fmaxl", fn(kepra_fmaxl)},
    {"kepra_fminl", fn(kepra_fminl)},
    {"kepra::math::tr1::fpclassify", fn(kepra::math::tr1::fpclassify<long double>)},
    {"kepra_hypotl", fn(kepra_hypotl)},
    {"kepra::math::tr1::isfinite", fn(kepra::math::tr1::isfinite<long double>)},
    {"kepra::math::tr1::isinf", fn(kepra::math::tr1::isinf<long double>)},
    {"kepra::math::tr1::isnan", fn(kepra::math::tr1::isnan<long double>)},
    {"kepra::math::tr1::isnormal", fn(kepra::math::tr1::isnormal<long double>)},
    {"kepra_lgammal", fn(kepra_lgammal)},
    {"kepra_llroundl", fn(kepra_llroundl)},
    {"kepra_log1pl", fn(kepra_log1pl)},
    {"kepra_lroundl", fn(kepra_lroundl)},
    {"kepra_nextafterl", fn(kepra_nextafterl)},
    {"kepra_nexttowardl", fn(kepra_nexttowardl)},
    {"kepra_roundl", fn(kepra_roundl)},
    {"kepra::math::tr1::signbit", fn(kepra::math::tr1::signbit<long double>)},
    {"kepra_tgammal", fn(kepra_tgammal)},
    {"kepra_truncl", fn(kepra_truncl)},
};

// errno is a macro for a per-thread object, so its address is handed to call() through a function.
int* errno_here() { return &errno; }

// The names are part of the keys in the digest file, so renaming one orphans its recorded lines.
const std::pair<const char*, int> modes[] = {
    {"nearest", FE_TONEAREST},
    {"upward", FE_UPWARD},
    {"downward", FE_DOWNWARD},
    {"towardzero", FE_TOWARDZERO},
};

std::string digest(int e, const std::vector<args>& in, int mode) {
  const export_info& x = exports()[e];
  sha256 h;
  std::fesetround(mode);
  for (const args& a : in) {
    observation o = call(x.kind, linked[e].second, errno_here, a);
    unsigned char err[4];
    for (int i = 0; i < 4; ++i) err[i] = static_cast<unsigned char>(static_cast<unsigned>(o.err) >> (8 * i));
    h.update(o.bytes, o.size);
    h.update(err, 4);
  }
  std::fesetround(FE_TONEAREST);
  return h.hex_digest();
}

// Where this build's library and the compare tool beside this program are.
// Windows has no compare tool (it loads its libraries with dlmopen): one of
// a Linux build compares the Linux libraries.
#if defined(_WIN32)
std::string library_path() {
  char buf[MAX_PATH];
  const HMODULE library = GetModuleHandleA("kepra_math_c99l.dll");
  const DWORD n = library ? GetModuleFileNameA(library, buf, sizeof buf) : 0;
  if (n == 0 || n == sizeof buf) return "NEW/kepra_math_c99l.dll";
  return std::string(buf, n);
}

std::string compare_tool() { return "kepra_compare"; }
#else
std::string library_path() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&kepra_erfl), &info) && info.dli_fname) return info.dli_fname;
  return "NEW/libkepra_math_c99l.so.1";
}

std::string compare_tool() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "kepra_compare";
  std::string self(buf, static_cast<std::size_t>(n));
  return self.substr(0, self.rfind('/') + 1) + "kepra_compare";
}
#endif

int usage() {
  std::fprintf(stderr,
               "usage: kepra_fidelity --check FILE [OVER...] | --write FILE [OVER...]\n"
               "       kepra_fidelity --observe N [--long-bits 32]\n");
  return 2;
}

// --- --observe ---

struct state {
  const char* name;
  int round;
  unsigned short precision;  // the x87 precision control field
  unsigned int flush;        // MXCSR flush-to-zero and denormals-are-zero
};

const state states[] = {
    {"nearest", FE_TONEAREST, 0x300, 0},      {"upward", FE_UPWARD, 0x300, 0},
    {"downward", FE_DOWNWARD, 0x300, 0},      {"towardzero", FE_TOWARDZERO, 0x300, 0},
    {"53-bit", FE_TONEAREST, 0x200, 0},       {"24-bit", FE_TONEAREST, 0x000, 0},
    {"ftz+daz", FE_TONEAREST, 0x300, 0x8040},
};

void set_state(const state& s) {
  std::fesetround(s.round);
  unsigned short cw;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  cw = static_cast<unsigned short>((cw & ~0x300u) | s.precision);
  __asm__ __volatile__("fldcw %0" : : "m"(cw));
  _mm_setcsr((_mm_getcsr() & ~0x8040u) | s.flush);
}

// lround's result as a 32-bit long gives it: the overflow report where the
// wider result does not fit.
void as_long32(observation& o) {
  std::int64_t v;
  std::memcpy(&v, o.bytes, 8);
  if (o.err == ERANGE || v < INT32_MIN || v > INT32_MAX) {
    v = v < 0 ? INT32_MIN : INT32_MAX;
    o.err = ERANGE;
  }
  std::memcpy(o.bytes, &v, 8);
}

int observe(std::uint64_t random, bool long32) {
  constexpr std::size_t run = 65536;
  const state default_state = states[0];
  for (int e = 0; e < static_cast<int>(exports().size()); ++e) {
    std::vector<args> in = fixed_inputs(e);
    for (std::uint64_t i = 0; i < random; ++i) in.push_back(random_input(e, 1, i));
    const bool map_long = long32 && exports()[e].kind == shape::long1;
    for (const state& s : states) {
      for (std::size_t first = 0; first < in.size(); first += run) {
        const std::size_t end = std::min(in.size(), first + run);
        sha256 h;
        set_state(s);
        for (std::size_t i = first; i < end; ++i) {
          observation o = call(exports()[e].kind, linked[e].second, errno_here, in[i]);
          if (map_long) as_long32(o);
          unsigned char err[4];
          for (int k = 0; k < 4; ++k)
            err[k] = static_cast<unsigned char>(static_cast<unsigned>(o.err) >> (8 * k));
          h.update(o.bytes, o.size);
          h.update(err, 4);
        }
        set_state(default_state);
        std::printf("%s %s %zu %zu %s\n", exports()[e].name, s.name, first, end - first,
                    h.hex_digest().c_str());
      }
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 2;
}

// Reads "name mode count digest" lines into recorded ("name mode" -> "count
// digest"), later files replacing earlier lines; the leading comment lines
// of the file go to heading, if asked.
bool read_digests(const std::string& file, std::map<std::string, std::string>& recorded,
                  std::string* heading = nullptr) {
  std::ifstream f(file);
  if (!f) return false;
  std::string line;
  bool leading = true;
  while (std::getline(f, line)) {
    if (!line.empty() && line[0] == '#') {
      if (leading && heading) *heading += line + "\n";
      continue;
    }
    leading = false;
    if (line.empty()) continue;
    std::istringstream s(line);
    std::string name, mode, count, hex;
    s >> name >> mode >> count >> hex;
    recorded[name + " " + mode] = count + " " + hex;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string what = argv[1];
  if (what == "--observe") {
    char* end = nullptr;
    const unsigned long long random = std::strtoull(argv[2], &end, 10);
    if (*end != '\0') return usage();
    if (argc == 3) return observe(random, false);
    if (argc == 5 && std::string(argv[3]) == "--long-bits" && std::string(argv[4]) == "32")
      return observe(random, true);
    return usage();
  }
  const std::vector<std::string> files(argv + 2, argv + argc);
  const std::string& file = files.back();  // the one --write writes
  if (what != "--check" && what != "--write") return usage();

  const int n = static_cast<int>(exports().size());
  if (n != static_cast<int>(sizeof(linked) / sizeof(linked[0]))) return 2;
  for (int e = 0; e < n; ++e)
    if (std::strcmp(linked[e].first, exports()[e].name) != 0) {
      std::fprintf(stderr, "export table out of order at %s\n", linked[e].first);
      return 2;
    }

  // "name mode" -> "count digest": for --check from every file, for --write
  // from the files before the one it writes.
  std::map<std::string, std::string> recorded;
  const std::size_t read = what == "--check" ? files.size() : files.size() - 1;
  for (std::size_t i = 0; i < read; ++i)
    if (!read_digests(files[i], recorded)) {
      std::fprintf(stderr, "cannot read %s\n", files[i].c_str());
      return 2;
    }
  std::string heading;
  if (what == "--write" && files.size() > 1) {
    std::map<std::string, std::string> replaced;
    read_digests(file, replaced, &heading);
  }
  if (heading.empty())
    heading =
        "# SPDX-License-Identifier: MIT\n"
        "# export, rounding mode, number of inputs, SHA-256 of the result bits and errno.\n"
        "# Written by kepra_fidelity --write (cmake --build --preset release --target\n"
        "# fidelity-update); a commit that changes a line says why.\n";

  std::ostringstream out;
  out << heading;
  int failures = 0;
  std::string failed_exports;
  std::map<std::string, int> failed_modes;
  for (int e = 0; e < n; ++e) {
    const std::vector<args> in = fixed_inputs(e);
    for (const auto& m : modes) {
      const std::string key = std::string(exports()[e].name) + " " + m.first;
      const std::string got = std::to_string(in.size()) + " " + digest(e, in, m.second);
      if (what == "--check" || files.size() == 1 || recorded[key] != got)
        out << key << " " << got << "\n";
      if (what == "--check" && recorded[key] != got) {
        ++failures;
        const std::string name = exports()[e].name;
        if (failed_exports.find(name) == std::string::npos)
          failed_exports += (failed_exports.empty() ? "" : ",") + name;
        ++failed_modes[m.first];
        std::printf("FAILED %s, rounding %s: results differ from the recorded ones\n"
                    "  recorded: %s\n  now:      %s\n",
                    exports()[e].name, m.first,
                    recorded[key].empty() ? "(none)" : recorded[key].c_str(), got.c_str());
      }
    }
  }

  if (what == "--write") {
    std::ofstream f(file);
    f << out.str();
    if (!f) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      return 2;
    }
    std::printf("wrote %s\n", file.c_str());
    return 0;
  }
  if (failures) {
    const std::string round = failed_modes.size() == 1 ? failed_modes.begin()->first : "all";
    std::printf(
        "%d digest(s) differ.  To see the inputs whose results changed, build the last landed\n"
        "main (CONTRIBUTING.md, \"Checking a change bit for bit\") and compare the two libraries:\n"
        "  %s --exports %s --round %s \\\n"
        "      LAST/libkepra_math_c99l.so.1.0.0 %s\n"
        "If the change is meant to change results, record the new digests with\n"
        "`cmake --build --preset release --target fidelity-update` and say why in the commit\n"
        "message.\n",
        failures, compare_tool().c_str(), failed_exports.c_str(), round.c_str(),
        library_path().c_str());
    return 1;
  }
  std::printf("all %d digests match\n", n * 4);
  return 0;
}
