#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the test suite needs, then builds and runs it: the release
# build, the AddressSanitizer + UBSan build, the ThreadSanitizer build and a
# build of the static library alone; the library and the whole suite for
# 32-bit x86 Linux (i386) and, cross-built and run under Wine, for 64-bit
# Windows; checks the ABI against its baseline;
# builds and checks the Debian packages; tests the Python package; builds
# the benchmarks; and makes a short libFuzzer run of every export.
#
# KEPRA_JOBS=N limits every build and test run to N jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev libmpfr-dev libgmp-dev binutils clang libclang-rt-14-dev dpkg-dev file abigail-tools groff-base mandoc lintian python3-numpy python3-dev python3-venv python3-pip python3-setuptools python3-wheel python3-pytest python3-mpmath python3-dask python3-distributed python3-numpydoc gnuplot-nox g++-multilib)
# The i386 build's own: Debian's i386 packages of the libraries, installed
# beside the host's (multiarch), and GoogleTest's sources, which it builds.
i386_packages=(libmpfr-dev:i386 libgmp-dev:i386 googletest)
# The Windows build's: MinGW-w64's compilers and Wine, which runs its tests.
windows_packages=(g++-mingw-w64-x86-64-posix wine64 wine)
missing=()
for p in "${packages[@]}" "${i386_packages[@]}" "${windows_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  # The architecture before the update, which then fetches its lists too.
  dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi

jobs=${KEPRA_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "KEPRA_JOBS must be a positive number of jobs, not '$jobs'" >&2
  exit 2
fi
export KEPRA_JOBS=$jobs
echo "running with $jobs jobs"

# Each part reports how long it took.
part_start=$SECONDS
part() {
  if [ -n "${part_name:-}" ]; then echo "--- $part_name: $((SECONDS - part_start)) s"; fi
  part_name=$1
  part_start=$SECONDS
  [ -n "$part_name" ] && echo "=== $part_name ==="
  return 0
}
trap 'part ""; echo "--- total: $SECONDS s"' EXIT

for preset in release asan tsan static; do
  part "$preset"
  # The tests are asked for explicitly, so that a missing dependency fails
  # here rather than leaving them out.
  cmake --preset "$preset" -DKEPRA_MATH_BUILD_TESTS=ON
  cmake --build --preset "$preset" -j "$jobs"
  if [ "$preset" = tsan ]; then
    # ThreadSanitizer cannot map its shadow memory on kernels with a high
    # mmap randomisation; the tests run with address randomisation off.
    setarch "$(uname -m)" -R ctest --preset "$preset" -j "$jobs"
  else
    ctest --preset "$preset" -j "$jobs"
  fi
done

part "portable"
# The portable door must give the default build's bits: its fidelity
# digests and robustness tests, and the compare tool against the release
# library in every state it sets.  Then the library alone with -m32.
cmake --preset portable
cmake --build --preset portable -j "$jobs" --target kepra_math_c99l kepra_fidelity \
  robustness_states robustness_pc64_program
ctest --preset portable -j "$jobs" -R 'fidelity_digests|Robustness'
for state in "" "--precision 53" "--precision 24" "--ftz --daz"; do
  # shellcheck disable=SC2086
  build/release/tests/kepra_compare --round all --random 200000 $state \
    build/release/libkepra_math_c99l.so.1 build/portable/libkepra_math_c99l.so.1 | tail -1 |
    grep -q '^IDENTICAL' || { echo "portable build differs (${state:-default state})" >&2; exit 1; }
done
CFLAGS=-m32 CXXFLAGS=-m32 LDFLAGS=-m32 cmake -S . -B build/portable-m32 -G Ninja \
  -DKEPRA_MATH_PORTABLE=ON -DKEPRA_MATH_BUILD_TESTS=OFF -DKEPRA_MATH_BUILD_TOOLS=OFF
cmake --build build/portable-m32 -j "$jobs"

part "linux-i386"
# 32-bit x86 Linux: the library on the x87 door and the whole suite, built
# with -m32 against the i386 MPFR and GMP; its ABI against its own baseline;
# and its results against the release build's, which another target cannot
# load beside it: the digests of every 65536 results of the fixed inputs and
# 200000 random ones per export, in every rounding mode, in 53- and 24-bit
# precision and with FTZ and DAZ.  lround is compared as a 32-bit long has
# it.  In a reduced precision lgamma and tgamma differ in their last bits,
# because there the i386 C library's logl and sinl give other results than
# the x86-64 one's; everywhere else the results are the same.
echo "i386: not built there: the Python package, the benchmarks and the fuzzer" \
     "(NumPy, Google Benchmark and libFuzzer's runtime are the host's, x86-64)"
cmake --preset linux-i386
cmake --build --preset linux-i386 -j "$jobs"
ctest --preset linux-i386 -j "$jobs"
bash abi/check-abi.sh --target i386
platform_differences='^kepra_(lgammal|tgammal) (53|24)-bit '
observe() { "$1" --observe 200000 --long-bits 32 | grep -vE "$platform_differences"; }
observe build/release/tests/kepra_fidelity >build/linux-i386/observed-x86_64.txt &
observe build/linux-i386/tests/kepra_fidelity >build/linux-i386/observed-i386.txt
wait $!
diff build/linux-i386/observed-x86_64.txt build/linux-i386/observed-i386.txt >/dev/null ||
  { echo "i386 results differ from x86-64's:" >&2
    diff build/linux-i386/observed-x86_64.txt build/linux-i386/observed-i386.txt | head -20 >&2
    exit 1; }
echo "i386: $(wc -l <build/linux-i386/observed-i386.txt) runs of results as on x86-64"

part "windows-x64"
# 64-bit Windows with MinGW-w64, cross-built: the library and the suite,
# run under Wine, whose prefix lives in the build tree (its first start
# creates it); the zip, its files and programs built against it; and the
# results against the release build's as for i386, lround as a 32-bit long
# has it.  erf, erfc, expm1, lgamma, log1p and tgamma differ in their last
# bits, by MinGW-w64's expl, logl, log1pl and powl; every other export gives
# the same results in every state.
export WINEPREFIX=$PWD/build/windows-x64/wine WINEDEBUG=-all
mkdir -p build/windows-x64
wine64=/usr/lib/wine/wine64
"$wine64" wineboot --init
cmake --preset windows-x64
cmake --build --preset windows-x64 -j "$jobs"
ctest --preset windows-x64 -j "$jobs"
cpack --preset windows-x64
bash packaging/check-zip.sh build/windows-x64
windows_differences='^kepra_(erfl|erfcl|expm1l|lgammal|log1pl|tgammal) '
build/release/tests/kepra_fidelity --observe 200000 --long-bits 32 |
  grep -vE "$windows_differences" >build/windows-x64/observed-x86_64.txt &
"$wine64" build/windows-x64/bin/kepra_fidelity.exe --observe 200000 | tr -d '\r' |
  grep -vE "$windows_differences" >build/windows-x64/observed-windows.txt
wait $!
# Wine's server ends a few seconds after its last program.
/usr/lib/wine/wineserver64 -w
diff build/windows-x64/observed-x86_64.txt build/windows-x64/observed-windows.txt >/dev/null ||
  { echo "Windows results differ from x86-64's:" >&2
    diff build/windows-x64/observed-x86_64.txt build/windows-x64/observed-windows.txt | head -20 >&2
    exit 1; }
echo "windows-x64: $(wc -l <build/windows-x64/observed-windows.txt) runs of results as on x86-64"

part "abi"
bash abi/check-abi.sh

part "debian packages"
bash packaging/check-debs.sh
bash packaging/check-debs.sh --target i386

part "python"
bash python/ci.sh build/release

part "bench (build only)"
cmake --preset bench
cmake --build --preset bench -j "$jobs"

part "fuzz"
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz
