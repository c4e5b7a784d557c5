# SPDX-License-Identifier: MIT
"""NumPy ufuncs in long double over libkepra_math_c99l (the full docstring,
with the list of ufuncs, is the extension's, written at build time)."""
import re

from . import _ufuncs
from ._ufuncs import (acosh, asinh, atanh, cbrt, erf, erfc, expm1, gammasgn,
                      hypot, lgamma, log1p, nextafter, tgamma)

__doc__ = _ufuncs.__doc__

# NumPy's and SciPy's names.
gamma = tgamma
gammaln = lgamma
arccosh = acosh
arcsinh = asinh
arctanh = atanh

__all__ = ["acosh", "arccosh", "arcsinh", "arctanh", "asinh", "atanh", "cbrt",
           "erf", "erfc", "expm1", "gamma", "gammaln", "gammasgn", "hypot",
           "lgamma", "log1p", "nextafter", "show_config", "tgamma"]

# The version of the library's header the extension was built with.
__version__ = _ufuncs.header_version


def _loaded_version(path):
    m = re.search(r"/libkepra_math_c99l\.so\.(\d+\.\d+\.\d+)$", path)
    return m.group(1) if m else None


# The loader may have found another copy than the one linked (an older one
# earlier on LD_LIBRARY_PATH, say): its version must be the header's.
if _loaded_version(_ufuncs.library_path) != __version__:
    raise ImportError(
        f"kepra_math {__version__} was built against libkepra_math_c99l {__version__} "
        f"({_ufuncs.linked_library}), but the library loaded is "
        f"{_ufuncs.library_path}, version "
        f"{_loaded_version(_ufuncs.library_path) or 'unknown (its file name gives none)'}")


def show_config():
    """Print the package's version and the library it links and loads.

    Examples
    --------
    >>> import kepra_math
    >>> kepra_math.show_config()  # doctest: +ELLIPSIS
    kepra_math ...
      library linked at build: .../libkepra_math_c99l.so...
      library loaded:          .../libkepra_math_c99l.so...
    """
    print(f"kepra_math {__version__}")
    print(f"  library linked at build: {_ufuncs.linked_library}")
    print(f"  library loaded:          {_ufuncs.library_path}")
