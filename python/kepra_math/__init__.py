# SPDX-License-Identifier: MIT
"""NumPy ufuncs in long double over libkepra_math_c99l.

Each ufunc has one loop, longdouble -> longdouble (two arguments for hypot
and nextafter); NumPy casts other real inputs to longdouble, so a float64
input gives a longdouble result.  The library's errno reports become NumPy
floating-point errors (see np.errstate): EDOM is 'invalid', ERANGE with an
infinite result 'overflow', ERANGE with a zero or subnormal result
'underflow'.
"""
from ._ufuncs import (acosh, asinh, atanh, cbrt, erf, erfc, expm1, hypot,
                      lgamma, log1p, nextafter, tgamma)

gamma = tgamma
gammaln = lgamma

__all__ = ["acosh", "asinh", "atanh", "cbrt", "erf", "erfc", "expm1", "gamma",
           "gammaln", "hypot", "lgamma", "log1p", "nextafter", "tgamma"]
