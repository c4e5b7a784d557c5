# SPDX-License-Identifier: MIT
"""The docstrings of kepra_math, in numpydoc form.

setup.py writes them into a C header at build time.  What is said about each
ufunc is written here; the figures are read from the reports, so that none
is typed twice: the largest error against MPFR, ours and the platform's,
from doc/accuracy/accuracy.md (written by tools/kepra_accuracy.cpp), and the
cost where it differs from the platform's by a factor 2 or more, from
doc/perf/report.md (written by bench/report.sh).

    python3 python/docstrings.py [ufunc]     prints the docstrings
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ACCURACY_REPORT = ROOT / "doc" / "accuracy" / "accuracy.md"
PERF_REPORT = ROOT / "doc" / "perf" / "report.md"
# A cost is worth a word when it is this many times the platform's, or as
# many times less.
COST_FACTOR = 2.0

X = ("x",)
XY = ("x1", "x2")

# name: inputs, summary, extended summary, result, the categories (in the
# order invalid, divide, overflow, underflow), a note of our own, see also,
# the example.  "accuracy": False for the exact functions, which the
# accuracy report does not measure.
UFUNCS = {
    "erf": dict(
        args=X, summary="Error function, in long double.",
        extended="erf(x) = 2/sqrt(pi) * integral from 0 to x of exp(-t**2) dt.",
        result="The error function of `x`, in (-1, 1).",
        categories=[("underflow", "a subnormal result, for 0 < abs(x) < about 2.98e-4932.")],
        see_also=["erfc : 1 - erf(x), without the cancellation."],
        example=""">>> print(km.erf(np.longdouble("0.25")))
0.27632639016823693298"""),
    "erfc": dict(
        args=X, summary="Complementary error function 1 - erf(x), in long double.",
        extended="Accurate where erf(x) is close to 1: erfc(x) falls below the smallest\n"
                 "double near x = 26.5, but not below the smallest long double before\n"
                 "x = 106.75.",
        result="1 - erf(x), in (0, 2).",
        categories=[("underflow", "a subnormal result, for x from about 106.54 to 106.75;\n"
                     "beyond, the result is 0 without a report.")],
        see_also=["erf : The error function."],
        example=""">>> print(km.erfc(np.longdouble(30)))
2.5646562037561116e-393"""),
    "tgamma": dict(
        args=X, summary="Gamma function, in long double (also `gamma`).",
        extended="Gamma(n) = (n-1)! at the positive integers, exactly up to where the\n"
                 "factorial needs more than 64 bits.",
        result="Gamma(x).",
        categories=[
            ("invalid", "x = 0, -0, a negative integer or -inf (NaN)."),
            ("overflow", "an infinite result from a finite x: x above about 1755.5, or\n"
             "0 < abs(x) below about 8.4e-4933."),
            ("underflow", "a zero or subnormal result, for x below about -1754.5.")],
        note="+inf gives +inf without a report.",
        see_also=["lgamma : The logarithm of abs(Gamma(x)), beyond Gamma's overflow.",
                  "gammasgn : The sign of Gamma(x)."],
        example=""">>> print(km.gamma(np.arange(1, 7)))
[  1.   1.   2.   6.  24. 120.]"""),
    "lgamma": dict(
        args=X, summary="Natural logarithm of abs(Gamma(x)), in long double (also `gammaln`).",
        extended="Finite far beyond Gamma's overflow; with `gammasgn`, Gamma(x) is\n"
                 "``gammasgn(x) * exp(lgamma(x))``.",
        result="log(abs(Gamma(x))).",
        categories=[
            ("invalid", "x = 0, -0, a negative integer or -inf (NaN)."),
            ("overflow", "an infinite result from a finite x: x above about 1e4928.")],
        note="+inf gives +inf without a report.  On [15, 100) lgamma is the logarithm\n"
             "of tgamma, whose power function makes it the costliest range.",
        see_also=["tgamma : Gamma(x).", "gammasgn : The sign of Gamma(x)."],
        example=""">>> print(km.lgamma(np.longdouble(100)))
359.13420536957539878"""),
    "gammasgn": dict(
        args=X, summary="Sign of Gamma(x), exact, in long double.",
        extended="+1 where Gamma(x) > 0 (and at +inf), -1 where Gamma(x) < 0, that is on\n"
                 "(-1, 0), (-3, -2), (-5, -4), ...; 0 at +-0 and the negative integers,\n"
                 "the poles; NaN at NaN and -inf.",
        result="-1, 0, +1 or NaN.",
        categories=[("invalid", "x = -inf (NaN).")],
        accuracy=False,
        note="Exact: computed from x alone, never through Gamma.",
        see_also=["lgamma : The logarithm of abs(Gamma(x)), whose sign this gives.", "tgamma : Gamma(x)."],
        example=""">>> print(km.gammasgn(np.array([-2.5, -1.5, -1.0, -0.5, 0.0, 0.5])))
[-1.  1.  0. -1.  0.  1.]"""),
    "expm1": dict(
        args=X, summary="The exponential minus one, exp(x) - 1, accurate near 0, in long double.",
        extended="Without the cancellation of exp(x) - 1 for small abs(x).",
        result="exp(x) - 1, at least -1.",
        categories=[
            ("overflow", "x >= 11356 (+inf)."),
            ("underflow", "a subnormal x, returned as it is.")],
        note="+inf gives +inf and -inf gives -1, without a report.  The library's\n"
             "result is +inf from x = 11356, a little below the true overflow\n"
             "threshold, where NumPy's expm1 is finite still.",
        see_also=["log1p : The inverse, log(1 + x).", "numpy.expm1 : The same in NumPy."],
        example=""">>> print(km.expm1(np.longdouble("1e-10")))
1.00000000005e-10"""),
    "log1p": dict(
        args=X, summary="The natural logarithm of 1 + x, accurate near 0, in long double.",
        extended="Without the rounding of 1 + x for small abs(x).",
        result="log(1 + x).",
        categories=[
            ("invalid", "x < -1, and -inf (NaN)."),
            ("divide", "x = -1, the pole (-inf).")],
        note="+inf gives +inf without a report.",
        see_also=["expm1 : The inverse, exp(x) - 1.", "numpy.log1p : The same in NumPy."],
        example=""">>> print(km.log1p(np.longdouble("1e-10")))
9.9999999995e-11"""),
    "acosh": dict(
        args=X, summary="Inverse hyperbolic cosine, in long double (also `arccosh`).",
        extended="acosh(x) = log(x + sqrt(x**2 - 1)) for x >= 1.",
        result="acosh(x), at least 0.",
        categories=[("invalid", "x < 1, and -inf (NaN).")],
        note="+inf gives +inf without a report.",
        see_also=["asinh : Inverse hyperbolic sine.", "numpy.arccosh : The same in NumPy."],
        example=""">>> print(km.arccosh(np.longdouble(3)))
1.7627471740390860505"""),
    "asinh": dict(
        args=X, summary="Inverse hyperbolic sine, in long double (also `arcsinh`).",
        extended="asinh(x) = sign(x) log(abs(x) + sqrt(x**2 + 1)).",
        result="asinh(x).",
        categories=[("underflow", "a subnormal x, returned as it is.")],
        note="+-inf give +-inf without a report.",
        see_also=["acosh : Inverse hyperbolic cosine.", "numpy.arcsinh : The same in NumPy."],
        example=""">>> print(km.arcsinh(np.longdouble(1)))
0.88137358701954302524"""),
    "atanh": dict(
        args=X, summary="Inverse hyperbolic tangent, in long double (also `arctanh`).",
        extended="atanh(x) = log((1 + x) / (1 - x)) / 2 for abs(x) <= 1.",
        result="atanh(x).",
        categories=[
            ("invalid", "abs(x) > 1, and +-inf (NaN)."),
            ("divide", "x = +-1, the poles (+-inf)."),
            ("overflow", "1 - 2**-64 <= abs(x) < 1: the library's result is +-inf there,\n"
             "where NumPy's arctanh is finite."),
            ("underflow", "a subnormal x, returned as it is.")],
        see_also=["numpy.arctanh : The same in NumPy."],
        example=""">>> print(km.arctanh(np.longdouble("0.25")))
0.2554128118829953416"""),
    "cbrt": dict(
        args=X, summary="Real cube root, in long double.",
        extended="Defined for every real x, negative ones included: cbrt(-x) = -cbrt(x).",
        result="The real cube root of `x`.",
        categories=[],
        note="Never reports: +-inf give +-inf, subnormal arguments normal results.",
        see_also=["numpy.cbrt : The same in NumPy."],
        example=""">>> print(km.cbrt(np.array([-27.0, 27.0])))
[-3.  3.]"""),
    "hypot": dict(
        args=XY, summary="Hypotenuse sqrt(x1**2 + x2**2), without overflow of the squares, in long double.",
        extended="The identity is 0, so ``hypot.reduce`` gives the Euclidean norm of a\n"
                 "vector, and 0 for an empty one.",
        result="The hypotenuse of the triangle with legs `x1` and `x2`.",
        categories=[("overflow", "a result beyond the largest finite value, from finite\n"
                     "arguments (+inf).")],
        note="An infinite argument gives +inf without a report, even beside a NaN.",
        see_also=["numpy.hypot : The same in NumPy."],
        example=""">>> print(km.hypot.reduce(np.array([3, 4, 12], dtype=np.longdouble)))
13.0"""),
    "nextafter": dict(
        args=XY, summary="The next representable value after x1 towards x2, in long double.",
        extended="x1 itself when x1 == x2; steps through the subnormals one unit at a\n"
                 "time.",
        result="The long double next to `x1` in the direction of `x2`.",
        categories=[("overflow", "a step from +-max to +-inf, whatever `x2` is.")],
        accuracy=False,
        note="Exact.  Steps into and within the subnormals, and from +-inf towards a\n"
             "finite `x2`, are not reported.",
        see_also=["numpy.nextafter : The same in NumPy.",
                  "numpy.finfo : The limits of np.longdouble."],
        example=""">>> print(km.nextafter(np.longdouble(1), 2) - 1)
1.084202172485504434e-19"""),
}

ALIASES = {"gamma": "tgamma", "gammaln": "lgamma", "arccosh": "acosh",
           "arcsinh": "asinh", "arctanh": "atanh"}

IN_DESC = {
    "x": "Input values, cast to ``np.longdouble`` under NumPy's rules (other\n"
         "real inputs; complex and object ones are refused).",
    "x1": "First input, cast to ``np.longdouble`` as above.",
    "x2": "Second input, cast to ``np.longdouble``.  If ``x1.shape != x2.shape``,\n"
          "they must be broadcastable to a common shape (which becomes the shape\n"
          "of the output).",
}
OUT_WHERE = """out : ndarray, None, or tuple of ndarray and None, optional
    A location into which the result is stored. If provided, it must have
    a shape that the inputs broadcast to. If not provided or None,
    a freshly-allocated array is returned. A tuple (possible only as a
    keyword argument) must have length equal to the number of outputs.
where : array_like, optional
    This condition is broadcast over the input. At locations where the
    condition is True, the `out` array will be set to the ufunc result.
    Elsewhere, the `out` array will retain its original value.
    Note that if an uninitialized `out` array is created via the default
    ``out=None``, locations within it where the condition is False will
    remain uninitialized.
**kwargs
    For other keyword-only arguments, see the
    :ref:`ufunc docs <ufuncs.kwargs>`."""


def indent(text, by="    "):
    return "\n".join(by + line if line else line for line in text.split("\n"))


# ---- the reports ----------------------------------------------------------

class ReportError(Exception):
    pass


def cells(line):
    """The cells of a Markdown table row; a pipe escaped as \\| stays in its cell."""
    parts = re.split(r"(?<!\\)\|", line.strip())
    if len(parts) < 3 or parts[0] or parts[-1]:
        return None
    return [p.strip().replace("\\|", "|") for p in parts[1:-1]]


def tables(path):
    """Every Markdown table of a file: (heading above it, list of row dicts)."""
    try:
        lines = path.read_text().splitlines()
    except OSError as e:
        raise ReportError(f"cannot read {path}: {e}")
    out, heading, i = [], "", 0
    while i < len(lines):
        if lines[i].startswith("#"):
            heading = lines[i].lstrip("#").strip()
        head = cells(lines[i])
        if head:
            # A repeated column name (the maxima's "at x (y)") gets "#2" and on.
            seen = {}
            for k, c in enumerate(head):
                seen[c] = seen.get(c, 0) + 1
                head[k] = c if seen[c] == 1 else f"{c}#{seen[c]}"
        if head and i + 1 < len(lines) and re.fullmatch(r"[|\s:-]+", lines[i + 1]):
            rows, i = [], i + 2
            while i < len(lines) and (row := cells(lines[i])) is not None:
                if len(row) != len(head):
                    raise ReportError(f"{path}:{i + 1}: {len(row)} cells, {len(head)} columns")
                rows.append(dict(zip(head, row)))
                i += 1
            out.append((heading, head, rows))
            continue
        i += 1
    return out


def table_with(path, columns, heading=None):
    for head_text, head, rows in tables(path):
        if all(c in head for c in columns) and (heading is None or head_text == heading):
            return rows
    raise ReportError(f"{path}: no table with the columns {', '.join(columns)}"
                      + (f" under '{heading}'" if heading else ""))


def number(text, where):
    try:
        return float(text)
    except ValueError:
        raise ReportError(f"{where}: '{text}' is not a number")


def read_accuracy(path=ACCURACY_REPORT):
    """Per function, the segments: segment, samples, ours and platform max,
    whether the error is relative to max(|f|, 1) ('mixed'), and where the
    maxima are."""
    rows = table_with(path, ["function", "segment", "form", "samples", "ours max", "platform max"])
    # The segment alone does not tell hypot's rows apart; with the form it
    # does, less the "(mixed)" that only the first table carries.
    where = {(r["function"], r["segment"], r["form"]): r
             for r in table_with(path, ["function", "segment", "form", "at x (y)"])}
    text = path.read_text()
    platform = re.search(r"platform: (.+?) `\*l` functions", text)
    out = {}
    for r in rows:
        form = r["form"].replace("(mixed)", "").strip()
        at = where.get((r["function"], r["segment"], form), {})
        at_cols = [k for k in at if k.startswith("at x (y)")]
        out.setdefault(r["function"], []).append(dict(
            segment=r["segment"], form=form, mixed="(mixed)" in r["form"],
            samples=int(number(r["samples"], path)),
            ours=number(r["ours max"], path), platform=number(r["platform max"], path),
            ours_at=at[at_cols[0]].strip("`") if at_cols else None,
            platform_at=at[at_cols[1]].strip("`") if len(at_cols) > 1 else None))
    return (platform.group(1) if platform else "the platform"), out


def read_costs(path=PERF_REPORT):
    """Per export, the ranges of the benchmark: arguments, ours and the
    platform's ns per call."""
    rows = table_with(path, ["export", "arguments", "ours (ns)", "platform (ns)"],
                      heading=None)
    out = {}
    for r in rows:
        out.setdefault(r["export"], []).append(dict(
            arguments=r["arguments"], ours=number(r["ours (ns)"], path),
            platform=number(r["platform (ns)"], path)))
    return out


# ---- composing ------------------------------------------------------------

def ulps(v):
    return f"{v:g} ulp" + ("" if v == 1 else "s")


def accuracy_note(name, platform, segments):
    ours = max(segments, key=lambda s: s["ours"])
    theirs = max(segments, key=lambda s: s["platform"])
    counts = sorted({s["samples"] for s in segments})
    count = (f"{counts[0]:,}" if len(counts) == 1 else f"{counts[0]:,} to {counts[-1]:,}")
    def where(s, key):
        at = f", at ``{s[key + '_at']}``" if s[key + "_at"] else ""
        mixed = ", in units of max(abs(f(x)), 1) there" if s["mixed"] else ""
        return f"{ulps(s[key])} on ``{s['segment']}`` (``{s['form']}``{at}{mixed})"

    return (f"Largest error measured against a 256-bit MPFR value, over "
            f"{len(segments)} segments of {count} arguments (doc/accuracy/accuracy.md): "
            f"{where(ours, 'ours')}; {platform}'s {name}l: {where(theirs, 'platform')}.")


def cost_note(name, platform, ranges):
    far = [r for r in ranges
           if r["ours"] >= COST_FACTOR * r["platform"] or COST_FACTOR * r["ours"] <= r["platform"]]
    if not far:
        return (f"Cost per call within a factor {COST_FACTOR:g} of {platform}'s {name}l on "
                f"every range measured (doc/perf/report.md).")
    parts = [f"``{r['arguments']}`` {r['ours']:g} ns against {r['platform']:g} ns "
             f"({r['ours'] / r['platform']:.2g}x)" for r in far]
    return (f"Cost per call where it differs from {platform}'s {name}l by a "
            f"factor {COST_FACTOR:g} or more (doc/perf/report.md): " + "; ".join(parts) + ".")


def wrap(text, width=76):
    """Reflows each paragraph, keeping ``literals`` whole and starting no
    line with what reStructuredText would take for a list item."""
    out = []
    for para in text.split("\n\n"):
        words = re.findall(r"``.*?``\S*|\S+", para)
        line = ""
        lines = []
        for w in words:
            if line and len(line) + 1 + len(w) > width and w not in ("-", "*", "+", "+-"):
                lines.append(line)
                line = w
            else:
                line = f"{line} {w}" if line else w
        lines.append(line)
        out.append("\n".join(lines))
    return "\n\n".join(out)


def ufunc_doc(name, platform, accuracy, costs):
    d = UFUNCS[name]
    params = [f"{a} : array_like\n{indent(IN_DESC[a])}" for a in d["args"]]
    warns = ["Under NumPy's error state (`numpy.errstate`; by default ``invalid``,\n"
             "``divide`` and ``overflow`` warn, ``underflow`` is ignored), element by\n"
             "element:\n"]
    for kind, text in d["categories"]:
        warns.append(f"- ``{kind}``: {indent(text, '  ').lstrip()}")
    warns.append("- none for a NaN argument (NaN in, NaN out), nor anything not listed.")
    notes = []
    if d.get("note"):
        notes.append(wrap(d["note"]))
    if d.get("accuracy", True):
        if name not in accuracy:
            raise ReportError(f"{ACCURACY_REPORT} measures no {name}")
        notes.append(wrap(accuracy_note(name, platform, accuracy[name])))
    if name in costs:
        notes.append(wrap(cost_note(name, platform, costs[name])))
    aliases = [a for a, t in ALIASES.items() if t == name]
    sections = [
        d["summary"], wrap(d["extended"]),
        "Parameters\n----------\n" + "\n".join(params) + "\n" + OUT_WHERE,
        "Returns\n-------\ny : ndarray or np.longdouble\n" + indent(wrap(
            d["result"] + " This is a scalar if " +
            (" and ".join(f"`{a}`" for a in d["args"]) + " are scalars."
             if len(d["args"]) > 1 else "`x` is a scalar."))),
        "Warns\n-----\nRuntimeWarning\n" + indent("\n".join(warns)),
        "See Also\n--------\n" + "\n".join(
            f"{s.split(' : ')[0]} : {s.split(' : ')[1]}" for s in d["see_also"]),
        "Notes\n-----\n" + "\n\n".join(notes) if notes else None,
        "Examples\n--------\n>>> import numpy as np\n>>> import kepra_math as km\n" + d["example"],
    ]
    if aliases:
        sections.insert(2, "Also available as " + ", ".join(f"`{a}`" for a in aliases) + ".")
    return "\n\n".join(s for s in sections if s)


def module_doc():
    width = max(len(n) for n in UFUNCS)
    listing = "\n".join(f"{n.ljust(width)}  {UFUNCS[n]['summary']}" for n in UFUNCS)
    aliases = ", ".join(f"{a} = {t}" for a, t in ALIASES.items())
    return f"""NumPy ufuncs in long double over libkepra_math_c99l.

Each ufunc has one loop, longdouble -> longdouble (two arguments for hypot and
nextafter); NumPy casts other real inputs to longdouble, so a float64 input
gives a longdouble result.  Every value is the library's exported C function's,
bit for bit (gammasgn, exact, is computed here).

Ufuncs
------
{listing}

Aliases: {aliases}.

Floating-point errors are reported as NumPy's own ufuncs report them (see
numpy.errstate): a NaN argument is silent; a NaN result from other arguments
is 'invalid'; an infinite result is 'divide' at a pole, 'overflow' from finite
arguments, and silent from an infinite argument; a zero or subnormal result
the library reports is 'underflow'.  Each ufunc's docstring lists its own.

__version__ is the library's version; importing checks that the library
loaded is that version.  show_config() prints which library was linked and
which one is loaded.

Examples
--------
>>> import numpy as np
>>> import kepra_math as km
>>> km.erf(np.linspace(0, 3, 4)).dtype   # float64 in, long double out
dtype('float128')
>>> print(km.hypot(3, 4), km.gammasgn(-0.5))
5.0 -1.0"""


def all_docs():
    platform, accuracy = read_accuracy()
    costs = read_costs()
    return {name: ufunc_doc(name, platform, accuracy, costs) for name in UFUNCS}, module_doc()


def c_string(text):
    out = []
    for line in text.split("\n"):
        esc = "".join(c if 32 <= ord(c) < 127 and c not in '"\\?' else
                      "".join(f"\\{b:03o}" for b in c.encode()) for c in line)
        out.append(f'    "{esc}\\n"')
    out[-1] = out[-1][:-3] + '"'
    return "\n".join(out)


def write_header(path):
    docs, module = all_docs()
    body = ",\n".join(f'    {{"{name}",\n{indent(c_string(doc))}}}' for name, doc in docs.items())
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(
        "/* Written by python/docstrings.py from it, doc/accuracy/accuracy.md and\n"
        "   doc/perf/report.md; not to be edited. */\n"
        "static const struct { const char *name; const char *doc; } generated_docs[] = {\n"
        f"{body}\n}};\n\nstatic const char generated_module_doc[] =\n{c_string(module)};\n")


if __name__ == "__main__":
    docs, module = all_docs()
    for name in sys.argv[1:] or ["(module)", *docs]:
        print(module if name == "(module)" else docs[name], end="\n\n" + "=" * 76 + "\n\n")
