#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Python package against the library and runs its tests, as a
# user would: the library installed into a scratch prefix and found through
# pkg-config, a virtual environment of Debian's interpreter that sees
# Debian's NumPy, and pip without network or build isolation.
#
#   bash python/ci.sh [BUILD_DIR]        (default build/release, built already)
#
# With KEPRA_MATH_BUILD_DIR set, the package is built against that build
# tree instead (no install step); with KEPRA_MATH_PY_NO_TESTS=1 only built.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
python=${KEPRA_MATH_PYTHON:-/usr/bin/python3}
work=$build/python
venv=$work/venv

if [ -z "${KEPRA_MATH_BUILD_DIR:-}" ]; then
  # Apart from the build-tree variant that KEPRA_MATH_BUILD_PYTHON keeps in venv.
  venv=$work/venv-installed
  prefix=$work/prefix
  rm -rf "$prefix"
  cmake --install "$build" --prefix "$prefix" >/dev/null
  pc_dir=$(dirname "$(find "$prefix" -name kepra_math_c99l.pc | head -n 1)")
  export PKG_CONFIG_PATH=$pc_dir${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}
fi
"$python" -m venv --system-site-packages --clear "$venv"
mkdir -p "$work"
# The build's own lines say which library it linked, from where; the rest
# of pip's verbose output only when it fails.
if ! "$venv/bin/python" -m pip install -v --no-index --no-build-isolation ./python \
    >"$work/pip-install.log" 2>&1; then
  cat "$work/pip-install.log" >&2
  exit 1
fi
grep '^ *kepra_math: ' "$work/pip-install.log" | sed 's/^ *//' | awk '!seen[$0]++'
[ "${KEPRA_MATH_PY_NO_TESTS:-0}" = 1 ] && exit 0
# From outside the source tree, as a user would.
cd "$work"
exec "$venv/bin/python" -m pytest -p no:cacheprovider "$OLDPWD/python/tests"
