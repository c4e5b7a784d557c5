# SPDX-License-Identifier: MIT
"""The ufuncs as NumPy users meet them: errors through np.errstate, NumPy's
broadcasting, out=, where=, strides and 0-d arrays, casting and dtype
errors, a few values against mpmath, and several threads at once."""
import ctypes
import threading
import warnings

import mpmath
import numpy as np
import pytest

import kepra_math as km
from conftest import (DIVIDE, INVALID, KIND_NAMES, LD, OVERFLOW, SPECIALS, UNDERFLOW,
                      c_reference, expected_reports, reports_of, value_bytes)

TINY = np.finfo(LD).smallest_subnormal
MAX = np.finfo(LD).max
INF, NAN = LD("inf"), LD("nan")

# One case per function and kind of report, and cases that NumPy's
# conventions keep silent although the library sets errno (NaN and infinite
# arguments) or the processor's flags after the library's arithmetic would
# say something.
CATEGORIES = [
    ("tgamma", (0,), INVALID), ("tgamma", (-3,), INVALID), ("tgamma", (-INF,), INVALID),
    ("tgamma", (-0.0,), INVALID), ("tgamma", (1800,), OVERFLOW), ("tgamma", (TINY,), OVERFLOW),
    ("tgamma", (-TINY,), OVERFLOW), ("tgamma", (-1800.5,), UNDERFLOW),
    ("tgamma", (-1760.5,), UNDERFLOW), ("tgamma", (INF,), 0), ("tgamma", (NAN,), 0),
    ("tgamma", (-1754.5,), 0),
    ("lgamma", (0,), INVALID), ("lgamma", (-0.0,), INVALID), ("lgamma", (-2,), INVALID),
    ("lgamma", (-INF,), INVALID), ("lgamma", (MAX,), OVERFLOW), ("lgamma", (INF,), 0),
    ("lgamma", (1,), 0), ("lgamma", (2,), 0), ("lgamma", (NAN,), 0),
    ("gammasgn", (-INF,), INVALID), ("gammasgn", (NAN,), 0), ("gammasgn", (-3,), 0),
    ("gammasgn", (-0.0,), 0), ("gammasgn", (INF,), 0),
    ("erf", (TINY,), UNDERFLOW), ("erf", (-TINY * 1000,), UNDERFLOW), ("erf", (NAN,), 0),
    ("erf", (INF,), 0), ("erf", (-0.0,), 0),
    ("erfc", (106.6,), UNDERFLOW), ("erfc", (107,), 0), ("erfc", (1e4,), 0),
    ("erfc", (NAN,), 0), ("erfc", (-INF,), 0), ("erfc", (INF,), 0),
    ("expm1", (11356,), OVERFLOW), ("expm1", (-TINY,), UNDERFLOW), ("expm1", (INF,), 0),
    ("expm1", (-12000,), 0), ("expm1", (-INF,), 0), ("expm1", (NAN,), 0),
    ("log1p", (-2,), INVALID), ("log1p", (-INF,), INVALID), ("log1p", (-1,), DIVIDE),
    ("log1p", (NAN,), 0), ("log1p", (INF,), 0),
    ("acosh", (0.5,), INVALID), ("acosh", (-INF,), INVALID), ("acosh", (NAN,), 0),
    ("acosh", (INF,), 0), ("acosh", (1,), 0),
    ("asinh", (TINY,), UNDERFLOW), ("asinh", (NAN,), 0), ("asinh", (INF,), 0),
    ("asinh", (-INF,), 0), ("asinh", (-0.0,), 0),
    ("atanh", (2,), INVALID), ("atanh", (INF,), INVALID), ("atanh", (1,), DIVIDE),
    ("atanh", (-1,), DIVIDE), ("atanh", (1 - LD(2) ** -64,), OVERFLOW),
    ("atanh", (-TINY,), UNDERFLOW), ("atanh", (NAN,), 0), ("atanh", (0,), 0),
    ("cbrt", (NAN,), 0), ("cbrt", (INF,), 0), ("cbrt", (-INF,), 0), ("cbrt", (TINY,), 0),
    ("cbrt", (-0.0,), 0),
    ("hypot", (MAX, MAX), OVERFLOW), ("hypot", (INF, NAN), 0), ("hypot", (NAN, -INF), 0),
    ("hypot", (INF, 1), 0), ("hypot", (NAN, 1), 0), ("hypot", (TINY * 1000, TINY * 1000), 0),
    ("nextafter", (MAX, INF), OVERFLOW), ("nextafter", (-MAX, -INF), OVERFLOW),
    ("nextafter", (NAN, 1), 0), ("nextafter", (1, NAN), 0), ("nextafter", (0, 1), 0),
    ("nextafter", (TINY, 0), 0), ("nextafter", (INF, 0), 0), ("nextafter", (-INF, -INF), 0),
]


def ld_args(args):
    return tuple(LD(a) for a in args)


@pytest.mark.parametrize("name,args,kind", CATEGORIES,
                         ids=[f"{n}{a}" for n, a, _ in CATEGORIES])
def test_category_reaches_numpy(name, args, kind):
    ufunc, args = getattr(km, name), ld_args(args)
    assert reports_of(ufunc, *args) == kind
    if kind == 0:
        with np.errstate(all="raise"):
            ufunc(*args)
        return
    with np.errstate(all="raise"):
        with pytest.raises(FloatingPointError, match=f"{KIND_NAMES[kind]} .* in {name}"):
            ufunc(*args)
    # NumPy's defaults: warn about invalid, divide and overflow, ignore underflow.
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        ufunc(*args)
    assert [str(w.message).split()[0] for w in caught] == (
        [] if kind == UNDERFLOW else [KIND_NAMES[kind]])
    assert all(w.category is RuntimeWarning for w in caught)
    with np.errstate(all="ignore"):
        ufunc(*args)


FE_ALL_EXCEPT, FE_INEXACT = 0x3D, 0x20
LIBM = ctypes.CDLL("libm.so.6")
UNARY = ["erf", "erfc", "tgamma", "lgamma", "expm1", "log1p", "acosh", "asinh", "atanh", "cbrt"]
SPECIALS_PLUS = np.concatenate([SPECIALS, np.array(
    [107, 1e4, -12000, 12000, 1e-30, 1e30, -1e30, 1800, -1800.5, -1.5, 106.6, 11356], LD)])


def test_flags_of_the_arithmetic_do_not_leak():
    """Arguments whose C call leaves the processor's invalid, divide,
    overflow or underflow flag raised, though NumPy's category is none
    (erfc(107) underflows on the way to 0, say): NumPy hears nothing."""
    leaky = []
    for name in UNARY:
        for x in SPECIALS_PLUS:
            LIBM.feclearexcept(FE_ALL_EXCEPT)
            r, err = c_reference(name, np.array([x]))
            flags = LIBM.fetestexcept(FE_ALL_EXCEPT) & ~FE_INEXACT
            if flags and expected_reports(name, [np.array([x])], r, err)[0] == 0:
                leaky.append((name, x))
    assert len(leaky) >= 3
    for name, x in leaky:
        with np.errstate(all="raise"):
            getattr(km, name)(x)


def test_caller_errno_kept():
    location = ctypes.CDLL(None).__errno_location
    location.restype = ctypes.POINTER(ctypes.c_int)
    x = np.array([-3, 0.5, 2, "inf", "nan"], LD)
    for ufunc in (km.tgamma, km.acosh, km.atanh, km.expm1):
        location()[0] = 4242
        with np.errstate(all="ignore"):
            ufunc(x)
        assert location()[0] == 4242


def bits_equal(a, b):
    return np.array_equal(value_bytes(a), value_bytes(b))


def test_broadcasting_against_elementwise_calls():
    x = np.linspace(-3, 3, 7, dtype=LD).reshape(7, 1)
    y = np.geomspace(1e-3, 1e3, 5, dtype=LD)
    got = km.hypot(x, y)
    assert got.shape == (7, 5)
    bx, by = np.broadcast_arrays(x, y)
    assert bits_equal(got, c_reference("hypot", bx.ravel(), by.ravel())[0])
    assert bits_equal(km.nextafter(x, 0), c_reference("nextafter", x.ravel(), np.zeros(7, LD))[0])


def test_out_and_where():
    x = np.linspace(0.1, 4, 50, dtype=LD)
    want = c_reference("erf", x)[0]
    out = np.full(50, -7, LD)
    assert km.erf(x, out=out) is out and bits_equal(out, want)
    out[:] = -7
    mask = np.arange(50) % 3 == 0
    km.erf(x, out=out, where=mask)
    assert bits_equal(out[mask], want[mask]) and np.all(out[~mask] == -7)
    # An output of another dtype gets NumPy's cast of the long double result.
    out64 = np.empty(50)
    km.erf(x, out=out64)
    assert np.array_equal(out64, want.astype(np.float64))
    # In place.
    y = x.copy()
    km.erf(y, out=y)
    assert bits_equal(y, want)


def test_strided_and_reversed_views():
    base = np.geomspace(1e-3, 1e3, 600, dtype=LD).reshape(20, 30)
    for view in (base[::3, ::-2], base.T, np.asfortranarray(base)[3], base[::-1]):
        assert not view.flags.c_contiguous
        got = km.lgamma(view)
        assert got.shape == view.shape
        assert bits_equal(got, c_reference("lgamma", view.ravel())[0])
    out = np.zeros((20, 60), LD)
    km.cbrt(base, out=out[:, ::2])
    assert bits_equal(out[:, ::2], c_reference("cbrt", base.ravel())[0])
    assert np.all(out[:, 1::2] == 0)


def test_zero_dimensional():
    x = LD("0.75")
    for arg in (x, np.array(x)):
        r = km.tgamma(arg)
        assert type(r) is LD and bits_equal(r, c_reference("tgamma", np.array([x]))[0])
    out = np.array(LD(0))
    assert km.hypot(np.array(LD(3)), LD(4), out=out) is out and out == 5


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.int64, np.int32, np.uint64, np.bool_])
def test_real_inputs_cast_to_longdouble(dtype):
    # Long enough for NumPy to cast in several buffers.
    x = np.tile(np.arange(-5, 40, dtype=np.int64), 500).astype(dtype)
    with np.errstate(all="ignore"):
        got = km.tgamma(x)
        want = km.tgamma(x.astype(LD))
    assert got.dtype == LD and bits_equal(got, want)


def test_python_scalars():
    assert type(km.erf(1)) is LD and km.erf(1) == km.erf(LD(1))
    assert type(km.erf(0.5)) is LD and km.erf(0.5) == km.erf(LD(0.5))


@pytest.mark.parametrize("arg", [np.array([1 + 1j]), np.array([1.0], np.complex256),
                                 np.array([1.0], object), np.array(["1.0"]), 1j])
def test_complex_object_string_inputs_rejected(arg):
    with pytest.raises(TypeError, match="not supported for the input types"):
        km.erf(arg)


def test_dtype_and_signature():
    x = np.array([0.5, 1.5])
    assert km.erf(x, dtype=LD).dtype == LD
    for kwargs in ({"dtype": np.float64}, {"dtype": np.float32}, {"signature": "d->d"}):
        with pytest.raises(TypeError, match="No loop matching"):
            km.erf(x, **kwargs)
    with pytest.raises(TypeError, match="No loop matching"):
        km.hypot(x, x, signature=("d", "d", "d"))
    # The result does not fit an integer output under NumPy's casting rules.
    with pytest.raises(TypeError, match="Cannot cast ufunc"):
        km.erf(x, out=np.empty(2, np.int64))


def ulps(value, reference):
    """Error of a long double against an mpmath value, in its ulps."""
    v = mpmath.mpf(value.as_integer_ratio()[0]) / value.as_integer_ratio()[1]
    ulp = mpmath.mpf(2) ** (mpmath.floor(mpmath.log(abs(reference), 2)) - 63)
    return abs(v - reference) / ulp


# x (or x, y), mpmath's function and the bound just above the measured
# accuracy of the range.
MPMATH = [
    ("erf", ("0.5",), mpmath.erf, 3), ("erf", ("-2.25",), mpmath.erf, 3),
    ("erfc", ("3.5",), mpmath.erfc, 5), ("erfc", ("30",), mpmath.erfc, 5),
    ("tgamma", ("0.3",), mpmath.gamma, 14), ("tgamma", ("7.7",), mpmath.gamma, 24),
    ("tgamma", ("-2.5",), mpmath.gamma, 12),
    ("lgamma", ("0.3",), lambda x: mpmath.log(abs(mpmath.gamma(x))), 3),
    ("lgamma", ("50.5",), mpmath.loggamma, 2),
    ("expm1", ("1e-5",), mpmath.expm1, 3), ("expm1", ("7.25",), mpmath.expm1, 3),
    ("log1p", ("-0.3",), mpmath.log1p, 3), ("log1p", ("1e20",), mpmath.log1p, 1),
    ("acosh", ("1.1",), mpmath.acosh, 3), ("asinh", ("0.7",), mpmath.asinh, 4),
    ("atanh", ("0.3",), mpmath.atanh, 3), ("cbrt", ("10",), mpmath.cbrt, 4),
    ("hypot", ("3.1", "1e-3"), mpmath.hypot, 2),
]


@pytest.mark.parametrize("name,args,reference,bound", MPMATH,
                         ids=[f"{n}{a}" for n, a, _, _ in MPMATH])
def test_against_mpmath_30_digits(name, args, reference, bound):
    args = ld_args(args)
    with mpmath.workdps(30):
        exact = [mpmath.mpf(a.as_integer_ratio()[0]) / a.as_integer_ratio()[1] for a in args]
        assert ulps(getattr(km, name)(*args), reference(*exact)) < bound


def test_nextafter_steps_by_one_unit():
    x = LD(1)
    assert km.nextafter(x, 2) - x == np.finfo(LD).eps
    assert x - km.nextafter(x, 0) == np.finfo(LD).epsneg


def test_threads_at_once():
    """Threads run one ufunc on arrays of their own: the same bits as alone,
    and each thread's errstate sees only its own reports."""
    rng = np.random.default_rng(7)
    arrays = [rng.uniform(-30, 30, 50_000).astype(LD) for _ in range(6)]
    alone = [c_reference("tgamma", a)[0] for a in arrays]
    # Every other thread's arguments include a pole.
    for a in arrays[::2]:
        a[123] = -4
    alone_poles = [c_reference("tgamma", a)[0] for a in arrays]
    start = threading.Barrier(len(arrays))
    results, raised = {}, {}

    def work(i):
        start.wait()
        with np.errstate(all="raise"):
            try:
                km.tgamma(arrays[i])
                raised[i] = False
            except FloatingPointError:
                raised[i] = True
        with np.errstate(all="ignore"):
            results[i] = [km.tgamma(arrays[i]) for _ in range(3)]

    threads = [threading.Thread(target=work, args=(i,)) for i in range(len(arrays))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for i in range(len(arrays)):
        assert raised[i] == (i % 2 == 0)
        assert all(bits_equal(r, alone_poles[i]) for r in results[i])
    assert not bits_equal(alone[0], alone_poles[0])
