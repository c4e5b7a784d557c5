# SPDX-License-Identifier: MIT
"""Every ufunc against its C function called through ctypes: the same 80 bits
for each of 10^5 arguments spread over the function's branches, and for
each argument NumPy's category, decided from the arguments, the result and,
for underflow, the errno the call sets."""
import numpy as np
import pytest

import kepra_math
from conftest import (BINARY, KIND_NAMES, LD, c_reference, expected_reports,
                      in_range, neighbours, reports_of, sample, value_bytes)

ints = np.arange(1, 201, dtype=LD)
TINY = np.finfo(LD).smallest_subnormal
MAX = np.finfo(LD).max
# Where erf(x) = 2x/sqrt(pi) falls below the smallest normal.
ERF_SUBNORMAL = np.finfo(LD).smallest_normal / LD("1.1283791670955125739")

UNARY_SAMPLES = {
    "erf": dict(ranges=[(0, 1e-10), (1e-10, 0.5), (0.5, 1.5), (1.5, 2.5), (2.5, 4.5),
                        (4.5, 6.5), (6.5, 110), (-6.5, 0), (TINY, "1e-4900", "log"),
                        ("1e-4900", 1e10, "log"), (-TINY, "-1e-4900", "log")],
                extra=neighbours([ERF_SUBNORMAL, -ERF_SUBNORMAL, 6.4, 0.5, 1.5, 2.5, 4.5])),
    "erfc": dict(ranges=[(0, 0.5), (0.5, 1.5), (1.5, 2.5), (2.5, 4.5), (4.5, 110),
                         (106.4, 106.9), (-6.5, 0), (-120, -6.5), (1e-30, 1e30, "log")],
                 extra=neighbours([106.54, 106.75, 0.5, 1.5, 2.5, 4.5, -0.5])),
    "tgamma": dict(ranges=[(0, 1), (1, 2), (2, 10), (10, 170), (170, 1755.5),
                           (1754, 1756), (-1, 0), (-20, -1), (-170, -20), (-1800, -170),
                           (TINY, 1e-5, "log"), (-1e-5, -TINY, "log")],
                   extra=np.concatenate([neighbours(ints, 2), neighbours(-ints, 2),
                                         neighbours([1755.5, 1754.5], 2)])),
    "lgamma": dict(ranges=[(0, 0.9), (0.999, 1.001), (1.999, 2.001), (1, 3), (3, 15),
                           (15, 100), (100, 1e30, "log"), ("1e4900", "1.18e4932", "log"),
                           (-2, 0), (-5, -2), (-100, -5), (-1e6, -100, "log")],
                   extra=np.concatenate([neighbours(-ints, 2),
                                         neighbours(["1e4928", "1.1e4928"], 2)])),
    "expm1": dict(ranges=[(-0.5, 0.5), (0.5, 0.75), (-40, 40), (40, 11356.6),
                          (-11400, -40), (11355, 11357), (TINY, 1e-5, "log"),
                          (-1e-5, -TINY, "log")],
                  extra=neighbours([11356, 11356.5, -11356])),
    "log1p": dict(ranges=[(-1, -0.5), (-0.5, 0.5), (0.5, 1e30, "log"), (1e30, "1e4932", "log"),
                          ("-1e4932", -1, "log"), (TINY, 1e-5, "log"), (-1e-5, -TINY, "log")],
                  extra=neighbours([-1, -0.5, 0.5], 4)),
    "acosh": dict(ranges=[(1, 1 + 2**-31.5), (1, 1.5), (1.5, 1e9, "log"), (1e10, "1e4932", "log"),
                          (-10, 1), (TINY, 1, "log")],
                  extra=neighbours([1, 1.5], 4)),
    "asinh": dict(ranges=[(TINY, 1e-8, "log"), (1e-8, 0.5, "log"), (0.5, 1e9, "log"),
                          (1e10, "1e4932", "log"), (-1e9, -0.5, "log"), (-0.5, -1e-8, "log")],
                  extra=neighbours([0.5, -0.5])),
    "atanh": dict(ranges=[(TINY, 1e-5, "log"), (1e-5, 0.5, "log"), (0.5, 1), (-1, -0.5),
                          (-0.5, -1e-5, "log"), (1, 1e10, "log"), (-1e10, -1, "log")],
                  extra=neighbours([1, -1, 0.5, -0.5], 8)),
    "cbrt": dict(ranges=[(1, 8), (TINY, "3.4e-4932", "log"), ("3.4e-4932", "1e4932", "log"),
                         ("-1e4932", "-3.4e-4932", "log"), ("-3.4e-4932", -TINY, "log")],
                 extra=np.concatenate([ints ** 3, -(ints ** 3)])),
}


@np.errstate(all="ignore")
def binary_sample(name, seed):
    """Pairs: both arguments from the unary-style sample of their own, then
    pairs built for the binary function's branches."""
    rng = np.random.default_rng(seed)
    x = sample(seed, [(1e-10, 1e10, "log"), (-1e10, -1e-10, "log"),
                      (TINY, "1e-4900", "log"), ("1e4900", "1.18e4932", "log")])
    y = x[rng.permutation(len(x))]
    n = len(x)
    q = n // 8
    if name == "hypot":
        # Ordinary, widely different and near-overflow magnitudes.
        y[:q] = x[:q] * in_range(rng, q, 0.5, 2)
        y[q:2 * q] = x[q:2 * q] * in_range(rng, q, 1e-30, 1e30, "log")
        x[2 * q:3 * q] = in_range(rng, q, "7e4931", "1.18e4932")
        y[2 * q:3 * q] = in_range(rng, q, "1e4931", "1.18e4932")
    else:
        # Towards itself, away by little and much, and the infinities.
        y[:q] = x[:q]
        y[q:2 * q] = x[q:2 * q] + np.where(rng.integers(0, 2, q) == 1, 1, -1)
        y[2 * q:3 * q] = np.where(rng.integers(0, 2, q) == 1, LD("inf"), LD("-inf"))
        # Stepping from the largest finite values, outwards and inwards.
        top = neighbours(np.array([MAX, -MAX]), 2)
        x[3 * q:3 * q + 2 * len(top)] = np.tile(top, 2)
        y[3 * q:3 * q + 2 * len(top)] = np.repeat([LD("inf"), LD("-inf")], len(top))
    return x, y


CASES = [(name, i) for i, name in enumerate(kepra_math.__all__)
         if name in UNARY_SAMPLES or name in BINARY]


@pytest.mark.parametrize("name,seed", CASES, ids=[c[0] for c in CASES])
def test_bit_for_bit_and_reports(name, seed):
    ufunc = getattr(kepra_math, name)
    if name in BINARY:
        args = binary_sample(name, seed)
    else:
        args = (sample(seed, **UNARY_SAMPLES[name]),)
    assert len(args[0]) == 100_000

    expected, err = c_reference(name, *args)
    with np.errstate(all="ignore"):
        got = ufunc(*args)
    assert got.dtype == LD
    mismatch = np.flatnonzero((value_bytes(got) != value_bytes(expected)).any(axis=1))
    assert mismatch.size == 0, (
        f"{mismatch.size} results differ, first at {[a[mismatch[0]] for a in args]}")

    # The arguments the library reports nothing for, together: NumPy hears
    # nothing, whatever flags the arithmetic raised on the way.
    want = expected_reports(name, args, expected, err)
    quiet = want == 0
    assert reports_of(ufunc, *(a[quiet] for a in args)) == 0
    # Each reported argument on its own: exactly its kind.
    for i in np.flatnonzero(~quiet):
        assert reports_of(ufunc, *(a[i] for a in args)) == want[i], (
            f"{name}{tuple(a[i] for a in args)}: errno {err[i]}")
    print(f"{name}: {len(want)} bit-exact; reports: " + ", ".join(
        f"{kind} {np.sum(want == bit)}" for bit, kind in KIND_NAMES.items()))
