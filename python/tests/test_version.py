# SPDX-License-Identifier: MIT
"""The package's version is the library's, and importing it checks that the
library the loader found is that version."""
import importlib.metadata
import os
import shutil
import subprocess
import sys

import kepra_math as km
from kepra_math import _ufuncs


def test_version_is_the_librarys():
    assert _ufuncs.library_path.endswith(f"/libkepra_math_c99l.so.{km.__version__}")
    assert importlib.metadata.version("kepra_math") == km.__version__
    assert os.path.samefile(_ufuncs.library_path, _ufuncs.linked_library)


def import_with_library_copy(tmp_path, version):
    """Imports kepra_math in a new interpreter that finds a copy of the
    library, under the file name of `version`, first on LD_LIBRARY_PATH."""
    copy = tmp_path / f"libkepra_math_c99l.so.{version}"
    shutil.copyfile(_ufuncs.library_path, copy)
    (tmp_path / "libkepra_math_c99l.so.1").symlink_to(copy.name)
    env = dict(os.environ, LD_LIBRARY_PATH=str(tmp_path))
    return subprocess.run([sys.executable, "-c", "import kepra_math; kepra_math.show_config()"],
                          cwd=tmp_path, env=env, capture_output=True, text=True, timeout=60)


def test_another_copy_of_the_same_version_loads(tmp_path):
    run = import_with_library_copy(tmp_path, km.__version__)
    assert run.returncode == 0, run.stderr
    assert f"library loaded:          {tmp_path}/libkepra_math_c99l.so.{km.__version__}" in run.stdout
    assert f"library linked at build: {_ufuncs.linked_library}" in run.stdout


def test_another_version_is_refused(tmp_path):
    other = "1.99.0" if km.__version__ != "1.99.0" else "1.98.0"
    run = import_with_library_copy(tmp_path, other)
    assert run.returncode != 0
    assert "ImportError" in run.stderr
    assert f"library loaded is {tmp_path}/libkepra_math_c99l.so.{other}, version {other}" in run.stderr
