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
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

import numpy as np

from . import _core
from ._cascades import mask_of
from ._masks import Mask1D, Mask2D
from ._runs import _mask1d_text, _mask2d_text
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
        return (2 if matrix is not None else 1, os.fsdecode(mask), int(r))
    try:
        kind = _kind(mask)
        m, _ = mask_of(mask if isinstance(mask, (tuple, Mask1D, Mask2D)) else np.asarray(mask), r, kind, "mask")
    except (TypeError, ValueError) as e:
        return ("failed", str(e) or type(e).__name__)
    return (1 if kind is Mask1D else 2, (m.support, m.coeffs), m.r)


def _analyse(job, dilation, matrix, scratch):
    """One mask's record (a dict of the findings and the list of reasons)."""
    dims, source, r = job
    if not isinstance(source, str):
        path = os.path.join(scratch, "mask.txt")
        with open(path, "w") as f:
            f.write((_mask1d_text if dims == 1 else _mask2d_text)(source, r))
        source = path
    if dims == 1:
        return _core.survey1d(source, r, dilation)
    return _core.survey2d(source, r, [] if matrix is None else matrix)


def _analysechunk(jobs, dilation, matrix, stop=None):
    """The records of a chunk of jobs, in order; a mask that fails is a record of its reason.
    Stops between masks once stop is set (the records so far)."""
    records = []
    # The masks' text goes through memory where the system has a memory file system: a file
    # on disk costs more to write than a small mask takes to analyse.
    shm = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None
    with tempfile.TemporaryDirectory(prefix="multiwavelet.survey.", dir=shm) as scratch:
        for job in jobs:
            if stop is not None and stop.is_set():
                break
            if job[0] == "failed":
                records.append({"reasons": [job[1]]})
                continue
            try:
                records.append(_analyse(job, dilation, matrix, scratch))
                records[-1]["analysed"] = True
            except Exception as e:  # noqa: BLE001 - every failure of one mask is its reason
                # Named as phiatint1d() names an array it was given, never by the scratch file.
                text = (str(e) or type(e).__name__).replace(os.path.join(scratch, "mask.txt"), "the scaling mask")
                records.append({"reasons": [text]})
    return records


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


def _chunks(n, parts):
    size = max(1, min(64, n // max(1, parts)))
    return [(lo, min(n, lo + size)) for lo in range(0, n, size)]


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
    entries = None
    if matrix is not None:
        entries = [int(v) for row in matrix for v in row]
        if len(entries) != 4:
            raise ValueError("matrix: a dilation matrix is ((a, b), (c, d))")
    if r is not None:
        r = int(r)
    dilation = int(dilation)
    if workers is not None and int(workers) < 1:
        raise ValueError("workers: at least 1, not %r" % (workers,))
    fam = masks if isinstance(masks, Family) else None
    jobs = [_job(m, r, entries) for m in masks]
    rs = [job[2] for job in jobs if job[0] != "failed"]
    n = len(jobs)
    spans = _chunks(n, 8 * _threadcount(client, workers))
    records = [None] * n
    bar = _Progress(n, sys.stderr.isatty() if progress is None else bool(progress))
    stop = threading.Event()
    own = None
    executor = client
    if executor is None:
        own = executor = ThreadPoolExecutor(max_workers=int(workers) if workers else (os.cpu_count() or 1),
                                            thread_name_prefix="survey")
    finished = queue.Queue()
    futures = []
    try:
        try:
            for k, (lo, hi) in enumerate(spans):
                args = (jobs[lo:hi], dilation, entries) + ((stop,) if own is not None else ())
                future = executor.submit(_analysechunk, *args)
                future.add_done_callback(lambda f, k=k: finished.put(k))
                futures.append(future)
            for _ in range(len(futures)):
                k = finished.get()
                _collect(futures[k], spans[k], records)
                bar.advance(spans[k][1] - spans[k][0])
        except KeyboardInterrupt:
            stop.set()
            for f in futures:
                f.cancel()
            if own is not None:
                own.shutdown(wait=True, cancel_futures=True)
            for k, f in enumerate(futures):
                if f.done() and not f.cancelled() and records[spans[k][0]] is None:
                    _collect(f, spans[k], records)
            done = sum(1 for rec in records if rec is not None and rec.get("reasons") != [INTERRUPTED])
            for i in range(n):
                if records[i] is None:
                    records[i] = {"reasons": [INTERRUPTED]}
            raise SurveyInterrupted(_shaped(_arrays(records, rs), fam), done) from None
    finally:
        bar.close()
        if own is not None:
            own.shutdown(wait=False, cancel_futures=True)
    return _shaped(_arrays(records, rs), fam)


def _collect(future, span, records):
    lo, hi = span
    try:
        got = future.result()
    except Exception as e:  # noqa: BLE001 - a chunk lost on its way (a worker gone)
        got = [{"reasons": ["not analysed: its chunk failed (%s)" % (str(e) or type(e).__name__)]}] * (hi - lo)
    got = list(got) + [{"reasons": [INTERRUPTED]}] * (hi - lo - len(got))
    records[lo:hi] = got


def _shaped(arrays, fam):
    if fam is None:
        return arrays
    return {name: a.reshape(fam.shape + a.shape[1:]) for name, a in arrays.items()}
