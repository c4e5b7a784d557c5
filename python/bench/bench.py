# SPDX-License-Identifier: MIT
"""Times each kepra_math ufunc on 10^6 longdouble elements, in ns per element,
next to NumPy's own longdouble ufunc where there is one, scipy.special on
float64 (for scale; if SciPy is installed) and mpmath per element (on a
small array, at 64 bits of precision).

    taskset -c CORE /usr/bin/python3 python/bench/bench.py [--markdown]
"""
import argparse
import time

import mpmath
import numpy as np

import kepra_math as km

try:
    import scipy.special as sp
except ImportError:
    sp = None

N = 1_000_000
N_MPMATH = 1_000
LD = np.longdouble

# name, arguments (as ranges to draw from), NumPy's longdouble ufunc,
# scipy.special's float64 function, mpmath's function.
CASES = [
    ("erf", [(-3, 3)], None, "erf", mpmath.erf),
    ("erfc", [(-3, 10)], None, "erfc", mpmath.erfc),
    ("tgamma", [(0.01, 30)], None, "gamma", mpmath.gamma),
    ("lgamma", [(0.01, 100)], None, "gammaln", mpmath.loggamma),
    ("expm1", [(-5, 5)], np.expm1, "expm1", mpmath.expm1),
    ("log1p", [(-0.5, 5)], np.log1p, "log1p", mpmath.log1p),
    ("acosh", [(1, 100)], np.arccosh, None, mpmath.acosh),
    ("asinh", [(-100, 100)], np.arcsinh, None, mpmath.asinh),
    ("atanh", [(-0.99, 0.99)], np.arctanh, None, mpmath.atanh),
    ("cbrt", [(-1e6, 1e6)], np.cbrt, "cbrt", mpmath.cbrt),
    ("hypot", [(-1e3, 1e3), (-1e3, 1e3)], np.hypot, None, mpmath.hypot),
    ("nextafter", [(-1e3, 1e3), (-1e3, 1e3)], np.nextafter, None, None),
]


def best_ns_per_element(fn, args, n, repeats):
    best = float("inf")
    for _ in range(repeats):
        t = time.perf_counter()
        fn(*args)
        best = min(best, time.perf_counter() - t)
    return best * 1e9 / n


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeats", type=int, default=9)
    parser.add_argument("--markdown", action="store_true")
    opts = parser.parse_args()
    rng = np.random.default_rng(1)
    mpmath.mp.prec = 64
    rows = []
    for name, ranges, np_fn, sp_name, mp_fn in CASES:
        args = [rng.uniform(lo, hi, N).astype(LD) for lo, hi in ranges]
        out = np.empty(N, LD)
        ours = getattr(km, name)
        row = [name, f"{ranges[0][0]:g} to {ranges[0][1]:g}" + (" (x and y)" if len(ranges) > 1 else ""),
               best_ns_per_element(lambda *a: ours(*a, out=out), args, N, opts.repeats)]
        row.append(best_ns_per_element(lambda *a: np_fn(*a, out=out), args, N, opts.repeats)
                   if np_fn else None)
        if sp is not None and sp_name:
            args64 = [a.astype(np.float64) for a in args]
            out64 = np.empty(N)
            f = getattr(sp, sp_name)
            row.append(best_ns_per_element(lambda *a: f(*a, out=out64), args64, N, opts.repeats))
        else:
            row.append(None)
        if mp_fn:
            small = [[mpmath.mpf(p) / q for p, q in map(LD.as_integer_ratio, a[:N_MPMATH])]
                     for a in args]
            row.append(best_ns_per_element(
                lambda *cols: [mp_fn(*xs) for xs in zip(*cols)], small, N_MPMATH, 3))
        else:
            row.append(None)
        rows.append(row)

    head = ["ufunc", "arguments", "kepra_math (ns)", "NumPy longdouble (ns)",
            "scipy.special float64 (ns)", "mpmath 64-bit (ns)"]
    cell = lambda v: "—" if v is None else (v if isinstance(v, str) else f"{v:.0f}")
    if opts.markdown:
        print("| " + " | ".join(head) + " |")
        print("|" + "---|" * len(head))
        for r in rows:
            print("| " + " | ".join(cell(v) for v in r) + " |")
    else:
        print("  ".join(f"{h:>14}" for h in head))
        for r in rows:
            print("  ".join(f"{cell(v):>14}" for v in r))


if __name__ == "__main__":
    main()
