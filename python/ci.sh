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
echo "=== python ==="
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
"$venv/bin/python" -m pip install --quiet --no-index --no-build-isolation ./python
[ "${KEPRA_MATH_PY_NO_TESTS:-0}" = 1 ] && exit 0
# From outside the source tree, so that the installed package is the one imported.
cd "$work"
exec "$venv/bin/python" -m pytest -p no:cacheprovider "$OLDPWD/python/tests"
