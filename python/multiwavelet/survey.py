"""survey(): phiatint's analysis of many masks, on every core or on a cluster, as numpy arrays.

    import numpy as np
    import multiwavelet as mw

    fam = mw.family(lambda angle: orthogonal4(angle), angle=np.linspace(0, np.pi, 2001))
    s = mw.survey(fam)                  # threads on every core
    best = np.nanargmax(s["holder_lower"])

Each mask gets the analysis that phiatint1d() (1-D) or phiatint() (2-D) runs, and the survey
keeps its numbers: one array per finding, in the order the masks were given (shaped like the
grid for a family). A number the analysis does not give is NaN, and `reason` says why, in the
words of phiatint's report; a mask the analysis refuses has its message there and NaN
everywhere. The results do not depend on the threads, the chunks or the machines: each mask is
analysed on its own by the same code.
"""

import os
import queue
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor, wait

import numpy as np

from . import _args, _core
from ._cascades import mask_of, matrix_entries
from ._masks import Mask1D, Mask2D
from .family import Family

__all__ = ["survey", "SurveyInterrupted", "FLOAT_FIELDS", "BOOL_FIELDS"]

# The findings, under the names of phiatint1d()'s keys where it has one. NaN where no number.
FLOAT_FIELDS = ("sum_rules", "rho", "sobolev_exponent", "holder_lower", "holder_upper")
# False where the analysis did not run (analysed False).
BOOL_FIELDS = ("analysed", "mask_sum_fits", "sobolev_exponent_is_bound", "converges", "stable_shifts",
               "holder_exact", "holder_is_lower_bound", "values_found")

INTERRUPTED = "not analysed: the survey was interrupted"


class SurveyInterrupted(KeyboardInterrupt):
    """Ctrl-C during a survey: results holds the arrays of what was done (the masks not
    analysed have the reason "not analysed: the survey was interrupted"), done their count."""

    def __init__(self, results, done):
        super().__init__("survey interrupted: %d of %d masks analysed" % (done, len(results["reason"].reshape(-1))))
        self.results = results
        self.done = done


def _kind(mask):
    """Mask1D or Mask2D: a mask object's own; for a pair (support, coeffs) by the support's
    length; for bare coefficients by their dimensions ((n) or (n, r, r) in 1-D)."""
    if isinstance(mask, (Mask1D, Mask2D)):
        return type(mask)
    if isinstance(mask, tuple) and len(mask) == 2:
        return Mask2D if np.size(mask[0]) == 4 else Mask1D
    return Mask1D if np.ndim(mask) in (1, 3) else Mask2D


def _job(mask, r, matrix):
    """What a worker needs for one mask, picklable: (dims, source, r), source a file name or
    (support, coeffs); or ("failed", reason) for a mask that cannot be analysed at all. A mask
    that is not a file is checked as phiatint1d() and phiatint() check it, in the same words."""
    if isinstance(mask, Family.Unmade):
        return ("failed", mask.reason)
    if isinstance(mask, (str, bytes, os.PathLike)):
        if r is None:
            return ("failed", "a mask file needs the multiplicity r")
        return (2 if matrix is not None else 1, os.fsencode(mask), int(r))
    try:
        kind = _kind(mask)
        m, _ = mask_of(mask if isinstance(mask, (tuple, Mask1D, Mask2D)) else np.asarray(mask), r, kind, "mask")
    except (TypeError, ValueError) as e:
        return ("failed", str(e) or type(e).__name__)
    return (1 if kind is Mask1D else 2, (m.support, m.coeffs), m.r)


def _record(job, dilation, matrix):
    """One mask's record (a dict of the findings and the list of reasons); a mask that fails is a
    record of its reason."""
    if job[0] == "failed":
        return {"reasons": [job[1]]}
    dims, source, r = job
    try:
        if dims == 1:
            record = _core.survey1d(source, r, dilation)
        else:
            record = _core.survey2d(source, r, [] if matrix is None else matrix)
    except Exception as e:  # noqa: BLE001 - every failure of one mask is its reason
        return {"reasons": [str(e) or type(e).__name__]}
    record["analysed"] = True
    return record


def _analysechunk(jobs, dilation, matrix):
    """The records of a chunk of jobs, in order: what an executor's worker runs."""
    return [_record(job, dilation, matrix) for job in jobs]


def _arrays(records, rs):
    """The records as arrays: FLOAT_FIELDS NaN where None, BOOL_FIELDS, mask_sum (n, r, r) when
    every mask has the same r (else an object array), reason ("" where every number is given)."""
    n = len(records)
    out = {}
    for name in FLOAT_FIELDS:
        a = np.full(n, np.nan)
        for i, rec in enumerate(records):
            v = rec.get(name)
            if v is not None:
                a[i] = v
        out[name] = a
    for name in BOOL_FIELDS:
        out[name] = np.array([bool(rec.get(name, False)) for rec in records], dtype=bool)
    same = len(set(rs)) == 1
    if same and n:
        r = rs[0]
        sums = np.full((n, r, r), np.nan)
        for i, rec in enumerate(records):
            if "mask_sum" in rec:
                sums[i] = rec["mask_sum"]
    else:
        sums = np.empty(n, dtype=object)
        for i, rec in enumerate(records):
            sums[i] = np.array(rec["mask_sum"]) if "mask_sum" in rec else None
    out["mask_sum"] = sums
    out["reason"] = np.array(["\n".join(rec.get("reasons", ())) for rec in records], dtype=np.str_)
    return out


class _Progress:
    """A bar on standard error, redrawn at most ten times a second."""

    def __init__(self, total, shown):
        self.total, self.shown, self.done, self.drawn = total, shown, 0, 0.0

    def advance(self, count):
        self.done += count
        if self.shown and (time.monotonic() - self.drawn >= 0.1 or self.done == self.total):
            self.drawn = time.monotonic()
            width = 40
            full = width * self.done // max(1, self.total)
            sys.stderr.write("\rsurvey: [%s%s] %d/%d masks" % ("#" * full, "." * (width - full), self.done, self.total))
            sys.stderr.flush()

    def close(self):
        if self.shown:
            sys.stderr.write("\n")
            sys.stderr.flush()


def _onthreads(jobs, dilation, matrix, workers, records, bar):
    """The records on threads of this process, each taking the next mask not yet taken: a slow
    mask holds up no other. Ctrl-C: each thread ends the mask it has under way."""
    order = iter(range(len(jobs)))
    taking = threading.Lock()
    stop = threading.Event()
    done = [0] * workers

    def drain(worker):
        while not stop.is_set():
            with taking:
                i = next(order, None)
            if i is None:
                return
            records[i] = _record(jobs[i], dilation, matrix)
            done[worker] += 1

    with ThreadPoolExecutor(max_workers=workers, thread_name_prefix="survey") as pool:
        drains = []
        for w in range(workers):
            try:
                drains.append(pool.submit(drain, w))
            except RuntimeError:  # no thread to be had: those started take every mask
                break
        if not drains:
            drain(0)
        try:
            while wait(drains, timeout=0.1).not_done:
                bar.advance(sum(done) - bar.done)
        except KeyboardInterrupt:
            stop.set()
            wait(drains)
            raise
        for d in drains:
            d.result()
    bar.advance(sum(done) - bar.done)


def _chunks(n, parts):
    size = max(1, min(64, n // max(1, parts)))
    return [(lo, min(n, lo + size)) for lo in range(0, n, size)]


def _onexecutor(executor, jobs, dilation, matrix, threads, records, bar):
    """The records from an executor's workers: the masks in chunks, each chunk's records put in
    its place as it comes back."""
    spans = _chunks(len(jobs), 8 * threads)
    finished = queue.Queue()
    futures = []
    try:
        for k, (lo, hi) in enumerate(spans):
            future = executor.submit(_analysechunk, jobs[lo:hi], dilation, matrix)
            future.add_done_callback(lambda f, k=k: finished.put(k))
            futures.append(future)
        for _ in futures:
            k = finished.get()
            _collect(futures[k], spans[k], records)
            bar.advance(spans[k][1] - spans[k][0])
    except KeyboardInterrupt:
        for k, f in enumerate(futures):
            if not f.cancel() and f.done() and records[spans[k][0]] is None:
                _collect(f, spans[k], records)
        raise


def _collect(future, span, records):
    lo, hi = span
    try:
        records[lo:hi] = future.result()
    except Exception as e:  # noqa: BLE001 - a chunk lost on its way (a worker gone)
        records[lo:hi] = [{"reasons": ["not analysed: its chunk failed (%s)" % (str(e) or type(e).__name__)]}] * (hi - lo)


def _threadcount(client, workers):
    if client is not None and hasattr(client, "nthreads"):
        try:
            return max(1, sum(client.nthreads().values()))  # a dask Client: its workers' threads
        except Exception:  # noqa: BLE001 - only the chunk size depends on it
            pass
    return workers or os.cpu_count() or 1


def survey(masks, r=None, dilation=2, matrix=None, workers=None, client=None, progress=None):
    """phiatint's analysis of each mask, as a dict of numpy arrays in the order given.

    masks: an iterable of masks, or a family() (then the arrays have the grid's shape). A mask
    is a Mask1D / Mask2D (or any object with support and coeffs), a pair (support, coeffs),
    bare coefficients from index 0 ((n) or (n, r, r) in 1-D, (n1, n2) or (n1, n2, r, r) in
    2-D), or a file name: a 1-D mask file, a 2-D one when matrix is given (then r is needed).
    r: the multiplicity every mask must have (None: each mask's own). dilation: of the 1-D
    masks; matrix ((a, b), (c, d)): the dilation matrix of the 2-D masks (None: 2I).

    workers: threads of this process (None: every core). client: a dask.distributed Client or
    any concurrent.futures executor; the masks go to it in chunks and the results come back in
    order, the same arrays bit for bit as the threads give. progress: a bar on standard error
    (None: where standard error is a terminal).

    The arrays: sum_rules, rho, sobolev_exponent, holder_lower, holder_upper (floats, NaN where
    no number is given; holder_upper NaN where no finite upper
    bound stands); analysed, mask_sum_fits (the sum has the eigenvalue |det M| and no other of
    its modulus), sobolev_exponent_is_bound, converges (in L2), stable_shifts, holder_exact,
    holder_is_lower_bound (the shifts are not stable), values_found (the values at the
    integers vouched for) as booleans; mask_sum (..., r, r); reason (text: one line per number not
    given, the report's line that says why; "" where every number is given). A mask that fails has analysed False and the failure as its reason; it
    never stops the survey. Ctrl-C stops it: SurveyInterrupted (a KeyboardInterrupt) carries
    the arrays of what was done."""
    if _args.isfile(masks):
        raise TypeError("masks: an iterable of masks, not the single file name %r" % (masks,))
    entries = None if matrix is None else matrix_entries(matrix)
    r = None if r is None else _args.multiplicity(r)
    if r is not None and r < 1:
        raise ValueError('Bad multiplicity "%d": it must be an integer of at least 1.' % r)
    dilation = _args.integer("dilation", dilation)
    if workers is not None and _args.integer("workers", workers) < 1:
        raise ValueError("workers: at least 1, not %r" % (workers,))
    if client is not None and not callable(getattr(client, "submit", None)):
        raise TypeError("client: a dask.distributed Client or a concurrent.futures executor, not %r" % (client,))
    fam = masks if isinstance(masks, Family) else None
    jobs = [_job(m, r, entries) for m in masks]
    rs = [job[2] for job in jobs if job[0] != "failed"]
    n = len(jobs)
    records = [None] * n
    bar = _Progress(n, sys.stderr.isatty() if progress is None else bool(progress))
    try:
        if client is None:
            threads = min(int(workers) if workers else (os.cpu_count() or 1), max(1, n))
            _onthreads(jobs, dilation, entries, threads, records, bar)
        else:
            _onexecutor(client, jobs, dilation, entries, _threadcount(client, workers), records, bar)
    except KeyboardInterrupt:
        done = sum(1 for rec in records if rec is not None)
        records = [{"reasons": [INTERRUPTED]} if rec is None else rec for rec in records]
        raise SurveyInterrupted(_shaped(_arrays(records, rs), fam), done) from None
    finally:
        bar.close()
    return _shaped(_arrays(records, rs), fam)


def _shaped(arrays, fam):
    if fam is None:
        return arrays
    return {name: a.reshape(fam.shape + a.shape[1:]) for name, a in arrays.items()}
