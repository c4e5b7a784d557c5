# SPDX-License-Identifier: MIT
"""NumPy's conventions: the error categories of NumPy's own longdouble
ufuncs at special values, NumPy's and SciPy's names, the sign of Gamma, and
hypot's identity."""
import mpmath
import numpy as np
import pytest

import kepra_math as km
from conftest import (DIVIDE, INVALID, KIND_NAMES, LD, OVERFLOW, UNDERFLOW,
                      c_reference, expected_reports, reports_of, value_bytes)

F = np.finfo(LD)
TINY, MAX, NORMAL = F.smallest_subnormal, F.max, F.smallest_normal
INF, NAN = LD("inf"), LD("nan")
ONE_UP, ONE_DOWN = np.nextafter(LD(1), INF), np.nextafter(LD(1), -INF)

# ufunc: NumPy's longdouble ufunc of the same function, and special values:
# signed zeros, infinities, NaN, subnormals, poles, domain edges, overflow.
AGAINST_NUMPY = {
    "asinh": (np.arcsinh, [0.0, -0.0, INF, -INF, NAN, TINY, -TINY, NORMAL, MAX, -MAX]),
    "acosh": (np.arccosh, [1, ONE_UP, ONE_DOWN, 0.5, 0, -0.0, -1, INF, -INF, NAN, MAX]),
    # ONE_DOWN is 1 - 2^-64, where the library's atanh is inf already.
    "atanh": (np.arctanh, [0.0, -0.0, 1, -1, ONE_UP, -ONE_UP, ONE_DOWN, -ONE_DOWN,
                           1 - LD(2) ** -63, 2, INF, -INF, NAN, TINY, -TINY]),
    "expm1": (np.expm1, [0.0, -0.0, INF, -INF, NAN, 11355, 11356, LD("11356.6"), 11357,
                         -12000, TINY, -TINY, MAX, -MAX]),
    "log1p": (np.log1p, [0.0, -0.0, -1, -ONE_UP, -ONE_DOWN, -2, INF, -INF, NAN, TINY,
                         -TINY, MAX, -MAX]),
    "cbrt": (np.cbrt, [0.0, -0.0, INF, -INF, NAN, TINY, -TINY, MAX, -MAX]),
    "hypot": (np.hypot, [(INF, 1), (1, -INF), (INF, NAN), (NAN, INF), (-INF, NAN), (NAN, 1),
                         (1, NAN), (NAN, NAN), (INF, INF), (MAX, MAX), (MAX, 1), (0, 0),
                         (-0.0, 0), (TINY, TINY), (NORMAL, NORMAL)]),
    "nextafter": (np.nextafter, [(MAX, INF), (-MAX, -INF), (MAX, NAN), (NAN, 1), (1, NAN),
                                 (NAN, NAN), (0, 1), (0, -1), (-0.0, 0.0), (TINY, 0),
                                 (NORMAL, 0), (INF, 0), (-INF, 0), (INF, INF), (-INF, -INF),
                                 (INF, -INF), (MAX, MAX), (1, 2)]),
}
CASES = [(name, args if isinstance(args, tuple) else (args,))
         for name, (_, points) in AGAINST_NUMPY.items() for args in points]


def value_class(v):
    return "nan" if np.isnan(v) else "inf" if np.isinf(v) else "zero" if v == 0 else "finite"


def names(mask):
    return "+".join(KIND_NAMES[b] for b in sorted(KIND_NAMES) if mask & b) or "-"


@pytest.mark.parametrize("name,args", CASES, ids=[f"{n}{a}" for n, a in CASES])
def test_categories_against_numpy(name, args):
    """Where both results fall in the same class, NumPy's categories.
    Underflow is the library's report: NumPy hears it from the platform's
    flags, which also rise for some exact subnormal results that the
    library does not report (log1p and hypot of subnormals, nextafter's
    steps into them), so only ours implying NumPy's is asked for.  Where
    the classes differ (the library's atanh is inf from 1 - 2^-64, its
    expm1 inf from 11356), the categories follow from our result."""
    args = tuple(LD(a) for a in args)
    ufunc, theirs_ufunc = getattr(km, name), AGAINST_NUMPY[name][0]
    with np.errstate(all="ignore"):
        ours, theirs = ufunc(*args), theirs_ufunc(*args)
    got, want = reports_of(ufunc, *args), reports_of(theirs_ufunc, *args)
    print(f"{name}{args}: ours {ours!r} {names(got)}, numpy {theirs!r} {names(want)}")
    if value_class(ours) == value_class(theirs):
        assert got & ~UNDERFLOW == want & ~UNDERFLOW
        assert not got & UNDERFLOW or want & UNDERFLOW
    else:
        _, err = c_reference(name, *(np.array([a]) for a in args))
        assert got == expected_reports(name, [np.array([a]) for a in args],
                                       np.array([ours]), err)[0]
        assert np.isinf(ours)  # the two known differences, nothing else


def test_every_category_met():
    # The table is no use if it never reaches a kind.
    seen = 0
    for name, args in CASES:
        seen |= reports_of(getattr(km, name), *(LD(a) for a in args))
    assert seen == DIVIDE | OVERFLOW | UNDERFLOW | INVALID


def test_names_of_numpy_and_scipy():
    for alias, name in [("arcsinh", "asinh"), ("arccosh", "acosh"), ("arctanh", "atanh"),
                        ("gamma", "tgamma"), ("gammaln", "lgamma")]:
        assert getattr(km, alias) is getattr(km, name)
        assert alias in km.__all__
    assert set(km.__all__) <= set(dir(km))


def gamma_sign_mpmath(x):
    with mpmath.workdps(40):
        n, d = x.as_integer_ratio()
        return int(mpmath.sign(mpmath.gamma(mpmath.mpf(n) / d)))


def test_gammasgn_against_mpmath():
    rng = np.random.default_rng(11)
    near = np.arange(1, 60, dtype=LD)
    x = np.concatenate([
        rng.uniform(-60, 60, 3000).astype(LD),
        -near + LD(2) ** -40, -near - LD(2) ** -40,            # either side of the poles
        np.nextafter(-near, INF), np.nextafter(-near, -INF),
        -np.geomspace(LD(1e-30), LD(1e-3), 50),
        -(LD(2) ** 62 + LD("0.5")) - np.arange(0, 8, dtype=LD),  # the last non-integers
        LD(10) ** np.arange(-4900, 4901, 200, dtype=LD), [TINY, MAX]])
    got = km.gammasgn(x)
    want = np.array([gamma_sign_mpmath(v) for v in x], LD)
    bad = np.flatnonzero(got != want)
    assert bad.size == 0, f"{bad.size} signs differ, first at {x[bad[0]]!r}"


def test_gammasgn_special_values():
    x = np.array([0.0, -0.0, -1, -2, -(LD(2) ** 63), -(LD(2) ** 63) - 2, -MAX, INF, -INF, NAN,
                  -TINY, TINY, -(LD(2) ** 63) + LD("0.5")], LD)
    want = np.array([0, 0, 0, 0, 0, 0, 0, 1, NAN, NAN, -1, 1, 1], LD)
    with np.errstate(invalid="ignore"):
        got = km.gammasgn(x)
    assert np.array_equal(got, want, equal_nan=True)
    assert got.dtype == LD
    # The sign of lgamma's Gamma: exp(lgamma) times it gives tgamma.
    y = np.linspace(-30.25, 30.25, 243, dtype=LD)
    with np.errstate(all="ignore"):
        assert np.allclose(km.gammasgn(y) * np.exp(km.lgamma(y)), km.tgamma(y), rtol=1e-15,
                           equal_nan=True)


def test_hypot_identity_is_numpys():
    assert km.hypot.identity == np.hypot.identity == 0
    empty = np.empty((0, 3), LD)
    assert np.array_equal(km.hypot.reduce(empty), np.zeros(3, LD))
    assert km.hypot.reduce(np.array([], LD)) == 0
    x = np.array([[3, 4], [12, 84]], LD)
    assert km.hypot.reduce(x, axis=None) == 85       # over both axes at once
    assert np.array_equal(km.hypot.reduce(np.array([-3], LD)), np.hypot.reduce(np.array([-3], LD)))
    assert np.array_equal(value_bytes(km.hypot.reduce(x, axis=1)),
                          value_bytes(c_reference("hypot", x[:, 0], x[:, 1])[0]))
