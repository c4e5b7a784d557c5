#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the three Debian packages from a release build (the deb preset),
# checks their contents and dependencies with dpkg-deb, unpacks them into a
# scratch root and builds and runs programs against what was unpacked: C and
# C++ through pkg-config, with the shared library and with the archive, and
# through the CMake package; and the unpacked kepra-eval.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
jobs=${KEPRA_JOBS:-$(nproc)}
build=build/deb
packages=$build/packages

cmake --preset deb >/dev/null
cmake --build --preset deb -j "$jobs"
rm -rf "$packages"
cpack --preset deb >/dev/null

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kepra-debs.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAILED $*"
  failures=$((failures + 1))
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
major=${version%%.*}
libdir=usr/$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
runtime=libkepra-math-c99l$major
declare -A package_of=([runtime]=$runtime [dev]=libkepra-math-c99l-dev [tools]=kepra-math-c99l-tools)

# Files and links of a package, or of an install component, one per line.
deb_files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | sort; }
component_files() {
  rm -rf "$scratch/component"
  DESTDIR="$scratch/component" cmake --install "$build" --component "$1" >/dev/null
  (cd "$scratch/component" && find . ! -type d | sed 's|^\./||' | sort)
}
has_line() { grep -qxF -- "$2" <<<"$1"; }

# --- contents: each package holds exactly what its component installs ---
for component in runtime dev tools; do
  name=${package_of[$component]}
  deb=$packages/${name}_${version}_$(dpkg --print-architecture).deb
  [ -f "$deb" ] || { fail "no package $deb"; continue; }
  [ "$(dpkg-deb -f "$deb" Package)" = "$name" ] || fail "$deb is not named $name"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$name: version is not $version"
  files=$(deb_files "$deb")
  [ "$files" = "$(component_files "$component")" ] || fail "$name differs from the component $component"
  echo "$name $version: $(wc -l <<<"$files") files; Depends: $(dpkg-deb -f "$deb" Depends)"
  declare "files_$component=$files"
  declare "deb_$component=$deb"
done

for f in "$libdir/libkepra_math_c99l.so.$version" "$libdir/libkepra_math_c99l.so.$major"; do
  has_line "$files_runtime" "$f" || fail "$runtime lacks $f"
done
for f in usr/include/kepra/math_c99l.h usr/include/kepra/math_c99l_version.h \
         "$libdir/libkepra_math_c99l.so" "$libdir/libkepra_math_c99l.a" \
         "$libdir/pkgconfig/kepra_math_c99l.pc" \
         "$libdir/cmake/KepraMathC99l/KepraMathC99lConfig.cmake" \
         "$libdir/cmake/KepraMathC99l/KepraMathC99lConfigVersion.cmake" \
         "$libdir/cmake/KepraMathC99l/KepraMathC99lTargets.cmake"; do
  has_line "$files_dev" "$f" || fail "${package_of[dev]} lacks $f"
done
for f in usr/share/man/man3/kepra_erfl.3 usr/share/man/man3/kepra_erfcl.3 \
         usr/share/man/man7/libkepra_math_c99l.7; do
  has_line "$files_dev" "$f" || fail "${package_of[dev]} lacks $f"
done
for f in usr/bin/kepra-eval usr/bin/kepra-accuracy usr/share/man/man1/kepra-eval.1; do
  has_line "$files_tools" "$f" || fail "${package_of[tools]} lacks $f"
done
# No file is in two packages.
dup=$(printf '%s\n' "$files_runtime" "$files_dev" "$files_tools" | sort | uniq -d)
[ -z "$dup" ] || fail "in more than one package: $dup"

# --- dependencies ---
depends() { dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/^ *//'; }
has_line "$(depends "$deb_dev")" "$runtime (= $version)" || fail "${package_of[dev]} does not depend on $runtime (= $version)"
has_line "$(depends "$deb_tools")" "$runtime (= $version)" || fail "${package_of[tools]} does not depend on $runtime (= $version)"
# Computed by dpkg-shlibdeps: the C library and the C++ runtime.
for lib in libc6 libstdc++6; do
  depends "$deb_runtime" | grep -q "^$lib " || fail "$runtime does not depend on $lib"
done
[ "$(dpkg-deb -I "$deb_runtime" shlibs)" = "libkepra_math_c99l $major $runtime (>= $version)" ] ||
  fail "$runtime: shlibs is '$(dpkg-deb -I "$deb_runtime" shlibs)'"

# --- unpacked ---
root=$scratch/root
for deb in "$deb_runtime" "$deb_dev" "$deb_tools"; do dpkg-deb -x "$deb" "$root"; done
prefix=$root/usr

# The packaged symbols file, checked the Debian way against the packaged
# library (-c4: any difference fails).
dpkg-deb -I "$deb_runtime" symbols >"$scratch/symbols"
(cd "$scratch" && dpkg-gensymbols -c4 -q -v"$version" -p"$runtime" -e"$root/$libdir/libkepra_math_c99l.so.$major" \
   -I"$scratch/symbols" -O"$scratch/symbols.out") || fail "the packaged library differs from its symbols file"

export PKG_CONFIG_PATH=$root/$libdir/pkgconfig PKG_CONFIG_LIBDIR=$root/$libdir/pkgconfig
defines="-DKEPRA_EXPECTED_VERSION_MAJOR=$major -DKEPRA_EXPECTED_VERSION_MINOR=$(cut -d. -f2 <<<"$version")
         -DKEPRA_EXPECTED_VERSION_PATCH=$(cut -d. -f3 <<<"$version")"
consumers=$source_dir/tests/install
cflags=$(pkg-config --cflags kepra_math_c99l)
libs=$(pkg-config --libs kepra_math_c99l)
static_libs=$(pkg-config --static --libs kepra_math_c99l | sed 's/-lkepra_math_c99l/-l:libkepra_math_c99l.a/')
for program in c99_consumer cxx17_consumer; do
  if [ $program = c99_consumer ]; then
    compile=(cc -std=c99 "$consumers/c99_consumer.c")
  else
    compile=(c++ -std=c++17 -O2 "$consumers/cxx17_consumer.cpp")
  fi
  # shellcheck disable=SC2086
  "${compile[@]}" -pedantic-errors -Wall -Wextra -Werror $defines $cflags -o "$scratch/$program" $libs ||
    fail "building $program against the packages"
  LD_LIBRARY_PATH=$root/$libdir "$scratch/$program" "$prefix" shared || fail "$program (shared)"
  # shellcheck disable=SC2086
  "${compile[@]}" -pedantic-errors -Wall -Wextra -Werror $defines $cflags -o "$scratch/$program-static" \
    $static_libs || fail "building $program against the packaged archive"
  "$scratch/$program-static" "$prefix" static || fail "$program (static)"
done

cmake -DPREFIX="$prefix" -DWORK_DIR="$scratch/find-package" -DSOURCE_DIR="$consumers" \
      -DVERSION="$version" -DSHARED=ON -DNM=nm -DGENERATOR=Ninja -DMAKE_PROGRAM="$(command -v ninja)" \
      -DCC=cc -DCXX=c++ -P "$consumers/run_find_package.cmake" >/dev/null ||
  fail "find_package(KepraMathC99l) from the packages"

out=$("$prefix/bin/kepra-eval" tgamma 5) || fail "the packaged kepra-eval"
grep -qE '^result: +24$' <<<"$out" || fail "the packaged kepra-eval printed: $out"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks of the Debian packages failed"
  exit 1
fi
echo "Debian packages: contents, dependencies and use from an unpacked root as expected"
