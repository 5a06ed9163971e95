#!/usr/bin/python3
"""Runs the programs and the module's calls with one failing call at a time (failcall.so) and
checks what each run leaves: the bytes of the undisturbed run, or a failing status with a
message and no data file but complete ones (none at all after "Could not allocate memery!");
never a signal, a hang, or status 0 with other bytes. The module's calls give the undisturbed
result or raise; they never return another result and never end the interpreter.

    faultsweep.py --build BUILD --lib failcall.so [--sweep quick|sample|full] [--threads 2,6]

quick (the suite's run): every index of the functions a run calls at most 16 times, the first
two, the last two and 6 evenly spread indices of the others (for the module's calls: the first,
middle and last index; phiatint --1d on the Hermite pair left to the longer sweeps); sample: every index up to 400 calls, 120 of
the others; full: every index of every function (hours: run by hand). --every and --sample
set those numbers."""
import argparse
import concurrent.futures
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

FUNCTIONS = ["read", "write", "close", "fclose", "fflush", "open", "fopen", "malloc", "calloc", "realloc",
             "mmap", "pthread_create"]
MEMORY_MESSAGE = "Could not allocate memery!"

# The module's child: arms the library just before the call, disarms it after, and prints the
# digest of the result or the exception it raised.
MODULE_CHILD = r"""
import ctypes, hashlib, sys
import numpy as np
import multiwavelet as mw
lib = ctypes.CDLL(None)
def digest(v, h):
    if isinstance(v, dict):
        for k in sorted(v): h.update(repr(k).encode()); digest(v[k], h)
    elif isinstance(v, (tuple, list)):
        h.update(b"(%d" % len(v))
        for x in v: digest(x, h)
    elif isinstance(v, np.ndarray):
        h.update(repr((v.shape, v.dtype.str)).encode()); h.update(np.ascontiguousarray(v).tobytes())
    else:
        h.update(repr(v).encode())
call = eval("lambda: " + sys.argv[1])
import warnings
warnings.simplefilter("ignore")
lib.failcall_arm()
try:
    result = call()
except BaseException as e:
    lib.failcall_disarm()
    print("raised", type(e).__name__, repr(str(e))[:200])
else:
    lib.failcall_disarm()
    h = hashlib.sha256(); digest(result, h)
    print("result", h.hexdigest())
counts = {f: lib.failcall_count(f.encode()) for f in FUNCTIONS}
print("counts", " ".join("%s=%d" % kv for kv in counts.items()))
""".replace("FUNCTIONS", repr(FUNCTIONS))


def cases(src, inputs):
    e1, e2 = src + "/examples/1d/", src + "/examples/2d/"
    phi1 = inputs + "/daub4_phi.txt"
    return [
        ("gridcasc hat", ["gridcasc", e2 + "hat_scaling.txt", e2 + "hat_wavelet.txt", "1", "3", "1", e2 + "hat_phiatint.txt"]),
        ("gridcasc hermhat", ["gridcasc", e2 + "hermhat_scaling.txt", e2 + "hermhat_wavelet.txt", "2", "3"]),
        ("gridjet hat", ["gridjet", e2 + "hat_scaling.txt", e2 + "hat_wavelet.txt", "1", "3", "1", e2 + "hat_phiatint.txt"]),
        ("linecasc hermite", ["linecasc", "2", e1 + "hermite_scaling.txt", e1 + "hermite_wavelet.txt", "h.dat", "4"]),
        ("linecasc daub4 start", ["linecasc", "1", e1 + "daub4_scaling.txt", e1 + "daub4_wavelet.txt", "psi.dat", "3", "2", phi1]),
        ("phiatint hat", ["phiatint", e2 + "hat_scaling.txt", "1", "phi.txt"]),
        ("phiatint --1d hermite", ["phiatint", "--1d", e1 + "hermite_scaling.txt", "2", "2", "phi1.txt"]),
        ("phiatint --1d ghm", ["phiatint", "--1d", e1 + "ghm_scaling.txt", "2", "2", "phi1.txt"]),
        ("module cascade1d", ["python", "mw.cascade1d(%r, %r, r=1, n=3, start=%r)" % (e1 + "daub4_scaling.txt", e1 + "daub4_wavelet.txt", phi1)]),
        ("module cascade2d", ["python", "mw.cascade2d(%r, %r, r=1, n=3, start=%r)" % (e2 + "hat_scaling.txt", e2 + "hat_wavelet.txt", e2 + "hat_phiatint.txt")]),
        ("module cascade2d gridjet", ["python", "mw.cascade2d(%r, %r, r=2, n=2, variant='gridjet')" % (e2 + "hermhat_scaling.txt", e2 + "hermhat_wavelet.txt")]),
        ("module phiatint", ["python", "mw.phiatint(%r, r=1)" % (e2 + "hat_scaling.txt")]),
        ("module phiatint1d", ["python", "mw.phiatint1d(%r, r=2)" % (e1 + "hermite_scaling.txt")]),
    ]


class Sweep:
    def __init__(self, args):
        self.args = args
        self.build = os.path.abspath(args.build)
        self.lib = os.path.abspath(args.lib)
        self.programs = {p: "%s/%s/%s" % (self.build, p, p) for p in ["gridcasc", "gridjet", "linecasc", "phiatint"]}

    def command(self, argv):
        if argv[0] == "python":
            return [self.args.python, "-c", MODULE_CHILD, argv[1]]
        return [self.programs[argv[0]]] + argv[1:]

    def environment(self, argv, threads, func=None, at=0, mode="once", counts=None):
        env = {k: v for k, v in os.environ.items() if not k.startswith("FAILCALL_")}
        env["LD_PRELOAD"] = self.lib
        env["OMP_NUM_THREADS"] = str(threads)
        env.pop("MW_PROGRESS_AFTER", None)
        if argv[0] == "python":
            env["FAILCALL_LATER"] = "1"
            env["PYTHONPATH"] = self.build + "/python"
        if func:
            env.update(FAILCALL_FUNC=func, FAILCALL_AT=str(at), FAILCALL_MODE=mode)
        if counts:
            env["FAILCALL_COUNTS"] = counts
        return env

    # One run in a fresh directory (with data/ for the 2-D programs): status, stdout, stderr and
    # the files left, by name.
    def run(self, argv, threads, func=None, at=0, mode="once", counts=None):
        d = tempfile.mkdtemp(prefix="faults.", dir=self.args.tmp)
        try:
            os.mkdir(d + "/data")
            try:
                p = subprocess.run(self.command(argv), cwd=d, env=self.environment(argv, threads, func, at, mode, counts),
                                   stdin=subprocess.DEVNULL, capture_output=True, timeout=self.args.timeout)
                status, out, err = p.returncode, p.stdout, p.stderr
            except subprocess.TimeoutExpired:
                return ("hang", b"", b"", {})
            files = {}
            for root, _, names in os.walk(d):
                for n in names:
                    path = os.path.join(root, n)
                    with open(path, "rb") as f:
                        files[os.path.relpath(path, d)] = hashlib.sha256(f.read()).hexdigest()
            return (status, out, err, files)
        finally:
            shutil.rmtree(d, ignore_errors=True)

    def reference(self, argv, threads):
        countfile = tempfile.mktemp(prefix="faults.counts.", dir=self.args.tmp)
        ref = self.run(argv, threads, counts=countfile)
        counts = {}
        if argv[0] == "python":
            line = [l for l in ref[1].decode().splitlines() if l.startswith("counts ")][0]
            counts = {k: int(v) for k, v in (w.split("=") for w in line.split()[1:])}
        else:
            with open(countfile) as f:
                counts = {k: int(v) for k, v in (l.split() for l in f)}
            os.unlink(countfile)
        if ref[0] != 0:
            raise SystemExit("the undisturbed run of %s fails (%s): %s" % (argv, ref[0], ref[2].decode()))
        return ref, counts

    # What does not hold in a disturbed run, or None.
    def verdict(self, argv, ref, got, func, mode):
        status, out, err, files = got
        if status == "hang":
            return "a hang"
        if status < 0:
            return "signal %d" % -status
        if argv[0] == "python":
            # The C library gives each thread of a loaded module its share of the C++ runtime's
            # thread storage on first use and ends the process when it cannot: a thread the
            # module starts while every allocation fails. Counted apart, not as holding.
            if status == 127 and b"cannot allocate memory for thread-local data" in err and mode == "persistent":
                return "tls"
            if status != 0:
                return "the interpreter ended with status %d: %s" % (status, err.decode()[-300:])
            line = [l for l in out.decode().splitlines() if l.startswith(("result", "raised"))]
            want = [l for l in ref[1].decode().splitlines() if l.startswith("result")]
            if not line:
                return "no result and no exception"
            if line[0].startswith("result") and line[0] != want[0]:
                return "another result, without an exception"
            return None
        if status == 0:
            if (out, err, files) != ref[1:]:
                return "status 0 with other bytes"
            return None
        reflines = set(ref[1].splitlines())
        outlast = out.rstrip(b"\n").split(b"\n")[-1] if out else b""
        # Where every write fails from then on, no message can be written.
        silent = func == "write" and mode == "persistent"
        if not silent and not err.strip() and (out == ref[1] or outlast in reflines):
            return "status %d without a message" % status
        if func == "read" and b"Could not read " not in err and not silent:
            return "a read error reported as %r" % err.decode(errors="replace").strip()[-200:]
        for name, digest in files.items():
            if ref[3].get(name) != digest:
                return "status %d leaves an incomplete %s" % (status, name)
        if status == 1 and files and MEMORY_MESSAGE.encode() in err:
            return "status 1 leaves %s" % ", ".join(sorted(files))
        return None

    def indices(self, count, module):
        a = self.args
        every, k = a.every, a.sample
        ends = {1, 2, count - 1, count}
        if module and a.sweep == "quick":
            # An interpreter's start costs twenty runs of a program: the first, middle and last.
            every, k, ends = 2, 3, set()
        if a.sweep == "full" or count <= every:
            return list(range(1, count + 1))
        picks = ends | {1 + (count - 1) * i // (k - 1) for i in range(k)}
        return sorted(i for i in picks if 1 <= i <= count)

    def main(self):
        a = self.args
        os.makedirs(a.tmp, exist_ok=True)
        inputs = tempfile.mkdtemp(prefix="faults.inputs.", dir=a.tmp)
        src = os.path.abspath(a.source)
        # The 1-D start file from phiatint itself, undisturbed.
        subprocess.run([self.programs["phiatint"], "--1d", src + "/examples/1d/daub4_scaling.txt", "1", "2",
                        inputs + "/daub4_phi.txt"], check=True, capture_output=True)
        chosen = [c for c in cases(src, inputs) if not a.only or any(o in c[0] for o in a.only)]
        if a.sweep == "quick":
            # A million allocations a run: the long sweep takes it, GHM's stands for --1d here.
            chosen = [c for c in chosen if c[0] != "phiatint --1d hermite"]
        if not os.path.exists(self.build + "/python/multiwavelet"):
            chosen = [c for c in chosen if c[1][0] != "python"]
        runs = failed = tls = 0
        report = []
        for threads in [int(t) for t in a.threads.split(",")]:
            for name, argv in chosen:
                ref, counts = self.reference(argv, threads)
                jobs = []
                for func in FUNCTIONS:
                    for at in self.indices(counts.get(func, 0), argv[0] == "python"):
                        for mode in ["once", "persistent"]:
                            jobs.append((func, at, mode))
                with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
                    results = pool.map(lambda j: (j, self.run(argv, threads, *j)), jobs)
                    bad = 0
                    for (func, at, mode), got in results:
                        why = self.verdict(argv, ref, got, func, mode)
                        if why == "tls":
                            tls += 1
                            report.append("%s, %d threads, %s #%d %s: a started thread without its thread storage "
                                          "(the C library's limit)" % (name, threads, func, at, mode))
                        elif why:
                            bad += 1
                            report.append("%s, %d threads, %s #%d %s: %s\n    %s" %
                                          (name, threads, func, at, mode, why, got[2].decode(errors="replace")[-300:].strip()))
                runs += len(jobs)
                failed += bad
                print("%-26s %d threads: %5d runs, %d do not hold (calls: %s)" %
                      (name, threads, len(jobs), bad, " ".join("%s=%d" % (f, counts.get(f, 0)) for f in FUNCTIONS)),
                      flush=True)
        shutil.rmtree(inputs, ignore_errors=True)
        for line in report[:60]:
            print(line)
        print("%d runs, %d do not hold, %d end in the C library's thread storage" % (runs, failed, tls))
        return 1 if failed else 0


def parse():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", required=True)
    p.add_argument("--lib", required=True)
    p.add_argument("--source", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    p.add_argument("--python", default="/usr/bin/python3")
    p.add_argument("--sweep", choices=["quick", "sample", "full"], default="quick")
    p.add_argument("--every", type=int, default=None, help="sweep every index up to this many calls")
    p.add_argument("--sample", type=int, default=None, help="indices sampled beyond that")
    p.add_argument("--threads", default="2,6")
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--timeout", type=float, default=60)
    p.add_argument("--tmp", default=tempfile.gettempdir())
    p.add_argument("--only", action="append", help="run only the cases whose name holds this")
    a = p.parse_args()
    if a.every is None:
        a.every = {"quick": 16, "sample": 400, "full": 0}[a.sweep]
    if a.sample is None:
        a.sample = {"quick": 6, "sample": 120, "full": 0}[a.sweep]
    return a


if __name__ == "__main__":
    sys.exit(Sweep(parse()).main())
