// SPDX-License-Identifier: MIT
// The fidelity guard: for every export and every rounding mode, a SHA-256
// digest of the result bits and errno over the export's fixed input set,
// checked against the digests recorded in digests.txt.  A changed last bit
// anywhere in the set changes the digest.
//
//   kepra_fidelity --check FILE   recompute and compare (the ctest test)
//   kepra_fidelity --write FILE   record the digests of this build
//
// The library is called as users call it: through the public header and the
// shared library.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cfenv>
#include <cstdio>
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

int* errno_here() { return &errno; }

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

int usage() {
  std::fprintf(stderr, "usage: kepra_fidelity --check FILE | --write FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return usage();
  const std::string what = argv[1], file = argv[2];
  if (what != "--check" && what != "--write") return usage();

  const int n = static_cast<int>(exports().size());
  if (n != static_cast<int>(sizeof(linked) / sizeof(linked[0]))) return 2;
  for (int e = 0; e < n; ++e)
    if (std::strcmp(linked[e].first, exports()[e].name) != 0) {
      std::fprintf(stderr, "export table out of order at %s\n", linked[e].first);
      return 2;
    }

  // "name mode" -> "count digest"
  std::map<std::string, std::string> recorded;
  if (what == "--check") {
    std::ifstream f(file);
    if (!f) {
      std::fprintf(stderr, "cannot read %s\n", file.c_str());
      return 2;
    }
    std::string line;
    while (std::getline(f, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream s(line);
      std::string name, mode, count, hex;
      s >> name >> mode >> count >> hex;
      recorded[name + " " + mode] = count + " " + hex;
    }
  }

  std::ostringstream out;
  out << "# SPDX-License-Identifier: MIT\n"
         "# export, rounding mode, number of inputs, SHA-256 of the result bits and errno.\n"
         "# Written by kepra_fidelity --write (cmake --build --preset release --target\n"
         "# fidelity-update); a commit that changes a line says why.\n";
  int failures = 0;
  std::string failed_exports;
  std::map<std::string, int> failed_modes;
  for (int e = 0; e < n; ++e) {
    const std::vector<args> in = fixed_inputs(e);
    for (const auto& m : modes) {
      const std::string key = std::string(exports()[e].name) + " " + m.first;
      const std::string got = std::to_string(in.size()) + " " + digest(e, in, m.second);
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
