#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the shared library with debug information (the abi preset: g++,
# RelWithDebInfo) and compares its ABI with the committed baseline: any
# removed, changed or added function or type fails.  With --update, writes
# the baseline from this build instead (for an intended change of the ABI).
# With --target i386, the same for 32-bit x86 (the abi-i386 preset), whose
# baseline is abi/i386/: long double there is 12 bytes with 4-byte
# alignment, and long 4 bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KEPRA_JOBS:-$(nproc)}
preset=abi
baseline=abi/libkepra_math_c99l.abi
update=no
while [ $# -gt 0 ]; do
  case $1 in
    --update) update=yes ;;
    --target)
      case ${2:-} in
        x86_64) ;;
        i386) preset=abi-i386 baseline=abi/i386/libkepra_math_c99l.abi ;;
        *) echo "check-abi.sh: --target is x86_64 or i386, not '${2:-}'" >&2; exit 2 ;;
      esac
      shift ;;
    *) echo "usage: check-abi.sh [--target x86_64|i386] [--update]" >&2; exit 2 ;;
  esac
  shift
done

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
library=$(readlink -f "build/$preset/libkepra_math_c99l.so")

if [ "$update" = yes ]; then
  mkdir -p "$(dirname "$baseline")"
  abidw --no-show-locs --no-corpus-path --no-comp-dir-path --exported-interfaces-only \
        --out-file "$baseline" "$library"
  # abidiff reads a comment only inside the root element.
  sed -i '1a\  <!-- SPDX-License-Identifier: MIT -->' "$baseline"
  echo "wrote $baseline from $library"
  exit 0
fi

status=0
abidiff "$baseline" "$library" || status=$?
if [ "$status" -ne 0 ]; then
  echo "the ABI of $library differs from $baseline (abidiff status $status)." >&2
  echo "If the change is intended, see doc/abi.md." >&2
  exit 1
fi
echo "ABI of $library: as in $baseline"
