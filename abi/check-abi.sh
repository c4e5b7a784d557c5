#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the shared library with debug information (the abi preset: g++,
# RelWithDebInfo) and compares its ABI with the committed baseline: any
# removed, changed or added function or type fails.  With --update, writes
# the baseline from this build instead (for an intended change of the ABI).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KEPRA_JOBS:-$(nproc)}
baseline=abi/libkepra_math_c99l.abi

cmake --preset abi >/dev/null
cmake --build --preset abi -j "$jobs"
library=$(readlink -f build/abi/libkepra_math_c99l.so)

if [ "${1:-}" = --update ]; then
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
