#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the three Debian packages from a release build (the deb preset) and
# checks them:
# - lintian (default profile) on the packages as configured, where the only
#   tags allowed are those of the placeholder maintainer address (until
#   KEPRA_MATH_DEB_MAINTAINER is set), and again with a maintainer set,
#   where it must report nothing;
# - their contents, control members and fields with dpkg-deb: each package
#   holds what its install component installs, finished as Debian's policy
#   asks, and none has maintainer scripts or conffiles;
# - installed into a scratch dpkg root (its own --root and admin directory;
#   never this machine's system), programs build and run against it: C and
#   C++ through pkg-config with the shared library and with the archive, C
#   and C++ through the CMake package, a C-only CMake project with the
#   archive, and the packaged kepra-eval;
# - removed from that root, they leave no file and no package state behind.
# With --target i386, the same for the i386 packages (the deb-i386 preset),
# whose programs are built with -m32; in the scratch root they are also
# installed beside the amd64 packages of the same tree (the deb preset's,
# brought up to date first), as Multi-Arch: same allows.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
jobs=${KEPRA_JOBS:-$(nproc)}
preset=deb
arch=$(dpkg --print-architecture)
machine_flags=()
case "${1:-}" in
  "") ;;
  --target)
    [ "${2:-}" = i386 ] || { echo "check-debs.sh: --target i386 is the one other target" >&2; exit 2; }
    preset=deb-i386 arch=i386 machine_flags=(-m32) ;;
  *) echo "usage: check-debs.sh [--target i386]" >&2; exit 2 ;;
esac
build=build/$preset
packages=$build/packages

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
rm -rf "$packages"
cpack --preset "$preset" >/dev/null

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kepra-debs.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAILED $*"
  failures=$((failures + 1))
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
major=${version%%.*}
revision=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_RELEASE "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
debversion=$version-$revision
libdir=usr/$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
runtime=libkepra-math-c99l$major
declare -A package_of=([runtime]=$runtime [dev]=libkepra-math-c99l-dev [tools]=kepra-math-c99l-tools)
debs=()
for component in runtime dev tools; do
  debs+=("$packages/${package_of[$component]}_${debversion}_$arch.deb")
done

# --- lintian ---
# As configured: only the placeholder maintainer may be reported.  Then the
# same build packed again with a maintainer set: nothing may be reported.
echo "lintian $(lintian --version | sed 's/^Lintian v//'), the packages as configured:"
lintian_out=$(lintian "${debs[@]}" 2>&1 | grep -v '^running with root privileges' || true)
echo "${lintian_out:-(no tags)}"
placeholder='(bogus-mail-host Maintainer unset@invalid|bogus-mail-host-in-debian-changelog unset@invalid .*)'
other=$(grep -E '^[EW]: ' <<<"$lintian_out" | grep -vxE "E: [^ ]+: $placeholder" || true)
[ -z "$other" ] || fail "lintian reports more than the placeholder maintainer:"$'\n'"$other"
set_packages=$scratch/maintainer-set
cpack --config "$build/CPackConfig.cmake" -B "$set_packages" \
      -D "CPACK_DEBIAN_PACKAGE_MAINTAINER=Test Packager <packager@example.org>" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
echo "lintian, the packages with KEPRA_MATH_DEB_MAINTAINER set:"
lintian_set=$(lintian "$set_packages"/*.deb 2>&1 | grep -v '^running with root privileges' || true)
echo "${lintian_set:-(no tags)}"
[ -z "$(grep -E '^[EW]: ' <<<"$lintian_set" || true)" ] ||
  fail "lintian reports errors or warnings with the maintainer set"
dpkg-deb -f "$set_packages/${runtime}_${debversion}_$arch.deb" Maintainer | grep -qxF 'Test Packager <packager@example.org>' ||
  fail "the maintainer set at packing time is not the packages' maintainer"

# --- contents: what each component installs, finished for Debian ---
# Files and links of a package, or of an install component, one per line.
deb_files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | sort; }
component_files() {
  rm -rf "$scratch/component"
  DESTDIR="$scratch/component" cmake --install "$build" --component "$1" >/dev/null
  (cd "$scratch/component" && find . ! -type d | sed 's|^\./||' | sort)
}
# In the package the manual pages are gzipped, and the doc directory holds
# the copyright file and changelog.Debian.gz.
packaged_form() {
  { sed 's|^usr/share/man/.*|&.gz|' <<<"$2"
    printf '%s\n' "usr/share/doc/$1/copyright" "usr/share/doc/$1/changelog.Debian.gz"; } | sort
}
has_line() { grep -qxF -- "$2" <<<"$1"; }
synopses=()
for component in runtime dev tools; do
  name=${package_of[$component]}
  deb=$packages/${name}_${debversion}_$arch.deb
  [ -f "$deb" ] || { fail "no package $deb"; continue; }
  [ "$(dpkg-deb -f "$deb" Package)" = "$name" ] || fail "$deb is not named $name"
  [ "$(dpkg-deb -f "$deb" Version)" = "$debversion" ] || fail "$name: version is not $debversion"
  files=$(deb_files "$deb")
  [ "$files" = "$(packaged_form "$name" "$(component_files "$component")")" ] ||
    fail "$name differs from the component $component"
  echo "$name $debversion: $(wc -l <<<"$files") files; Depends: $(dpkg-deb -f "$deb" Depends)"
  declare "files_$component=$files"
  declare "deb_$component=$deb"
  # Control members: no maintainer scripts, no conffiles.
  members=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
  if [ "$component" = runtime ]; then want="control md5sums shlibs symbols triggers "; else want="control md5sums "; fi
  [ "$members" = "$want" ] || fail "$name: control members are '$members', want '$want'"
  multiarch=$(dpkg-deb -f "$deb" Multi-Arch)
  if [ "$component" = tools ]; then
    [ -z "$multiarch" ] || [ "$multiarch" = no ] || fail "$name: Multi-Arch: $multiarch"
  else
    [ "$multiarch" = same ] || fail "$name: Multi-Arch is '$multiarch', not same"
  fi
  synopses+=("$(dpkg-deb -f "$deb" Description | head -n 1)")
done
[ "$(printf '%s\n' "${synopses[@]}" | sort -u | wc -l)" = 3 ] ||
  fail "the synopses are not distinct: $(printf '"%s" ' "${synopses[@]}")"
[ "$(dpkg-deb -I "$deb_runtime" triggers)" = "activate-noawait ldconfig" ] ||
  fail "$runtime: triggers is '$(dpkg-deb -I "$deb_runtime" triggers)'"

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
for f in usr/share/man/man3/kepra_erfl.3.gz usr/share/man/man3/kepra_erfcl.3.gz \
         usr/share/man/man7/libkepra_math_c99l.7.gz; do
  has_line "$files_dev" "$f" || fail "${package_of[dev]} lacks $f"
done
for f in usr/bin/kepra-eval usr/bin/kepra-accuracy usr/share/man/man1/kepra-eval.1.gz \
         usr/share/man/man1/kepra-accuracy.1.gz; do
  has_line "$files_tools" "$f" || fail "${package_of[tools]} lacks $f"
done
# No file is in two packages.
dup=$(printf '%s\n' "$files_runtime" "$files_dev" "$files_tools" | sort | uniq -d)
[ -z "$dup" ] || fail "in more than one package: $dup"

# --- dependencies ---
depends() { dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/^ *//'; }
has_line "$(depends "$deb_dev")" "$runtime (= $debversion)" || fail "${package_of[dev]} does not depend on $runtime (= $debversion)"
has_line "$(depends "$deb_tools")" "$runtime (= $debversion)" || fail "${package_of[tools]} does not depend on $runtime (= $debversion)"
# Computed by dpkg-shlibdeps: the C library and the C++ runtime.
for lib in libc6 libstdc++6; do
  depends "$deb_runtime" | grep -q "^$lib " || fail "$runtime does not depend on $lib"
done
[ "$(dpkg-deb -I "$deb_runtime" shlibs)" = "libkepra_math_c99l $major $runtime (>= $version)" ] ||
  fail "$runtime: shlibs is '$(dpkg-deb -I "$deb_runtime" shlibs)'"

# --- the files as Debian's policy has them ---
unpacked=$scratch/unpacked
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$unpacked"; done
# Compressed with gzip -9n: packing again that way gives the same bytes.
while IFS= read -r -d '' gz; do
  cmp -s "$gz" <(gzip -dc "$gz" | gzip -9n) || fail "${gz#"$unpacked"/} is not compressed with gzip -9n"
done < <(find "$unpacked" -type f -name '*.gz' -print0)
# Every man page link resolves within the packages.
while IFS= read -r -d '' link; do
  [ -e "$link" ] || fail "${link#"$unpacked"/} is a dangling link"
done < <(find "$unpacked/usr/share/man" -type l -print0)
# Stripped: no symbol table and no debug sections in programs and the shared
# library; no debug sections in the archive.
for elf in "$unpacked"/usr/bin/* "$unpacked/$libdir/libkepra_math_c99l.so.$version"; do
  ! readelf -S --wide "$elf" | grep -qE ' \.(symtab|debug_[a-z_]+) ' || fail "${elf#"$unpacked"/} is not stripped"
done
! readelf -S --wide "$unpacked/$libdir/libkepra_math_c99l.a" | grep -qE ' \.debug_[a-z_]+ ' ||
  fail "the archive has debug sections"
# The copyright file is the machine-readable form, MIT.
copyright=$unpacked/usr/share/doc/$runtime/copyright
head -n 1 "$copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not machine-readable"
grep -qxF 'License: MIT' "$copyright" || fail "the copyright file names no MIT license"
# changelog.Debian has this version's entry, from NEWS.md.
changelog=$(gzip -dc "$unpacked/usr/share/doc/$runtime/changelog.Debian.gz")
head -n 1 <<<"$changelog" | grep -qxF "kepra-math-c99l ($debversion) unstable; urgency=medium" ||
  fail "changelog.Debian begins '$(head -n 1 <<<"$changelog")'"

# --- installed into a scratch dpkg root ---
root=$scratch/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/status"
: >"$admin/available"
scratch_dpkg() { dpkg --root="$root" --admindir="$admin" --force-not-root --force-depends "$@"; }
[ "$arch" = "$(dpkg --print-architecture)" ] || scratch_dpkg --add-architecture "$arch"
scratch_dpkg -i "${debs[@]}" >/dev/null 2>&1 || fail "installing the packages into $root"
installed=$(dpkg-query --admindir="$admin" -W -f '${db:Status-Abbrev}${Package}\n' | sort)
[ "$installed" = "$(printf 'ii %s\n' "${package_of[@]}" | sort)" ] || fail "installed: $installed"
prefix=$root/usr

# The packaged symbols file, checked the Debian way against the packaged
# library (-c4: any difference fails).
dpkg-deb -I "$deb_runtime" symbols >"$scratch/symbols"
(cd "$scratch" && dpkg-gensymbols -c4 -q -v"$version" -p"$runtime" -e"$root/$libdir/libkepra_math_c99l.so.$major" \
   -I"$scratch/symbols" -O"$scratch/symbols.out") || fail "the packaged library differs from its symbols file"

# pkg-config with the packaged .pc: under /usr it names the system's
# directories, which pkg-config leaves out.
pc_dir=$root/$libdir/pkgconfig
export PKG_CONFIG_PATH=$pc_dir PKG_CONFIG_LIBDIR=$pc_dir
plain=$(pkg-config --cflags --libs kepra_math_c99l | sed 's/ *$//')
echo "pkg-config --cflags --libs kepra_math_c99l: $plain"
[ "$plain" = "-lkepra_math_c99l" ] || fail "pkg-config --cflags --libs gives '$plain', want -lkepra_math_c99l"
# Programs built against the root see it through the sysroot.
export PKG_CONFIG_SYSROOT_DIR=$root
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
  "${compile[@]}" "${machine_flags[@]}" -pedantic-errors -Wall -Wextra -Werror $defines $cflags \
    -o "$scratch/$program" $libs ||
    fail "building $program against the packages"
  LD_LIBRARY_PATH=$root/$libdir "$scratch/$program" "$prefix" shared || fail "$program (shared)"
  # shellcheck disable=SC2086
  "${compile[@]}" "${machine_flags[@]}" -pedantic-errors -Wall -Wextra -Werror $defines $cflags \
    -o "$scratch/$program-static" $static_libs || fail "building $program against the packaged archive"
  "$scratch/$program-static" "$prefix" static || fail "$program (static)"
done
unset PKG_CONFIG_SYSROOT_DIR

for consumer in consumer c_static_consumer; do
  cmake -DPREFIX="$prefix" -DWORK_DIR="$scratch/find-package-$consumer" -DSOURCE_DIR="$consumers" \
        -DCONSUMER=$consumer -DVERSION="$version" -DSHARED=ON -DNM=nm -DGENERATOR=Ninja \
        -DMAKE_PROGRAM="$(command -v ninja)" -DCC=cc -DCXX=c++ -DC_FLAGS="${machine_flags[*]}" \
        -DCXX_FLAGS="${machine_flags[*]}" -DLINK_FLAGS="${machine_flags[*]}" \
        -P "$consumers/run_find_package.cmake" \
        >"$scratch/find-package-$consumer.log" 2>&1 ||
    { cat "$scratch/find-package-$consumer.log"; fail "find_package(KepraMathC99l) from the packages ($consumer)"; }
  grep -E 'consumer: [0-9]+ checks' "$scratch/find-package-$consumer.log" | sed "s/^/$consumer: /" || true
done

out=$("$prefix/bin/kepra-eval" tgamma 5) || fail "the packaged kepra-eval"
grep -qE '^result: +24$' <<<"$out" || fail "the packaged kepra-eval printed: $out"

# Multi-Arch: same: the runtime and dev packages install beside those of the
# host's architecture, which dpkg allows only where the files they share
# are the same.
if [ "$arch" != "$(dpkg --print-architecture)" ]; then
  host_arch=$(dpkg --print-architecture)
  cmake --preset deb >/dev/null
  cmake --build --preset deb -j "$jobs" >/dev/null
  rm -rf build/deb/packages
  cpack --preset deb >/dev/null
  host_debs=()
  for component in runtime dev; do
    host_debs+=("build/deb/packages/${package_of[$component]}_${debversion}_$host_arch.deb")
  done
  if scratch_dpkg -i "${host_debs[@]}" >"$scratch/beside.log" 2>&1; then
    echo "$runtime and ${package_of[dev]}: $arch and $host_arch installed side by side"
  else
    cat "$scratch/beside.log"
    fail "the $arch packages do not install beside the $host_arch ones"
  fi
  scratch_dpkg --remove "$runtime:$host_arch" "${package_of[dev]}:$host_arch" >/dev/null 2>&1 ||
    fail "removing the $host_arch packages from $root"
fi

# --- removed: nothing is left ---
scratch_dpkg --remove "${package_of[tools]}" "${package_of[dev]}" "$runtime" >/dev/null 2>&1 ||
  fail "removing the packages from $root"
left=$(dpkg-query --admindir="$admin" -W -f '${db:Status-Abbrev}${Package}\n' 2>/dev/null || true)
[ -z "$left" ] || fail "after removal the package database still has: $left"
left=$(cd "$root" && find . -mindepth 1 ! -path ./var ! -path ./var/lib ! -path './var/lib/dpkg*')
[ -z "$left" ] || fail "after removal these are left: $left"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks of the Debian packages failed"
  exit 1
fi
echo "Debian packages: lintian, contents, dependencies, use from a scratch dpkg root and removal as expected"
