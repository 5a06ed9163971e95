#!/usr/bin/python3
"""The symlet and Coiflet scaling filters, summing to 2, computed here in mpmath (no table read).

  symN (N = 2..20): spectral factorisation of the Daubechies polynomial
      sum_(k < N) C(N - 1 + k, k) y^k,  y = (2 - z - 1/z) / 4,
    H(z) = 2 ((1 + z)/2)^N prod (z - z_i) / norm, one z_i from each pair {z, 1/z} (complex
    conjugate pairs of y together), the choice whose phase on 0 <= w <= pi is least far (root
    mean square) from the line through its ends, the phase of a symmetric filter: the least
    asymmetric one. This choice gives the published sym4-sym10 (their Hölder exponents agree).
  coifN (N = 1..7): the orthogonal filters h on -2N..4N-1 (6N coefficients) with
      sum_k (-1)^k k^j h_k = 0 (j < 2N),  sum_k k^j h_k = 2 [j = 0] (j < 2N),
      sum_k h_k h_(k + 2m) = 2 [m = 0] (0 <= m < 3N):
    the linear conditions leave 2N unknowns; Gauss-Newton in double from many starts finds
    the real solutions, the one whose phase is least far from linear (as for the symlets, the
    zeros at -1 divided out) is polished to 60 digits by Newton in mpmath. This choice gives
    the published coif1-coif5 (their Hölder exponents agree).

  families_reference.py masks DIR          writes DIR/symN.txt, DIR/coifN.txt ("lo hi", %.17g)
  families_reference.py check PHIATINT DIR  runs phiatint on them: the sum rules line against
                                            N / 2N and the Sobolev exponent against the
                                            100-digit reference (sobolev_reference.py) on the
                                            exact filters
  families_reference.py table NAME...       the coefficients of these masks as C++ initialisers
Takes a few minutes (the Coiflets' search and the 100-digit references); not run by ctest.
"""
import itertools
import os
import re
import subprocess
import sys

import numpy as np
import mpmath
from mpmath import mp, mpf

mp.dps = 60


def polymul(a, b):
    out = [0 * a[0]] * (len(a) + len(b) - 1)
    for i, x in enumerate(a):
        for j, y in enumerate(b):
            out[i + j] += x * y
    return out


def nonlinearphase(zs):
    """The root mean square distance of the phase of prod (e^(-i w) - z_i), 0 <= w <= pi (each
    factor unwrapped on its own, so that no rounding near the zeros at pi enters), from the
    line through its ends: the linear phase a symmetric filter of the same length has."""
    w = np.linspace(0, np.pi, 4001)
    e = np.exp(-1j * w)
    phase = np.zeros_like(w)
    for z in zs:
        phase += np.unwrap(np.angle(e - complex(z)))
    phase -= phase[0]
    return float(np.sqrt(np.mean((phase - w * phase[-1] / np.pi) ** 2)))


def symlet(N):
    if N == 1:
        return [mpf(1), mpf(1)]
    c = [mpmath.binomial(N - 1 + k, k) for k in range(N)]
    ys = mpmath.polyroots(c[::-1], maxsteps=400, extraprec=400)
    # groups: a real y, or a conjugate pair of y (taken by its member with positive imaginary part)
    groups = []
    for y in ys:
        y = mpmath.mpc(y)
        if abs(y.imag) < mpf(10) ** -40:
            groups.append([mpf(y.real)])
        elif y.imag > 0:
            groups.append([y, mpmath.conj(y)])
    best = None
    for choice in itertools.product([0, 1], repeat=len(groups) - 1):
        zs = []
        for g, pick in zip(groups, (0,) + choice):
            for y in g:
                b = 2 - 4 * y
                disc = mpmath.sqrt(b * b - 4)
                z1, z2 = (b + disc) / 2, (b - disc) / 2
                inside = z1 if abs(z1) < 1 else z2
                zs.append(inside if pick == 0 else 1 / inside)
        p = [mpf(1)]
        for _ in range(N):
            p = polymul(p, [mpf(1), mpf(1)])
        for z in zs:
            p = polymul(p, [-z, mpf(1)])
        p = [mpmath.re(x) for x in p]
        s = sum(p)
        h = [2 * x / s for x in p]
        score = nonlinearphase(zs)
        if best is None or score < best[0] - 1e-12:
            best = (score, h)
    return best[1]


# --- Coiflets ---

def coifconditions(N):
    """The linear conditions A h = b on h_(-2N..4N-1), in a scaled basis of the polynomials."""
    ks = list(range(-2 * N, 4 * N))
    A, b = [], []
    s = mpf(3 * N)
    for j in range(2 * N):
        A.append([(-1) ** (k % 2) * (mpf(k) / s) ** j for k in ks])
        b.append(mpf(0))
    for j in range(2 * N):
        A.append([(mpf(k) / s) ** j for k in ks])
        b.append(mpf(2) if j == 0 else mpf(0))
    return ks, mp.matrix(A), mp.matrix(b)


def orthogonality(h, N):
    n = len(h)
    return [sum(h[i] * h[i + 2 * m] for i in range(n - 2 * m)) - (2 if m == 0 else 0) for m in range(3 * N)]


def coifstarts(N, tries, seed):
    """Real solutions in double: Gauss-Newton on the 2N unknowns left by the linear conditions."""
    ks, A, b = coifconditions(N)
    An = np.array([[float(A[i, j]) for j in range(A.cols)] for i in range(A.rows)])
    bn = np.array([float(x) for x in b])
    h0 = np.linalg.lstsq(An, bn, rcond=None)[0]
    _, sv, Vt = np.linalg.svd(An)
    B = Vt[len(sv[sv > 1e-12 * sv[0]]):].T  # the null space
    rng = np.random.default_rng(seed)
    found = []
    for _ in range(tries):
        u = rng.normal(size=B.shape[1]) * rng.choice([0.1, 0.3, 1.0])
        for _ in range(200):
            h = h0 + B @ u
            f = np.array([np.dot(h[: len(h) - 2 * m], h[2 * m:]) - (2 if m == 0 else 0) for m in range(3 * N)])
            J = np.array([[np.dot(B[: len(h) - 2 * m, c], h[2 * m:]) + np.dot(h[: len(h) - 2 * m], B[2 * m:, c])
                           for c in range(B.shape[1])] for m in range(3 * N)])
            step = np.linalg.lstsq(J, -f, rcond=None)[0]
            u = u + step
            if np.linalg.norm(step) < 1e-13:
                break
        h = h0 + B @ u
        f = [np.dot(h[: len(h) - 2 * m], h[2 * m:]) - (2 if m == 0 else 0) for m in range(3 * N)]
        if np.max(np.abs(f)) < 1e-10 and not any(np.max(np.abs(h - g)) < 1e-8 for g in found):
            found.append(h)
    return found


def coifpolish(h, N):
    """Newton (least squares on the full system) in mpmath from a double solution."""
    ks, A, b = coifconditions(N)
    x = mp.matrix([mpf(v) for v in h])
    n = len(h)
    for _ in range(12):
        hl = [x[i] for i in range(n)]
        f = [sum(A[i, j] * hl[j] for j in range(n)) - b[i] for i in range(A.rows)] + orthogonality(hl, N)
        rows = [[A[i, j] for j in range(n)] for i in range(A.rows)]
        for m in range(3 * N):
            row = [mpf(0)] * n
            for i in range(n - 2 * m):
                row[i] += hl[i + 2 * m]
                row[i + 2 * m] += hl[i]
            rows.append(row)
        J = mp.matrix(rows)
        F = mp.matrix(f)
        step = mp.lu_solve(J.T * J, -(J.T * F))
        x += step
        if mp.norm(step) < mpf(10) ** -(mp.dps - 5):
            break
    hl = [x[i] for i in range(n)]
    res = max(abs(v) for v in [sum(A[i, j] * hl[j] for j in range(n)) - b[i] for i in range(A.rows)] + orthogonality(hl, N))
    assert res < mpf(10) ** -(mp.dps - 10), (N, res)
    return hl


def coiflet(N, tries=None):
    starts = coifstarts(N, tries or 60 * N, seed=N)
    best = None
    for h in starts:
        q = np.array(h[::-1])  # highest power first; the zeros at -1 divided out exactly
        for _ in range(2 * N):
            q = np.polydiv(q, [1.0, 1.0])[0]
        score = nonlinearphase(np.roots(q))
        if best is None or score < best[0]:
            best = (score, h)
    return coifpolish(best[1], N), len(starts)


# --- files and checks ---

def families():
    out = []
    for N in range(2, 21):
        out.append(("sym%d" % N, -0, symlet(N), N))
    for N in range(1, 8):
        h, count = coiflet(N)
        out.append(("coif%d" % N, -2 * N, h, 2 * N))
        print("coif%d: %d real solutions found" % (N, count), file=sys.stderr)
    return out


def writemask(path, lo, h):
    with open(path, "w") as f:
        f.write("%d %d\n" % (lo, lo + len(h) - 1))
        for x in h:
            f.write("%.17g\n" % float(x))


def writeall(d):
    os.makedirs(d, exist_ok=True)
    for name, lo, h, _ in families():
        writemask(os.path.join(d, name + ".txt"), lo, h)
        with open(os.path.join(d, name + ".exact"), "w") as f:
            f.write("\n".join(mpmath.nstr(x, 50) for x in h) + "\n")


def check(phiatint, d):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import sobolev_reference as ref
    ref.mp.dps = 100
    names = sorted((f[:-4] for f in os.listdir(d) if f.endswith(".txt")),
                   key=lambda s: (s.rstrip("0123456789"), int(re.sub(r"\D", "", s))))
    for name in names:
        N = int(re.sub(r"\D", "", name))
        want = 2 * N if name.startswith("coif") else N
        path = os.path.join(d, name + ".txt")
        with open(os.path.join(d, name + ".exact")) as f:
            ideal = [ref.mp.matrix([[ref.mpf(line)]]) for line in f.read().split()]
        res = subprocess.run([phiatint, "--1d", path, "1", "2", os.devnull], capture_output=True, text=True)
        m = re.search(r"Sum rules of order (\d+)[^:]*", res.stdout)
        rules = m.group(0) if m else "Sum rules: none"
        sob = re.search(r"Sobolev exponent: [^\n]*", res.stdout)
        lo, hi, _, _ = ref.readmask(path)
        nu, why = ref.sobolev(lo, hi, 1, ideal, 2, want)
        print("%-7s %-26s want %2d   %-40s reference %s %s" % (name, rules, want, sob.group(0) if sob else "-",
                                                             mpmath.nstr(nu, 9) if nu is not None else "-", why),
              flush=True)


def table(names):
    for name in names:
        N = int(re.sub(r"\D", "", name))
        h = symlet(N) if name.startswith("sym") else coiflet(N)[0]
        lo = 0 if name.startswith("sym") else -2 * N
        print("    {\"%s\", %d, %d, {%s}}," % (name, lo, 2 * N if name.startswith("coif") else N,
                                               ", ".join("%.17g" % float(x) for x in h)))


if __name__ == "__main__":
    if sys.argv[1] == "masks":
        writeall(sys.argv[2])
    elif sys.argv[1] == "check":
        check(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "table":
        table(sys.argv[2:])
