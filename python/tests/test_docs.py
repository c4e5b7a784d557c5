# SPDX-License-Identifier: MIT
"""The docstrings: numpydoc's checks, their examples run by doctest, and
the figures they give are the reports' (doc/accuracy, doc/perf)."""
import doctest
import pathlib
import re

import numpy as np
import pytest
from numpydoc.docscrape import NumpyDocString
from numpydoc.validate import validate

import kepra_math as km

ROOT = pathlib.Path(__file__).resolve().parents[2]
UFUNCS = sorted({getattr(km, n).__name__ for n in km.__all__
                 if isinstance(getattr(km, n), np.ufunc)})


def run_examples(doc, name):
    test = doctest.DocTestParser().get_doctest(doc, {}, name, None, 0)
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
    runner.run(test)
    return runner.summarize(verbose=False)


@pytest.mark.parametrize("name", UFUNCS + ["(module)", "show_config"])
def test_examples_run(name):
    obj = km if name == "(module)" else getattr(km, name)
    result = run_examples(obj.__doc__, name)
    assert result.attempted >= 2 and result.failed == 0


# Not for a docstring of C: where the quotes are (GL01, GL02); numpydoc
# cannot read a ufunc's signature (PR02), so the parameters are checked below.
NOT_FOR_UFUNCS = {"GL01", "GL02", "PR02"}


@pytest.mark.parametrize("name", UFUNCS)
def test_numpydoc(name):
    errors = [e for e in validate(f"kepra_math.{name}")["errors"] if e[0] not in NOT_FOR_UFUNCS]
    assert errors == []
    ufunc = getattr(km, name)
    doc = NumpyDocString(ufunc.__doc__)
    inputs = ["x"] if ufunc.nin == 1 else ["x1", "x2"]
    assert [p.name for p in doc["Parameters"]] == inputs + ["out", "where", "**kwargs"]
    assert [w.type for w in doc["Warns"]] == ["RuntimeWarning"]
    # The categories named are NumPy's.
    kinds = set(re.findall(r"``(\w+)``: ", "\n".join(doc["Warns"][0].desc)))
    assert kinds <= {"invalid", "divide", "overflow", "underflow"}


def test_module_lists_the_ufuncs():
    listed = re.findall(r"^(\w+)  ", km.__doc__.split("Ufuncs\n------\n")[1], re.M)
    assert sorted(listed) == UFUNCS
    for alias in ("gamma", "gammaln", "arccosh", "arcsinh", "arctanh"):
        assert f"{alias} = {getattr(km, alias).__name__}" in km.__doc__


def markdown_rows(path, *columns):
    """The rows of the first table with these columns."""
    rows, header = [], None
    for line in path.read_text().splitlines():
        cells = [c.strip() for c in re.split(r"(?<!\\)\|", line)[1:-1]]
        if header is None and set(columns) <= set(cells):
            header = cells
        elif header is not None:
            if not line.startswith("|"):
                break
            if not set(line) <= set("|-: "):
                rows.append(dict(zip(header, cells)))
    return rows


def test_largest_errors_are_the_reports():
    rows = markdown_rows(ROOT / "doc" / "accuracy" / "accuracy.md", "function", "ours max")
    functions = {r["function"] for r in rows}
    assert functions == set(UFUNCS) - {"gammasgn", "nextafter"}  # those two are exact
    for f in functions:
        ours = max(float(r["ours max"]) for r in rows if r["function"] == f)
        theirs = max(float(r["platform max"]) for r in rows if r["function"] == f)
        doc = " ".join(getattr(km, f).__doc__.split())
        assert f"{ours:g} ulp" in doc and f"{f}l: {theirs:g} ulp" in doc, f


def test_costs_far_from_the_platforms_are_given():
    rows = markdown_rows(ROOT / "doc" / "perf" / "report.md", "export", "arguments")
    rows = [r for r in rows if r["export"] in UFUNCS]
    far = [r for r in rows if not 0.5 < float(r["ours (ns)"]) / float(r["platform (ns)"]) < 2]
    assert far  # lgamma on [15, 100), at least
    for r in far:
        doc = " ".join(getattr(km, r["export"]).__doc__.split())
        assert f"``{r['arguments']}`` {float(r['ours (ns)']):g} ns" in doc, r
