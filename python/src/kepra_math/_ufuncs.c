/* SPDX-License-Identifier: MIT */
/*
 * NumPy ufuncs over the library's long double functions.  Every value comes
 * from the exported C function (gammasgn, exact, is computed here); the loops
 * move data and report NumPy floating-point errors the way NumPy's own
 * ufuncs do, decided from the arguments and the result.
 */
#define PY_SSIZE_T_CLEAN
#define _GNU_SOURCE 1 /* dladdr; as pyconfig.h defines it */
#include <Python.h>

#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>
#include <numpy/npy_math.h>

#include <dlfcn.h>
#include <errno.h>
#include <fenv.h>
#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <kepra/math_c99l.h>

/* The docstrings, written by setup.py from python/docstrings.py and the
 * accuracy and performance reports. */
#include "kepra_math_docs.h"

#ifndef KEPRA_MATH_LINKED_LIBRARY
#error "setup.py names the library file it links in KEPRA_MATH_LINKED_LIBRARY"
#endif

#define STR_(x) #x
#define STR(x) STR_(x)
#define HEADER_VERSION                          \
    STR(KEPRA_MATH_C99L_VERSION_MAJOR) "."      \
    STR(KEPRA_MATH_C99L_VERSION_MINOR) "."      \
    STR(KEPRA_MATH_C99L_VERSION_PATCH)

typedef long double (*unary_fn)(long double);
typedef long double (*binary_fn)(long double, long double);

enum {
    REPORT_INVALID = 1, REPORT_DIVIDE = 2, REPORT_OVERFLOW = 4,
    REPORT_UNDERFLOW = 8
};

static int pole_log1p(long double x) { return x == -1.0L; }
static int pole_atanh(long double x) { return fabsl(x) == 1.0L; }

/* sign(Gamma(x)), exact: +1 for x > 0 and +inf; for negative x, Gamma
 * changes sign at each integer and is -1 on (-1, 0); 0 at the zeros and
 * negative integers, where Gamma has poles; NaN for NaN and -inf.  Every
 * long double of magnitude 2^63 or more is an integer, so the truncation
 * to 64 bits below is exact. */
static long double gammasgn(long double x)
{
    if (x > 0.0L)
        return 1.0L;
    if (x == 0.0L)
        return 0.0L;
    if (!(x >= -LDBL_MAX))
        return x - x; /* NaN for NaN and -inf */
    const long double t = floorl(-x);
    if (t == -x)
        return 0.0L;
    return ((unsigned long long)t & 1u) ? 1.0L : -1.0L;
}

struct ufunc_def {
    const char *name;
    int nin;
    void *fn;
    /* An infinite result from a finite argument that is a pole here is
     * 'divide', elsewhere 'overflow'. */
    int (*pole)(long double);
    /* Whether an infinite second argument makes an infinite result exact
     * (hypot); nextafter's y only gives a direction. */
    int y_counts;
    int identity;
};

/*
 * NumPy's categories, as its own ufuncs report them: a NaN argument is
 * silent; a NaN result from other arguments is 'invalid'; an infinite
 * result is silent when an argument that counts is infinite, 'divide' at a
 * pole and 'overflow' otherwise; a zero or subnormal result is 'underflow'
 * where the library reports it with ERANGE.
 */
static int category(const struct ufunc_def *d, long double r, int err,
                    long double x, long double y)
{
    if (isfinite(r))
        return err == ERANGE && fabsl(r) < LDBL_MIN ? REPORT_UNDERFLOW : 0;
    if (isnan(x) || (d->nin == 2 && isnan(y)))
        return 0;
    if (isnan(r))
        return REPORT_INVALID;
    if (isinf(x) || (d->y_counts && isinf(y)))
        return 0;
    if (d->pole != NULL && d->pole(x))
        return REPORT_DIVIDE;
    return REPORT_OVERFLOW;
}

/*
 * Per loop call: the caller's errno and the processor's exception flags are
 * saved before and put back after, so the flags the library's arithmetic
 * raises internally (erfc(107) underflows on the way to 0) never reach
 * NumPy; only the categories decided above do, raised afresh.
 */
struct call_frame {
    int saved_errno;
    fexcept_t saved_flags;
    int reports;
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

static void frame_leave(struct call_frame *f)
{
    if (f->saved_thread != NULL)
        PyEval_RestoreThread(f->saved_thread);
    fesetexceptflag(&f->saved_flags, FE_ALL_EXCEPT);
    errno = f->saved_errno;
    if (f->reports & REPORT_INVALID)
        npy_set_floatstatus_invalid();
    if (f->reports & REPORT_DIVIDE)
        npy_set_floatstatus_divbyzero();
    if (f->reports & REPORT_OVERFLOW)
        npy_set_floatstatus_overflow();
    if (f->reports & REPORT_UNDERFLOW)
        npy_set_floatstatus_underflow();
}

static void loop_g_g(char **args, const npy_intp *dimensions,
                     const npy_intp *steps, void *data)
{
    const struct ufunc_def *d = data;
    const unary_fn fn = (unary_fn)d->fn;
    const npy_intp n = dimensions[0], is = steps[0], os = steps[1];
    char *in = args[0], *out = args[1];
    struct call_frame f;

    frame_enter(&f);
    for (npy_intp i = 0; i < n; ++i, in += is, out += os) {
        const long double x = *(const long double *)in;
        errno = 0;
        const long double r = fn(x);
        f.reports |= category(d, r, errno, x, 0.0L);
        *(long double *)out = r;
    }
    frame_leave(&f);
}

static void loop_gg_g(char **args, const npy_intp *dimensions,
                      const npy_intp *steps, void *data)
{
    const struct ufunc_def *d = data;
    const binary_fn fn = (binary_fn)d->fn;
    const npy_intp n = dimensions[0];
    const npy_intp is1 = steps[0], is2 = steps[1], os = steps[2];
    char *in1 = args[0], *in2 = args[1], *out = args[2];
    struct call_frame f;

    frame_enter(&f);
    for (npy_intp i = 0; i < n; ++i, in1 += is1, in2 += is2, out += os) {
        const long double x = *(const long double *)in1;
        const long double y = *(const long double *)in2;
        errno = 0;
        const long double r = fn(x, y);
        f.reports |= category(d, r, errno, x, y);
        *(long double *)out = r;
    }
    frame_leave(&f);
}

static PyUFuncGenericFunction unary_loops[] = {loop_g_g};
static PyUFuncGenericFunction binary_loops[] = {loop_gg_g};
static char unary_types[] = {NPY_LONGDOUBLE, NPY_LONGDOUBLE};
static char binary_types[] = {NPY_LONGDOUBLE, NPY_LONGDOUBLE, NPY_LONGDOUBLE};

static const struct ufunc_def ufunc_defs[] = {
    {"erf", 1, (void *)kepra_erfl, NULL, 0, PyUFunc_None},
    {"erfc", 1, (void *)kepra_erfcl, NULL, 0, PyUFunc_None},
    {"tgamma", 1, (void *)kepra_tgammal, NULL, 0, PyUFunc_None},
    {"lgamma", 1, (void *)kepra_lgammal, NULL, 0, PyUFunc_None},
    {"gammasgn", 1, (void *)gammasgn, NULL, 0, PyUFunc_None},
    {"expm1", 1, (void *)kepra_expm1l, NULL, 0, PyUFunc_None},
    {"log1p", 1, (void *)kepra_log1pl, pole_log1p, 0, PyUFunc_None},
    {"acosh", 1, (void *)kepra_acoshl, NULL, 0, PyUFunc_None},
    {"asinh", 1, (void *)kepra_asinhl, NULL, 0, PyUFunc_None},
    {"atanh", 1, (void *)kepra_atanhl, pole_atanh, 0, PyUFunc_None},
    {"cbrt", 1, (void *)kepra_cbrtl, NULL, 0, PyUFunc_None},
    /* NumPy's hypot has identity 0: hypot.reduce([]) is 0. */
    {"hypot", 2, (void *)kepra_hypotl, NULL, 1, PyUFunc_Zero},
    {"nextafter", 2, (void *)kepra_nextafterl, NULL, 0, PyUFunc_None},
};

#define N_UFUNCS (sizeof ufunc_defs / sizeof ufunc_defs[0])

/* PyUFunc_FromFuncAndData keeps the data array; one entry per ufunc. */
static void *ufunc_data[N_UFUNCS];

static const char *doc_of(const char *name)
{
    for (size_t i = 0; i < sizeof generated_docs / sizeof generated_docs[0]; ++i)
        if (strcmp(generated_docs[i].name, name) == 0)
            return generated_docs[i].doc;
    return NULL;
}

/* The file the loader mapped for the library, through any symbolic links. */
static PyObject *loaded_library_path(void)
{
    Dl_info info;
    if (dladdr((void *)kepra_erfl, &info) == 0 || info.dli_fname == NULL) {
        PyErr_SetString(PyExc_ImportError,
                        "kepra_math: cannot tell which libkepra_math_c99l was loaded");
        return NULL;
    }
    char *real = realpath(info.dli_fname, NULL);
    PyObject *path = PyUnicode_DecodeFSDefault(real != NULL ? real : info.dli_fname);
    free(real);
    return path;
}

static struct PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, "_ufuncs", generated_module_doc,
    -1, NULL, NULL, NULL, NULL, NULL,
};

PyMODINIT_FUNC PyInit__ufuncs(void)
{
    PyObject *m = PyModule_Create(&module_def);
    if (m == NULL)
        return NULL;
    import_array1(NULL);
    import_umath1(NULL);

    for (size_t i = 0; i < N_UFUNCS; ++i) {
        const struct ufunc_def *d = &ufunc_defs[i];
        const char *doc = doc_of(d->name);
        if (doc == NULL) {
            PyErr_Format(PyExc_ImportError, "kepra_math: no docstring for %s", d->name);
            Py_DECREF(m);
            return NULL;
        }
        ufunc_data[i] = (void *)d;
        PyObject *u = PyUFunc_FromFuncAndData(
            d->nin == 1 ? unary_loops : binary_loops, &ufunc_data[i],
            d->nin == 1 ? unary_types : binary_types, 1, d->nin, 1,
            d->identity, d->name, doc, 0);
        if (u == NULL || PyModule_AddObject(m, d->name, u) < 0) {
            Py_XDECREF(u);
            Py_DECREF(m);
            return NULL;
        }
    }
    PyObject *loaded = loaded_library_path();
    if (loaded == NULL || PyModule_AddObject(m, "library_path", loaded) < 0) {
        Py_XDECREF(loaded);
        Py_DECREF(m);
        return NULL;
    }
    if (PyModule_AddStringConstant(m, "header_version", HEADER_VERSION) < 0
        || PyModule_AddStringConstant(m, "linked_library", KEPRA_MATH_LINKED_LIBRARY) < 0) {
        Py_DECREF(m);
        return NULL;
    }
    return m;
}
