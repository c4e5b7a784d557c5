# SPDX-License-Identifier: MIT
"""Builds the extension against libkepra_math_c99l.

Two ways to find the library:
- KEPRA_MATH_BUILD_DIR names a CMake build directory of the library (an
  absolute path); the header comes from the source tree
  (KEPRA_MATH_INCLUDE_DIR, by default the include/ directory next to this
  one), the generated version header from the build directory;
- otherwise pkg-config's kepra_math_c99l (PKG_CONFIG_PATH for a prefix of
  one's own).
Either way the extension is linked to that very file, gets a run path to
its directory, and the build says which file it linked, from where, and
its version, which must be the header's.  The package takes the library's
version.  The docstrings are written from docstrings.py and the accuracy
and performance reports in doc/.
"""
import os
import pathlib
import re
import shlex
import subprocess
import sys

import numpy
from setuptools import Extension, setup

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import docstrings  # noqa: E402  (beside this file)

LIBRARY = "kepra_math_c99l"
GENERATED = HERE / "build" / "generated"


def say(message):
    # pip shows a build's output with -v; python/ci.sh picks these lines out.
    print(f"kepra_math: {message}", file=sys.stderr, flush=True)


def shallowest_below(root, pattern):
    found = sorted(root.rglob(pattern), key=lambda p: (len(p.parts), str(p)))
    return found[0] if found else None


def from_build_tree(build_dir):
    build_dir = pathlib.Path(build_dir)
    if not build_dir.is_absolute():
        raise SystemExit(f"KEPRA_MATH_BUILD_DIR={build_dir} must be an absolute path")
    library = shallowest_below(build_dir, f"lib{LIBRARY}.so")
    if library is None:
        raise SystemExit(f"KEPRA_MATH_BUILD_DIR={build_dir}: no lib{LIBRARY}.so below it")
    include = pathlib.Path(os.environ.get("KEPRA_MATH_INCLUDE_DIR", HERE.parent / "include"))
    if not (include / "kepra" / "math_c99l.h").is_file():
        raise SystemExit(f"no kepra/math_c99l.h in {include} (set KEPRA_MATH_INCLUDE_DIR)")
    # The header's version macros are generated into the build tree.
    generated = shallowest_below(build_dir, "kepra/math_c99l_version.h")
    includes = [str(include)] + ([str(generated.parent.parent)] if generated else [])
    return includes, library, f"the build tree {build_dir}"


def pkg_config(*args):
    try:
        out = subprocess.run(["pkg-config", *args, LIBRARY], check=True,
                             capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        raise SystemExit(f"pkg-config {LIBRARY} failed ({e}); set PKG_CONFIG_PATH "
                         "to the installed library's lib/pkgconfig, or "
                         "KEPRA_MATH_BUILD_DIR to a build directory")
    return shlex.split(out)


def from_pkg_config():
    include = [f[2:] for f in pkg_config("--cflags-only-I")]
    (libdir,) = pkg_config("--variable=libdir")
    (pcfiledir,) = pkg_config("--variable=pcfiledir")
    library = pathlib.Path(libdir) / f"lib{LIBRARY}.so"
    if not library.exists():
        raise SystemExit(f"pkg-config's {pcfiledir}/{LIBRARY}.pc names libdir {libdir}, "
                         f"which has no lib{LIBRARY}.so")
    # pkg-config leaves out the compiler's own include directories; the
    # version header is looked for there all the same.
    include = include or pkg_config("--variable=includedir")
    return include, library, f"pkg-config ({pcfiledir}/{LIBRARY}.pc)"


def header_version(include_dirs):
    for d in include_dirs:
        path = pathlib.Path(d) / "kepra" / "math_c99l_version.h"
        if path.is_file():
            text = path.read_text()
            parts = [re.search(rf"#define KEPRA_MATH_C99L_VERSION_{p} (\d+)", text)
                     for p in ("MAJOR", "MINOR", "PATCH")]
            if all(parts):
                return ".".join(m.group(1) for m in parts), path.resolve()
    raise SystemExit(f"no kepra/math_c99l_version.h with the version in {include_dirs}")


def library_version(library):
    """From the file the development link points to, lib....so.X.Y.Z."""
    real = library.resolve()
    m = re.fullmatch(rf"lib{LIBRARY}\.so\.(\d+\.\d+\.\d+)", real.name)
    if m is None:
        raise SystemExit(f"{library} is {real}, whose name gives no version")
    return m.group(1), real


if os.environ.get("KEPRA_MATH_BUILD_DIR"):
    include_dirs, library, found_by = from_build_tree(os.environ["KEPRA_MATH_BUILD_DIR"])
else:
    include_dirs, library, found_by = from_pkg_config()

version, header = header_version(include_dirs)
linked_version, linked = library_version(library)
if linked_version != version:
    raise SystemExit(f"{linked} is version {linked_version}, but the header {header} "
                     f"is version {version}")
say(f"links {linked} (libkepra_math_c99l {linked_version}, found through {found_by})")
say(f"header {header}")

try:
    docstrings.write_header(GENERATED / "kepra_math_docs.h")
except docstrings.ReportError as e:
    raise SystemExit(f"the docstrings: {e}")

NUMPY_LIB = pathlib.Path(numpy.get_include()).parent / "lib"

# The build directory sits in the source tree (pip builds in place); always
# compiling again keeps it from serving an extension linked elsewhere.
setup(version=version, packages=["kepra_math"], package_dir={"": "src"},
      options={"build_ext": {"force": True}}, ext_modules=[Extension(
          "kepra_math._ufuncs",
          sources=["src/kepra_math/_ufuncs.c"],
          include_dirs=[*include_dirs, str(GENERATED), numpy.get_include()],
          define_macros=[("KEPRA_MATH_LINKED_LIBRARY", '"' + str(linked) + '"')],
          # npymath (static, shipped with NumPy) sets NumPy's floating-point status.
          library_dirs=[str(NUMPY_LIB)],
          runtime_library_dirs=[str(library.parent.resolve())],
          libraries=["npymath", "m"],
          # The very file found above, not whichever the linker's search
          # would come to first.
          extra_link_args=[str(library)],
          # The loops only pass values through; nothing may change how the
          # long double results are stored.
          extra_compile_args=["-std=c99", "-Wall", "-Wextra", "-ffp-contract=off"],
      )])
