#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Windows zip of a windows-x64 build (cpack --preset windows-x64):
# one directory holding exactly the DLL, its import library, the archive,
# the two headers, the CMake package, the .pc file and the licence.  Then
# the consumer programs of tests/install are built against the unpacked
# tree as a user builds them with MinGW-w64, and run under Wine: with what
# pkg-config reports, against the DLL and (linked -static) against the
# archive, and through find_package with the toolchain file.
#
# usage: packaging/check-zip.sh [BUILD_DIR]   (default build/windows-x64)
# Wine's prefix is WINEPREFIX's, as for the build's tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=$(cd "${1:-build/windows-x64}" && pwd)
fail() { echo "check-zip: $*" >&2; exit 1; }

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cache_value CMAKE_PROJECT_VERSION)
wine=$(cache_value KEPRA_WINE)
[[ -n $version && -x $wine ]] || fail "$build is no configured windows-x64 build with Wine"
name=kepra-math-c99l-$version-windows-x64
zip=$build/packages/$name.zip
[[ -f $zip ]] || fail "no $zip (cpack --preset windows-x64)"

# --- the files ---
want="bin/kepra_math_c99l.dll
include/kepra/math_c99l.h
include/kepra/math_c99l_version.h
lib/cmake/KepraMathC99l/KepraMathC99lConfig.cmake
lib/cmake/KepraMathC99l/KepraMathC99lConfigVersion.cmake
lib/cmake/KepraMathC99l/KepraMathC99lTargets-release.cmake
lib/cmake/KepraMathC99l/KepraMathC99lTargets.cmake
lib/libkepra_math_c99l.a
lib/libkepra_math_c99l.dll.a
lib/pkgconfig/kepra_math_c99l.pc
share/doc/kepra_math_c99l/LICENSE"
got=$(cmake -E tar tf "$zip" | grep -v '/$' | sort)
outside=$(grep -v "^$name/" <<<"$got" || true)
[[ -z $outside ]] || fail "files outside $name/: $outside"
got=$(sed "s|^$name/||" <<<"$got")
if [[ "$got" != "$want" ]]; then
  diff <(echo "$want") <(echo "$got") >&2 || true
  fail "the zip's files differ from the expected ones (< expected, > in the zip)"
fi
echo "$name.zip: $(wc -l <<<"$got") files, as expected"

work=$build/zip-check
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && cmake -E tar xf "$zip")
root=$work/$name

# --- pkg-config and the compiler ---
cc=x86_64-w64-mingw32-gcc-posix
cxx=x86_64-w64-mingw32-g++-posix
IFS=. read -r major minor patch <<<"$version"
defines=(-DKEPRA_EXPECTED_VERSION_MAJOR="$major" -DKEPRA_EXPECTED_VERSION_MINOR="$minor"
         -DKEPRA_EXPECTED_VERSION_PATCH="$patch")
pc() { PKG_CONFIG_LIBDIR=$root/lib/pkgconfig PKG_CONFIG_PATH= pkg-config "$@" kepra_math_c99l; }
[[ $(pc --modversion) == "$version" ]] || fail "pkg-config gives version $(pc --modversion)"
read -r -a cflags <<<"$(pc --cflags)"
read -r -a libs <<<"$(pc --libs)"
read -r -a static_libs <<<"$(pc --static --libs)"
warnings=(-pedantic-errors -Wall -Wextra -Werror)

# A program finds the unpacked DLL through WINEPATH, as through PATH on
# Windows; each checks that the DLL it runs with is the unpacked one, or
# that none is loaded when linked with the archive.
run() {
  local program=$1 linkage=$2
  WINEPATH=$root/bin "$wine" "$program" "$root" "$linkage" | tr -d '\r' ||
    fail "$(basename "$program") ($linkage) failed"
}
for linkage in shared static; do
  if [[ $linkage == shared ]]; then link=("${libs[@]}"); else link=(-static "${static_libs[@]}"); fi
  "$cc" -std=c99 "${warnings[@]}" "${defines[@]}" "${cflags[@]}" tests/install/c99_consumer.c \
    "${link[@]}" -o "$work/c99_consumer_$linkage.exe"
  "$cxx" -std=c++17 -O2 "${warnings[@]}" "${defines[@]}" "${cflags[@]}" \
    tests/install/cxx17_consumer.cpp "${link[@]}" -o "$work/cxx17_consumer_$linkage.exe"
  run "$work/c99_consumer_$linkage.exe" $linkage
  run "$work/cxx17_consumer_$linkage.exe" $linkage
done

# --- find_package ---
cmake -S tests/install/consumer -B "$work/find-package" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/toolchains/windows-x64.cmake" \
  -DCMAKE_FIND_ROOT_PATH="$root" -DCMAKE_BUILD_TYPE=Release \
  -DKEPRA_EXPECTED_PREFIX="$root" -DKEPRA_EXPECTED_VERSION="$version" \
  -DKEPRA_EXPECTED_LINKAGE=shared >"$work/find-package.log" 2>&1 ||
  { cat "$work/find-package.log" >&2; fail "configuring the find_package consumer failed"; }
cmake --build "$work/find-package" >>"$work/find-package.log" 2>&1 ||
  { cat "$work/find-package.log" >&2; fail "building the find_package consumer failed"; }
for program in c99_consumer cxx17_consumer; do
  run "$work/find-package/$program.exe" shared
done
echo "check-zip: the zip's library works from pkg-config and find_package, as DLL and archive"
