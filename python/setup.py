# SPDX-License-Identifier: MIT
"""Builds the extension against libkepra_math_c99l.

Two ways to find the library:
- KEPRA_MATH_BUILD_DIR names a CMake build directory of the library (an
  absolute path); the header comes from the source tree
  (KEPRA_MATH_INCLUDE_DIR, by default the include/ directory next to this
  one), the generated version header from the build directory;
- otherwise pkg-config's kepra_math_c99l (PKG_CONFIG_PATH for a prefix of
  one's own).
Either way the extension gets a run path to the library's directory.
"""
import os
import pathlib
import shlex
import subprocess

import numpy
from setuptools import Extension, setup

HERE = pathlib.Path(__file__).resolve().parent
LIBRARY = "kepra_math_c99l"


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
    return includes, [str(library.parent)]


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
    libdir = pkg_config("--variable=libdir")
    return include, libdir


if os.environ.get("KEPRA_MATH_BUILD_DIR"):
    include_dirs, library_dirs = from_build_tree(os.environ["KEPRA_MATH_BUILD_DIR"])
else:
    include_dirs, library_dirs = from_pkg_config()

NUMPY_LIB = pathlib.Path(numpy.get_include()).parent / "lib"

# The build directory sits in the source tree (pip builds in place); always
# compiling again keeps it from serving an extension linked elsewhere.
setup(packages=["kepra_math"], options={"build_ext": {"force": True}}, ext_modules=[Extension(
    "kepra_math._ufuncs",
    sources=["src/_ufuncs.c"],
    include_dirs=[*include_dirs, numpy.get_include()],
    # npymath (static, shipped with NumPy) sets NumPy's floating-point status.
    library_dirs=[*library_dirs, str(NUMPY_LIB)],
    runtime_library_dirs=library_dirs,
    libraries=[LIBRARY, "npymath", "m"],
    # The loops only pass values through; nothing may change how the
    # long double results are stored.
    extra_compile_args=["-std=c99", "-Wall", "-Wextra", "-ffp-contract=off"],
)])
