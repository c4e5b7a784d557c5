/* SPDX-License-Identifier: MIT */
/*
 * NumPy ufuncs over the library's long double functions.  Every value comes
 * from the exported C function; the loops only move data and turn the
 * library's errno reports into NumPy floating-point status.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

/* This must be defined before the numpy headers are included, since they read it to hide the API
   deprecated as of 1.7. */
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>
#include <numpy/npy_math.h>

#include <errno.h>
#include <fenv.h>
#include <float.h>
#include <math.h>

#include <kepra/math_c99l.h>

typedef long double (*unary_fn)(long double);
typedef long double (*binary_fn)(long double, long double);

/* Each kind has its own bit, so one loop call can collect several: an invalid element and an
   overflowing one leave 1 | 2 = 3. */
enum { REPORT_INVALID = 1, REPORT_OVERFLOW = 2, REPORT_UNDERFLOW = 4 };

/* What NumPy is told about one result whose call set errno to err. */
static int report_of(int err, long double r)
{
    if (err == ERANGE) {
        /* Either sign counts: log1p(-1) gives -inf with ERANGE and is reported as overflow. */
        if (isinf(r))
            return REPORT_OVERFLOW;
        /* LDBL_MIN is the smallest normal value and the comparison is strict. ERANGE with a finite
           normal result or a NaN therefore falls through to invalid. */
        if (r == 0.0L || fabsl(r) < LDBL_MIN)
            return REPORT_UNDERFLOW;
    }
    /* EDOM, and anything the library might set otherwise: never silent. */
    return REPORT_INVALID;
}

/*
 * Per loop call: the caller's errno and the processor's exception flags are
 * saved before and put back after, so the flags the library's arithmetic
 * raises internally (erfc(107) underflows without a report, erf(NaN) raises
 * invalid) never reach NumPy; only the errno reports do, raised afresh.
 */
struct call_frame {
    int saved_errno;
    fexcept_t saved_flags;
    /* REPORT_ bits of the elements so far, ORed together and raised once by frame_leave. */
    int reports;
    /* NULL when this frame did not release the GIL, which tells frame_leave not to take it back. */
    PyThreadState *saved_thread;
};

static void frame_enter(struct call_frame *f)
{
    f->saved_errno = errno;
    fegetexceptflag(&f->saved_flags, FE_ALL_EXCEPT);
    f->reports = 0;
    /* NumPy releases the GIL itself around large loops; release it here
     * when it is still held, never twice. */
    f->saved_thread = PyGILState_Check() ? PyEval_SaveThread() : NULL;
}

/* Undoes frame_enter, then raises the collected reports. The order matters: restoring the flags
   after raising would wipe out the new reports. */
static void frame_leave(struct call_frame *f)
{
    if (f->saved_thread != NULL)
        PyEval_RestoreThread(f->saved_thread);
    fesetexceptflag(&f->saved_flags, FE_ALL_EXCEPT);
    errno = f->saved_errno;
    if (f->reports & REPORT_INVALID)
        npy_set_floatstatus_invalid();
    if (f->reports & REPORT_OVERFLOW)
        npy_set_floatstatus_overflow();
    if (f->reports & REPORT_UNDERFLOW)
        npy_set_floatstatus_underflow();
}

/* Inner loop for one-argument functions; data carries the C function to call. No Python API may be
   used between frame_enter and frame_leave, because the GIL is not held there. */
static void loop_g_g(char **args, const npy_intp *dimensions,
                     const npy_intp *steps, void *data)
{
    unary_fn fn = (unary_fn)data;
    /* Steps are in bytes, hence the char pointers. A step can be 0 (a broadcast scalar) or
       negative (a reversed view). */
    const npy_intp n = dimensions[0], is = steps[0], os = steps[1];
    char *in = args[0], *out = args[1];
    struct call_frame f;

    frame_enter(&f);
    for (npy_intp i = 0; i < n; ++i, in += is, out += os) {
        /* Cleared for every element, because a successful call need not reset errno and an earlier
           error would be counted again. */
        errno = 0;
        const long double r = fn(*(const long double *)in);
        if (errno != 0)
            f.reports |= report_of(errno, r);
        *(long double *)out = r;
    }
    frame_leave(&f);
}

/* As loop_g_g, with two inputs. In a reduction in1 and out are the same address with step 0, so
   each pass must read in1 after the previous store: hypot.reduce over 3, 4, 12 goes 3, 5, 13. */
static void loop_gg_g(char **args, const npy_intp *dimensions,
                      const npy_intp *steps, void *data)
{
    binary_fn fn = (binary_fn)data;
    const npy_intp n = dimensions[0];
    const npy_intp is1 = steps[0], is2 = steps[1], os = steps[2];
    char *in1 = args[0], *in2 = args[1], *out = args[2];
    struct call_frame f;

    frame_enter(&f);
    for (npy_intp i = 0; i < n; ++i, in1 += is1, in2 += is2, out += os) {
        errno = 0;
        const long double r = fn(*(const long double *)in1,
                                 *(const long double *)in2);
        if (errno != 0)
            f.reports |= report_of(errno, r);
        *(long double *)out = r;
    }
    frame_leave(&f);
}

static PyUFuncGenericFunction unary_loops[] = {loop_g_g};
static PyUFuncGenericFunction binary_loops[] = {loop_gg_g};
/* Input types first, then the output. The ufunc keeps pointers to these tables, so they must be
   static. */
static char unary_types[] = {NPY_LONGDOUBLE, NPY_LONGDOUBLE};
static char binary_types[] = {NPY_LONGDOUBLE, NPY_LONGDOUBLE, NPY_LONGDOUBLE};

#define ERRORS_NOTE \
    "\n\nComputed in long double (NumPy's longdouble); other real inputs are" \
    "\ncast to it, so the result is longdouble.  The library's errno reports" \
    "\nbecome NumPy floating-point errors: EDOM is 'invalid', ERANGE with an" \
    "\ninfinite result 'overflow', with a zero or subnormal one 'underflow'."

struct ufunc_def {
    const char *name;
    /* 1 selects the unary loop, anything else the binary one. It must match the signature of fn,
       which is cast through void * and so escapes the compiler's check. */
    int nin;
    void *fn;
    const char *doc;
};

static const struct ufunc_def ufunc_defs[] = {
    {"erf", 1, (void *)kepra_erfl,
     "Error function.\n"
     "Reports: underflow for a subnormal result." ERRORS_NOTE},
    {"erfc", 1, (void *)kepra_erfcl,
     "Complementary error function 1 - erf(x).\n"
     "Reports: underflow for a subnormal result (x from about 106.54 to\n"
     "106.75)." ERRORS_NOTE},
    {"tgamma", 1, (void *)kepra_tgammal,
     "Gamma function.\n"
     "Reports: invalid at 0, the negative integers and -inf; overflow;\n"
     "underflow for a zero or subnormal result." ERRORS_NOTE},
    {"lgamma", 1, (void *)kepra_lgammal,
     "Natural logarithm of |Gamma(x)|.\n"
     "Reports: invalid at 0, the negative integers and -inf; overflow for\n"
     "+inf and x above about 1e4928." ERRORS_NOTE},
    {"expm1", 1, (void *)kepra_expm1l,
     "exp(x) - 1, accurate near 0.\n"
     "Reports: overflow for x >= 11356; underflow for a subnormal x."
     ERRORS_NOTE},
    {"log1p", 1, (void *)kepra_log1pl,
     "log(1 + x), accurate near 0.\n"
     "Reports: invalid for x < -1; overflow (-inf) at x = -1." ERRORS_NOTE},
    {"acosh", 1, (void *)kepra_acoshl,
     "Inverse hyperbolic cosine.\n"
     "Reports: invalid for x < 1 and NaN; overflow for +inf." ERRORS_NOTE},
    {"asinh", 1, (void *)kepra_asinhl,
     "Inverse hyperbolic sine.\n"
     "Reports: invalid for NaN; overflow for +-inf; underflow for a\n"
     "subnormal x." ERRORS_NOTE},
    {"atanh", 1, (void *)kepra_atanhl,
     "Inverse hyperbolic tangent.\n"
     "Reports: invalid for |x| > 1 and NaN; overflow from |x| = 1 - 2**-64\n"
     "up to 1; underflow for a subnormal x." ERRORS_NOTE},
    {"cbrt", 1, (void *)kepra_cbrtl,
     "Real cube root.\n"
     "Reports: invalid for NaN." ERRORS_NOTE},
    {"hypot", 2, (void *)kepra_hypotl,
     "sqrt(x1**2 + x2**2) without overflow of the squares.\n"
     "Reports: overflow for an infinite argument (also beside a NaN) and\n"
     "for a result beyond the largest finite value." ERRORS_NOTE},
    {"nextafter", 2, (void *)kepra_nextafterl,
     "The next representable value after x1 towards x2.\n"
     "Reports: invalid for a NaN argument; overflow stepping past the\n"
     "largest finite value." ERRORS_NOTE},
};

#define N_UFUNCS (sizeof ufunc_defs / sizeof ufunc_defs[0])

/* PyUFunc_FromFuncAndData keeps the data array; one entry per ufunc. */
static void *ufunc_data[N_UFUNCS];

/* The size -1 says that the module keeps its state in globals, here ufunc_data. */
static struct PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, "_ufuncs",
    "NumPy ufuncs over libkepra_math_c99l's long double functions.",
    -1, NULL, NULL, NULL, NULL, NULL,
};

PyMODINIT_FUNC PyInit__ufuncs(void)
{
    PyObject *m = PyModule_Create(&module_def);
    if (m == NULL)
        return NULL;
    /* Both macros return NULL from this function on failure. They fill the tables of function
       pointers through which the NumPy C API is called, so they must precede
       PyUFunc_FromFuncAndData. */
    import_array1(NULL);
    import_umath1(NULL);

    for (size_t i = 0; i < N_UFUNCS; ++i) {
        const struct ufunc_def *d = &ufunc_defs[i];
        ufunc_data[i] = d->fn;
        /* One type loop and one output each. PyUFunc_None means no identity, so reducing an empty
           array is an error. */
        PyObject *u = PyUFunc_FromFuncAndData(
            d->nin == 1 ? unary_loops : binary_loops, &ufunc_data[i],
            d->nin == 1 ? unary_types : binary_types, 1, d->nin, 1,
            PyUFunc_None, d->name, d->doc, 0);
        /* PyModule_AddObject takes over the reference to u only on success; on failure it is still
           ours to drop. Ufuncs added earlier belong to m and go with it. */
        if (u == NULL || PyModule_AddObject(m, d->name, u) < 0) {
            Py_XDECREF(u);
            Py_DECREF(m);
            return NULL;
        }
    }
    return m;
}
