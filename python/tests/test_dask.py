# SPDX-License-Identifier: MIT
"""The ufuncs on dask arrays: lazy, chunk by chunk, on the threaded
scheduler and on a dask.distributed cluster of two worker processes on
loopback, with the bits of the same ufunc on the NumPy array."""
import faulthandler
import logging
import os
import time
import warnings

import dask.array as da
import numpy as np
import pytest
from distributed import Client, LocalCluster

import kepra_math as km
from conftest import LD, sample, value_bytes

UFUNCS = [getattr(km, n) for n in sorted({getattr(km, n).__name__ for n in km.__all__
                                          if isinstance(getattr(km, n), np.ufunc)})]
# Every ufunc on the threaded scheduler; the cluster ships its chunks to
# other processes, so fewer ufuncs there, on more elements.
THREADS_N, THREADS_CHUNKS = 400_000, 16
CLUSTER_N, CLUSTER_CHUNKS = 1_000_000, 8
CLUSTER_UFUNCS = [km.erf, km.tgamma, km.hypot]
# Far beyond what the runs take (a few seconds): a hung cluster ends the
# run with a traceback instead of holding it.
DEADLINE_S = 180


@pytest.fixture
def deadline():
    faulthandler.dump_traceback_later(DEADLINE_S, exit=True)
    yield
    faulthandler.cancel_dump_traceback_later()


def arguments(ufunc, n, seed):
    """n arguments per input: specials, random encodings of every class and
    ordinary values of both signs; the second input a shuffle of the first."""
    x = sample(seed, [(-30, 30), (1e-10, 1e10, "log"), (-1e10, -1e-10, "log")], n=n)
    if ufunc.nin == 1:
        return (x,)
    return x, x[np.random.default_rng(seed).permutation(n)]


def lazy_call(ufunc, args, chunks):
    lazy = ufunc(*(da.from_array(a, chunks=len(a) // chunks) for a in args))
    assert isinstance(lazy, da.Array)  # nothing computed yet
    assert lazy.dtype == LD and lazy.numblocks == (chunks,)
    return lazy


def assert_same_bits(got, want, ufunc):
    assert got.dtype == LD and got.shape == want.shape
    differ = np.flatnonzero((value_bytes(got) != value_bytes(want)).any(axis=1))
    assert differ.size == 0, f"{ufunc.__name__}: {differ.size} results differ"


# Errors are reported in the threads that compute the chunks, whose error
# state is NumPy's default: the arguments' invalid and overflow warn there.
@pytest.mark.filterwarnings("ignore::RuntimeWarning")
def test_threaded_scheduler(deadline):
    elapsed = 0.0
    for seed, ufunc in enumerate(UFUNCS):
        args = arguments(ufunc, THREADS_N, seed)
        with np.errstate(all="ignore"):
            want = ufunc(*args)
        start = time.perf_counter()
        got = lazy_call(ufunc, args, THREADS_CHUNKS).compute(scheduler="threads")
        elapsed += time.perf_counter() - start
        assert_same_bits(got, want, ufunc)
    print(f"dask threads: {len(UFUNCS)} ufuncs x {THREADS_N} elements in "
          f"{THREADS_CHUNKS} chunks, {elapsed:.2f} s")


# The event loop's own deprecation, from tornado under distributed.
@pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")
def test_distributed_cluster(deadline):
    start = time.perf_counter()
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                      dashboard_address=None, silence_logs=logging.ERROR) as cluster, \
            Client(cluster, timeout=60) as client:
        workers = client.scheduler_info()["workers"]
        assert len(workers) == 2 and all(w.startswith("tcp://127.0.0.1:") for w in workers)
        pids = set(client.run(os.getpid).values())
        assert len(pids) == 2 and os.getpid() not in pids
        # The workers would warn on their own stderr about the specials'
        # invalid and overflow, which the error state here does not reach.
        client.run(warnings.filterwarnings, "ignore", category=RuntimeWarning)
        started = time.perf_counter()
        for seed, ufunc in enumerate(CLUSTER_UFUNCS):
            args = arguments(ufunc, CLUSTER_N, seed)
            with np.errstate(all="ignore"):
                want = ufunc(*args)
            future = client.compute(lazy_call(ufunc, args, CLUSTER_CHUNKS))
            assert_same_bits(future.result(timeout=120), want, ufunc)
        computed = time.perf_counter()
    print(f"dask.distributed, 2 worker processes: "
          f"{', '.join(u.__name__ for u in CLUSTER_UFUNCS)} x {CLUSTER_N} elements in "
          f"{CLUSTER_CHUNKS} chunks, {computed - started:.2f} s; cluster up and down "
          f"{time.perf_counter() - start - (computed - started):.2f} s")
