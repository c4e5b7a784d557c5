# SPDX-License-Identifier: MIT
"""Shared helpers: the library the extension loaded, called through ctypes,
and samples of long double arguments given by their ranges."""
import ctypes
import errno

import numpy as np
from kepra_math import _ufuncs

LD = np.longdouble


class RawLD(ctypes.c_longdouble):
    """A subclass, so that ctypes hands results back unconverted, bit for bit."""


def loaded_library_path():
    """The libkepra_math_c99l the extension is linked to, as the loader found it."""
    with open("/proc/self/maps") as maps:
        for line in maps:
            path = line.split()[-1]
            if "/libkepra_math_c99l.so" in path:
                return path
    raise RuntimeError(f"{_ufuncs.__file__} did not load libkepra_math_c99l")


LIB = ctypes.CDLL(loaded_library_path(), use_errno=True)


def pytest_report_header():
    return f"kepra_math: {_ufuncs.__file__}\nlibrary: {loaded_library_path()}"


BINARY = ["hypot", "nextafter"]


def c_function(name):
    f = getattr(LIB, f"kepra_{name}l")
    f.restype = RawLD
    f.argtypes = [RawLD] * (2 if name in BINARY else 1)
    return f


def c_reference(name, *args):
    """Results and errno of the C function, one call per element."""
    f = c_function(name)
    n = len(args[0])
    ins = [(RawLD * n).from_buffer(np.ascontiguousarray(a, dtype=LD)) for a in args]
    out = np.empty(n, LD)
    c_out = (RawLD * n).from_buffer(out)
    err = np.empty(n, np.int32)
    set_errno, get_errno = ctypes.set_errno, ctypes.get_errno
    if len(ins) == 1:
        (a,) = ins
        for i in range(n):
            set_errno(0)
            c_out[i] = f(a[i])
            err[i] = get_errno()
    else:
        a, b = ins
        for i in range(n):
            set_errno(0)
            c_out[i] = f(a[i], b[i])
            err[i] = get_errno()
    return out, err


def value_bytes(a):
    """The 10 bytes of each 80-bit value (the rest of the 16 is padding)."""
    a = np.ascontiguousarray(a, dtype=LD).reshape(-1)
    return a.view(np.uint8).reshape(-1, 16)[:, :10]


# NumPy's status bits, as its errstate callback gets them.
DIVIDE, OVERFLOW, UNDERFLOW, INVALID = 1, 2, 4, 8
KIND_NAMES = {DIVIDE: "divide", OVERFLOW: "overflow", UNDERFLOW: "underflow", INVALID: "invalid"}

# Where an infinite result from a finite argument is an exact pole.
POLES = {"log1p": lambda x: x == -1, "atanh": lambda x: np.abs(x) == 1}


@np.errstate(all="ignore")
def expected_reports(name, args, result, err):
    """NumPy's categories from the arguments and the result: a NaN argument
    is silent; a NaN result otherwise 'invalid'; an infinite result silent
    from an infinite argument (for nextafter, x alone counts), 'divide' at a
    pole, 'overflow' otherwise; a zero or subnormal result the library
    reports with ERANGE 'underflow'."""
    args = [np.asarray(a, LD) for a in args]
    result = np.asarray(result, LD)
    nan_arg = np.logical_or.reduce([np.isnan(a) for a in args])
    counted = args[:1] if name == "nextafter" else args
    inf_arg = np.logical_or.reduce([np.isinf(a) for a in counted])
    pole = POLES[name](args[0]) if name in POLES else np.zeros(result.shape, bool)
    inf = np.isinf(result)
    tiny = np.abs(result) < np.finfo(LD).smallest_normal
    return np.select(
        [nan_arg, np.isnan(result), inf & inf_arg, inf & pole, inf,
         (np.asarray(err) == errno.ERANGE) & tiny],
        [0, INVALID, 0, DIVIDE, OVERFLOW, UNDERFLOW], 0)


class Reports:
    """Collects what NumPy's errstate 'call' mode reports."""

    def __init__(self):
        self.mask = 0

    def __call__(self, kind, flag):
        self.mask |= flag


def reports_of(ufunc, *args):
    seen = Reports()
    with np.errstate(all="call", call=seen):
        ufunc(*args)
    return seen.mask


# ---- samples ---------------------------------------------------------------

def from_fields(sign_exp, significand):
    """Long doubles from their sign-exponent words and 64-bit significands."""
    out = np.zeros(len(sign_exp), LD)
    raw = out.view(np.uint8).reshape(-1, 16)
    raw[:, :8] = np.asarray(significand, "<u8").view(np.uint8).reshape(-1, 8)
    raw[:, 8:10] = np.asarray(sign_exp, "<u2").view(np.uint8).reshape(-1, 2)
    return out


def random_encodings(rng, n):
    """Every class: zeros, subnormals, normals of every exponent, infinities,
    quiet and signalling NaNs; only canonical encodings (the integer bit set
    exactly when the exponent is not zero)."""
    exp = rng.integers(0, 0x8000, n, dtype=np.uint16)
    exp[: n // 20] = 0            # subnormals and zeros
    exp[n // 20: n // 10] = 0x7FFF  # infinities and NaNs
    sig = rng.integers(0, 2**63, n, dtype=np.uint64)
    sig[: n // 40] = 0
    sig[n // 20: n // 20 + n // 40] = 0
    sig |= np.where(exp != 0, np.uint64(1 << 63), np.uint64(0))
    sign = rng.integers(0, 2, n, dtype=np.uint16) << 15
    return from_fields(exp | sign, sig)


def unit_fractions(rng, n):
    """Uniform on [0, 1) with all 64 significand bits random."""
    return rng.integers(0, 2**64, n, dtype=np.uint64, endpoint=False).astype(LD) * LD(2.0) ** -64


@np.errstate(all="ignore")  # the bounds may be subnormal or overflow
def in_range(rng, n, lo, hi, scale="lin"):
    lo, hi = LD(lo), LD(hi)  # strings for values beyond double range
    u = unit_fractions(rng, n)
    if scale == "log":
        sign = np.sign(lo)
        a, b = np.log(np.abs(lo)), np.log(np.abs(hi))
        return sign * np.exp(a + (b - a) * u)
    return lo + (hi - lo) * u


@np.errstate(all="ignore")
def neighbours(values, steps=3):
    """Each value and its `steps` nearest neighbours on either side."""
    values = np.asarray(values, LD)
    out = [values]
    up, down = values.copy(), values.copy()
    for _ in range(steps):
        up = np.nextafter(up, LD("inf"))
        down = np.nextafter(down, LD("-inf"))
        out += [up, down]
    return np.concatenate(out)


FINFO = np.finfo(LD)
SPECIALS = neighbours(np.array([
    0.0, -0.0, 1.0, -1.0, 2.0, -2.0, 0.5, -0.5,
    FINFO.smallest_subnormal, -FINFO.smallest_subnormal,
    FINFO.smallest_normal, -FINFO.smallest_normal,
    FINFO.max, -FINFO.max], LD))
SPECIALS = np.concatenate([SPECIALS, np.array(["inf", "-inf", "nan", "-nan"], LD)])


def sample(seed, ranges, extra=(), n=100_000):
    """n arguments: the specials, `extra` values, a tenth random encodings,
    the rest spread evenly over `ranges` ((lo, hi) or (lo, hi, "log"))."""
    rng = np.random.default_rng(seed)
    fixed = np.concatenate([SPECIALS, np.asarray(extra, LD).reshape(-1)])
    n_bits = n // 10
    per_range, rest = divmod(n - len(fixed) - n_bits, len(ranges))
    parts = [fixed, random_encodings(rng, n_bits + rest)]
    parts += [in_range(rng, per_range, *r) for r in ranges]
    out = np.concatenate(parts)
    assert len(out) == n
    return out

