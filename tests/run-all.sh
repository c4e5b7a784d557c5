#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the test suite needs, then builds and runs it: the release
# build, the AddressSanitizer + UBSan build, the ThreadSanitizer build, a
# build of the benchmarks, and a short libFuzzer run of every export.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev libmpfr-dev libgmp-dev binutils clang libclang-rt-14-dev gnuplot-nox)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi

jobs=$(nproc)
for preset in release asan tsan; do
  echo "=== $preset ==="
  # The tests are asked for explicitly: a build directory configured
  # without them (as the README's quick start does) keeps that setting.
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

echo "=== bench (build only) ==="
cmake --preset bench
cmake --build --preset bench -j "$jobs"

echo "=== fuzz ==="
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz
