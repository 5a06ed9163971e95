#!/usr/bin/env python3
"""A 100-digit reference for what phiatint --1d reports on the Sobolev exponent and the sum rules.

For a 1-D mask (r = 1, 2; any dilation d >= 2), its coefficients the file's doubles (check) or
the exact values the file holds rounded (sample, fixtures), in mpmath at 100 digits and
independently of phiatint's method:
  - the sum rules: the largest m with row vectors Y_0 (the left eigenvector of the sum at d),
    Y_1, ..., Y_(m-1) such that D^j[Y(d xi) P^(xi)] is D^j Y at xi = 0 and 0 at 2 pi g / d,
    P^(xi) = (1/d) sum_k P_k e^(-i k xi), solved by least squares; a residual below 1e-50 of the
    sizes is zero;
  - the Sobolev exponent: T V(a) = (1/d) sum_(j,k) P_j V(d a + k - j) P_k^T on the full sequences
    of r x r matrices on the window |a| <= (hi - lo)/(d - 1); its eigendecomposition; Phi the
    eigenvector at 1 (or, where 1 is not simple, the element of that eigenspace whose differences
    have no component there, checked positive semidefinite); v0 = (2 - z - 1/z)^K * Phi brought
    into the window by T; rho the largest modulus among the eigenvectors v0 has a component on
    (above 1e-40 of its norm); nu = min(K, -log rho / (2 log d)), K raised from sum rules + 1
    while nu = K.
Checks: a plain "Sobolev exponent: X" must agree with the reference to 1e-6; "at least X" must
not exceed it; "Sum rules of order N" must be N (or "N at least" at most N).

  sobolev_reference.py check PHIATINT FILE r d      one mask; prints the comparison
  sobolev_reference.py sample PHIATINT COUNT SEED    COUNT random and near-degenerate masks
  sobolev_reference.py fixtures PHIATINT             the masks of the issue's table, each with
                                                     the value the reference must find
"""
import os
import random
import re
import subprocess
import sys
import tempfile

import mpmath
from mpmath import mp, mpf

mp.dps = 100
ZERO = mpf(10) ** -50   # a residual of a sum rule below this (relative) is zero
REACH = mpf(10) ** -40  # a component of v0 below this (relative) is none


def readmask(path):
    with open(path) as f:
        words = f.read().split()
    lo, hi = int(words[0]), int(words[1])
    vals = [float(w) for w in words[2:]]
    n = hi - lo + 1
    rr = len(vals) // n
    r = int(round(rr ** 0.5))
    assert r * r * n == len(vals), path
    mats = [mp.matrix([[mpf(vals[k * rr + p * r + q]) for q in range(r)] for p in range(r)]) for k in range(n)]
    return lo, hi, r, mats


def writemask(path, lo, coefs, r):
    """coefs: a list of r x r lists (or numbers for r = 1) of doubles."""
    with open(path, "w") as f:
        f.write("%d %d\n" % (lo, lo + len(coefs) - 1))
        for c in coefs:
            if r == 1:
                f.write(repr(float(c)) + "\n")
            else:
                f.write(" ".join(repr(float(c[p][q])) for p in range(r) for q in range(r)) + "\n")


# --- sum rules ---

def symbolderivative(lo, mats, r, d, j, eta):
    """D^j P^(eta), P^(xi) = (1/d) sum_k P_k e^(-i k xi)."""
    out = mp.matrix(r, r)
    for i, P in enumerate(mats):
        k = lo + i
        f = (-1j * k) ** j * mpmath.exp(-1j * k * eta) / d
        out += P * f
    return out


def lefteigenvector(mats, r, d):
    S = mp.matrix(r, r)
    for P in mats:
        S += P
    if r == 1:
        return mp.matrix([[1]]) if abs(S[0, 0] - d) < mpf(10) ** -30 else None
    E, EL = mp.eig(S.T)
    best = min(range(r), key=lambda i: abs(E[i] - d))
    if abs(E[best] - d) > mpf(10) ** -30:
        return None
    y = EL[:, best].T
    big = max(range(r), key=lambda i: abs(y[i]))
    return y / y[big]


def scalarsumrules(lo, mats, d, most):
    """r = 1: the moments sum_k P_k e^(-i k eta) (k - c)^j at eta = 2 pi g / d, g != 0, vanish for
    j < m (c the support's middle), each against the same sum over magnitudes."""
    c = lo + mpf(len(mats) - 1) / 2
    for m in range(most):
        size = sum(abs(P[0, 0]) * abs(lo + i - c) ** m for i, P in enumerate(mats))
        for g in range(1, d):
            eta = 2 * mp.pi * g / d
            mom = sum(P[0, 0] * mpmath.exp(-1j * (lo + i - c) * eta) * (lo + i - c) ** m for i, P in enumerate(mats))
            if abs(mom) > ZERO * size:
                return m
    return most


def sumrules(lo, mats, r, d, most=40):
    y = lefteigenvector(mats, r, d)
    if y is None:
        return 0
    if r == 1:
        return scalarsumrules(lo, mats, d, most)
    etas = [2 * mp.pi * g / d for g in range(d)]
    D = {}
    size = sum(abs(x) for P in mats for x in P) + 1
    order = 0
    for m in range(1, most + 1):
        for e in range(d):
            D[(m - 1, e)] = symbolderivative(lo, mats, r, d, m - 1, etas[e])
        # unknowns Y_1 .. Y_(m-1) (r each); equations for j < m, each eta, r columns
        nu = (m - 1) * r
        rows, rhs = [], []
        for j in range(m):
            for e in range(d):
                for t in range(r):
                    row = [mpf(0)] * nu
                    b = mpf(0)
                    for l in range(j + 1):
                        c = mpmath.binomial(j, l) * mpf(d) ** l
                        Dm = D[(j - l, e)]
                        for s in range(r):
                            v = c * Dm[s, t]
                            if l == 0:
                                b -= y[s] * v
                            else:
                                row[(l - 1) * r + s] += v
                    if e == 0:  # minus D^j Y at 0
                        if j == 0:
                            b += y[t]
                        else:
                            row[(j - 1) * r + t] -= 1
                    rows.append(row)
                    rhs.append(b)
        if nu == 0:
            res = mpmath.sqrt(sum(abs(b) ** 2 for b in rhs))
        else:
            A = mp.matrix(rows)
            bb = mp.matrix(rhs)
            # least squares through the normal equations at 100 digits (the systems are small)
            AH = A.H
            try:
                x = mp.lu_solve(AH * A, AH * bb)
                x += mp.lu_solve(AH * A, AH * (bb - A * x))  # one step of refinement
            except ZeroDivisionError:
                x = mp.qr_solve(A, bb)[0]
            res = mp.norm(A * x - bb)
        scale = size ** (m + 1) * (abs(lo) + len(mats) + 1) ** m
        if res > ZERO * scale:
            return order
        order = m
    return order


# --- the transition operator and the Sobolev exponent ---

class Operator:
    def __init__(self, lo, hi, r, mats, d):
        self.lo, self.hi, self.r, self.mats, self.d = lo, hi, r, mats, d
        self.R = (hi - lo) // (d - 1)
        self.n = (2 * self.R + 1) * r * r

    def apply(self, V):
        """V: dict a -> r x r matrix; the sequence operation."""
        out = {}
        r, d, lo = self.r, self.d, self.lo
        X = {}
        for b, Vb in V.items():  # X(c) = sum_j P_j V(c - j)
            for i, P in enumerate(self.mats):
                c = b + lo + i
                X[c] = X.get(c, mp.matrix(r, r)) + P * Vb
        Y = {}
        for c, Xc in X.items():  # Y(c') = sum_k X(c' + k) P_k^T: c' = c - k
            for i, P in enumerate(self.mats):
                cp = c - (lo + i)
                Y[cp] = Y.get(cp, mp.matrix(r, r)) + Xc * P.T
        for c, Yc in Y.items():
            if c % d == 0:
                out[c // d] = Yc / d
        return out

    def tovector(self, V):
        r, R = self.r, self.R
        x = mp.matrix(self.n, 1)
        for a, Va in V.items():
            assert -R <= a <= R
            for p in range(r):
                for q in range(r):
                    x[((a + R) * r + p) * r + q] = Va[p, q]
        return x

    def fromvector(self, x):
        r, R = self.r, self.R
        return {a: mp.matrix([[x[((a + R) * r + p) * r + q] for q in range(r)] for p in range(r)])
                for a in range(-R, R + 1)}

    def matrix(self):
        T = mp.matrix(self.n, self.n)
        for col in range(self.n):
            e = mp.matrix(self.n, 1)
            e[col] = 1
            y = self.apply(self.fromvector(e))
            for a, Ya in y.items():
                if -self.R <= a <= self.R:
                    for p in range(self.r):
                        for q in range(self.r):
                            T[((a + self.R) * self.r + p) * self.r + q, col] = Ya[p, q]
        return T


def differenced(V, K, r):
    out = {}
    for a, Va in V.items():
        for j in range(-K, K + 1):
            c = (-1) ** j * mpmath.binomial(2 * K, K + j)
            out[a + j] = out.get(a + j, mp.matrix(r, r)) + Va * c
    return out


def gramleast(op, Phi, N=240):
    """The least over the largest eigenvalue of the Gram symbol on a grid."""
    least, largest = mpf(10) ** 9, mpf(0)
    for s in range(N):
        xi = 2 * mp.pi * s / N
        G = mp.matrix(op.r, op.r)
        for a, Pa in Phi.items():
            G += Pa * mpmath.exp(-1j * a * xi)
        if op.r == 1:
            ev = [mpmath.re(G[0, 0])]
        else:
            ev = [mpmath.re(v) for v in mp.eighe((G + G.H) / 2, eigvals_only=True)]
        least, largest = min(least, min(ev)), max(largest, max(ev))
    return least / largest if largest > 0 else mpf(-1)


class Decomposition:
    def __init__(self, op):
        self.T = op.matrix()
        self.E, self.ER = mp.eig(self.T)

    def components(self, x):
        c = mp.lu_solve(self.ER, x)
        nx = mp.norm(x)
        return [abs(c[i]) * mp.norm(self.ER[:, i]) / nx for i in range(len(self.E))]


def autocorrelation(op, dec, K):
    ones = [i for i, l in enumerate(dec.E) if abs(l - 1) < mpf(10) ** -30]
    if not ones:
        return None, "no eigenvalue 1"
    if len(ones) == 1:
        v = dec.ER[:, ones[0]]
    else:
        # the element of the eigenspace whose differences have no component at 1
        basis = [dec.ER[:, i] for i in ones]
        A = mp.matrix(len(ones), len(ones))
        for col, b in enumerate(basis):
            v0 = bring(op, differenced(op.fromvector(b), K, op.r))
            c = mp.lu_solve(dec.ER, op.tovector(v0))
            for row, i in enumerate(ones):
                A[row, col] = c[i]
        U, S, V = mp.svd_c(A)
        if len(ones) > 1 and abs(S[len(ones) - 2]) < mpf(10) ** -30 * abs(S[0]):
            return None, "the null space is not one direction"
        alpha = V.H[:, len(ones) - 1]
        v = mp.matrix(op.n, 1)
        for a, b in zip(alpha, basis):
            v += b * a
    big = max(range(op.n), key=lambda i: abs(v[i]))
    v = v * (abs(v[big]) / v[big])
    v = mp.matrix([mpmath.re(x) for x in v])
    Phi = op.fromvector(v)
    tr = sum(Phi[0][p, p] for p in range(op.r))
    if tr < 0:
        Phi = {a: -M for a, M in Phi.items()}
    if len(ones) > 1 and gramleast(op, Phi) < -mpf(10) ** -20:
        return None, "not positive semidefinite"
    return Phi, ""


def bring(op, V):
    steps = 0
    while min(V) < -op.R or max(V) > op.R:
        V = op.apply(V)
        steps += 1
        assert steps < 200
    return V


def sobolev(lo, hi, r, mats, d, rules, maxK=40):
    op = Operator(lo, hi, r, mats, d)
    dec = Decomposition(op)
    K = max(1, rules + 1)
    Phi, why = autocorrelation(op, dec, K)
    if why == "no eigenvalue 1":
        # phi is not in L2; the band energies of w * (delta I) still grow like rho^n
        Phi = {0: mp.eye(r)}
    elif Phi is None:
        return None, why
    while K <= maxK:
        v0 = op.tovector(bring(op, differenced(Phi, K, r)))
        comps = dec.components(v0)
        reached = [abs(dec.E[i]) for i in range(len(comps)) if comps[i] > REACH]
        rho = max(reached) if reached else mpf(0)
        nu = mpf(K) if rho == 0 else min(mpf(K), -mpmath.log(rho) / (2 * mpmath.log(d)))
        if nu < K - mpf(10) ** -20:
            return nu, ""
        K += 1
    return None, "K stops"


# --- comparison with phiatint ---

def runphiatint(phiatint, path, r, d):
    res = subprocess.run([phiatint, "--1d", path, str(r), str(d), os.devnull], capture_output=True, text=True,
                         timeout=120)
    return res.returncode, res.stdout


def compare(phiatint, path, r, d, name=None, ideal=None):
    """The contradictions between phiatint's report and the reference, as lines (none: []).
    ideal: the mask's exact coefficients (r x r mp matrices) where the file holds them rounded."""
    name = name or path
    lo, hi, rr, mats = readmask(path)
    assert rr == r
    if ideal is not None:
        mats = ideal
    status, out = runphiatint(phiatint, path, r, d)
    bad = []
    m = re.search(r"Sum rules of order (\d+)( at least)?", out)
    rules = sumrules(lo, mats, r, d)
    if m:
        n = int(m.group(1))
        if (m.group(2) and n > rules) or (not m.group(2) and n != rules):
            bad.append("%s: sum rules %s, reference %d" % (name, m.group(0), rules))
    elif "Sum rules: none" in out and rules != 0:
        bad.append("%s: sum rules none, reference %d" % (name, rules))
    m = re.search(r"Sobolev exponent: (at least )?(-?[0-9.]+)", out)
    ref = None
    if m:
        ref, why = sobolev(lo, hi, r, mats, d, rules)
        x = float(m.group(2))
        if ref is None:
            if not m.group(1):
                bad.append("%s: Sobolev %s, reference cannot tell (%s)" % (name, m.group(2), why))
        elif m.group(1):
            if x > ref + mpf(10) ** -12:
                bad.append("%s: Sobolev at least %s, reference %s" % (name, m.group(2), mpmath.nstr(ref, 10)))
        elif abs(x - ref) > 1e-6:
            bad.append("%s: Sobolev %s, reference %s" % (name, m.group(2), mpmath.nstr(ref, 10)))
    line = m.group(0) if m else "Sobolev: none"
    return bad, line, rules, ref


# --- masks: random and near-degenerate ---

def polymul(a, b):
    out = [mpf(0)] * (len(a) + len(b) - 1)
    for i, x in enumerate(a):
        for j, y in enumerate(b):
            out[i + j] += x * y
    return out


def sumrulefactor(d):
    """1 + z + ... + z^(d-1), the factor of a sum rule at dilation d."""
    return [mpf(1)] * d


def perturbed(rng, p, keep, d):
    """p plus 2^-e times keep sum-rule factors and a random integer remainder vanishing at 1 (the
    sum stays), of p's degree in all."""
    q = [mpf(1)]
    for _ in range(keep):
        q = polymul(q, sumrulefactor(d))
    extra = [mpf(rng.randint(-3, 3)) for _ in range(len(p) - len(q))]
    extra.append(-sum(extra))
    q = polymul(q, extra)
    eps = mpf(2) ** -rng.randint(6, 30)
    return [a + eps * b for a, b in zip(p, q)]


def scalarmask(rng, d, kind):
    """A scalar mask summing to d, as doubles: products of sum-rule factors and a random or
    perturbed remainder."""
    if kind == "bspline":
        m = rng.randint(2, 6)
        p = [mpf(1)]
        for _ in range(m):
            p = polymul(p, sumrulefactor(d))
        p = [c * d / mpf(d) ** m for c in p]
        return perturbed(rng, p, rng.randint(0, m - 1), d)
    if kind == "daubechies" and d == 2:
        N = rng.randint(2, 4)
        return perturbed(rng, daubechies(N), rng.randint(0, N - 1), d)
    # a random remainder times some sum-rule factors
    m = rng.randint(1, 4)
    p = [mpf(1)]
    for _ in range(m):
        p = polymul(p, sumrulefactor(d))
    deg = rng.randint(0, 3)
    q = [mpf(rng.uniform(-1, 1)) for _ in range(deg)] + [mpf(1)]
    p = polymul(p, q)
    s = sum(p)
    if abs(s) < 1e-3:
        return None
    return [c * d / s for c in p]


def hermite():
    return -1, [[[0.5, 0.75], [-0.125, -0.125]], [[1.0, 0.0], [0.0, 0.5]], [[0.5, -0.75], [0.125, -0.125]]]


def ghm():
    s2 = mpmath.sqrt(2)
    return 0, [[[0.6, 4 * s2 / 5], [-1 / (10 * s2), -0.3]], [[0.6, 0.0], [9 / (10 * s2), 1.0]],
               [[0.0, 0.0], [9 / (10 * s2), -0.3]], [[0.0, 0.0], [-1 / (10 * s2), 0.0]]]


def matrixmask(rng, d):
    """An r = 2 mask at dilation 2: Hermite or GHM perturbed by 2^-k in the second row (the
    first sum rule kept where y = (1, 0)), or a random one made to keep a sum rule."""
    kind = rng.choice(["hermite", "ghm", "random"])
    if kind == "hermite" and d == 2:
        lo, c = hermite()
        eps = 2.0 ** -rng.randint(4, 30)
        k = rng.randrange(len(c))
        c[k][1][rng.randrange(2)] += eps * rng.choice([-1, 1])  # the first row untouched: y = (1, 0) keeps 1 rule
        return lo, c
    if kind == "ghm" and d == 2:
        lo, c = ghm()
        eps = 2.0 ** -rng.randint(4, 30)
        for k in range(len(c)):
            for p in range(2):
                for q in range(2):
                    c[k][p][q] += eps * mpf(rng.uniform(-1, 1))
        return lo, c
    # random: P_k with the coset sums having the left eigenvector (1, 1) for 1 -- sum rule 1
    n = rng.randint(2, 4) * d
    c = [[[mpf(rng.uniform(-1, 1)) for _ in range(2)] for _ in range(2)] for _ in range(n)]
    for e in range(d):
        ks = list(range(e, n, d))
        # make (1 1) sum_k P_k = (1 1) on the coset: adjust the last block's columns
        for q in range(2):
            col = sum(c[k][0][q] + c[k][1][q] for k in ks)
            c[ks[-1]][0][q] += (1 - col) / 2
            c[ks[-1]][1][q] += (1 - col) / 2
    return 0, c


def samplemasks(count, seed):
    rng = random.Random(seed)
    out = []
    while len(out) < count:
        d = rng.choice([2, 2, 3])
        if rng.random() < 0.6:
            kind = rng.choice(["bspline", "bspline", "random", "daubechies"])
            c = scalarmask(rng, d, kind)
            if c is None or len(c) > 14:
                continue
            out.append(("%s-d%d-%d" % (kind, d, len(out)), 0, c, 1, d))
        else:
            if d == 3 and rng.random() < 0.5:
                d = 2
            lo, c = matrixmask(rng, d)
            out.append(("r2-d%d-%d" % (d, len(out)), lo, c, 2, d))
    return out


def daubechies(N):
    """The Daubechies filter of N vanishing moments, summing to 2, by spectral factorisation."""
    c = [mpmath.binomial(N - 1 + k, k) for k in range(N)]
    ys = mpmath.polyroots(c[::-1], maxsteps=500, extraprec=400) if N > 1 else []
    p = [mpf(1)]
    for _ in range(N):
        p = polymul(p, [mpf(0.5), mpf(0.5)])
    for y in ys:
        b = 2 - 4 * y
        z = (b + mpmath.sqrt(b * b - 4)) / 2
        if abs(z) >= 1:
            z = (b - mpmath.sqrt(b * b - 4)) / 2
        p = polymul(p, [-z, mpf(1)])
    s = sum(p)
    return [mpmath.re(2 * x / s) for x in p]


def fixtures():
    """(name, lo, coefficients, r, d, reference Sobolev exponent or None, sum rules, Sobolev too)."""
    def pm(*fs):
        p = [mpf(1)]
        for f in fs:
            p = polymul(p, [mpf(x) for x in f])
        return p
    b3 = [mpf(x) / 8 for x in (1, 4, 6, 4, 1)]
    two = pm((1, 0, -1), (1, 1), (1, 0.5))
    one = pm((1, 0, -1), (1, 0.5)) + [mpf(0)]
    out = [("B3 + 2^-14, two sum rules", 0, [a + mpf(2) ** -14 * b for a, b in zip(b3, two)], 1, 2, 2, 2, True),
           ("B3 + 2^-13, one sum rule", 0, [a + mpf(2) ** -13 * b for a, b in zip(b3, one)], 1, 2, 1, 1, True),
           ("B4(x/2)", 0, [mpf(x) for x in (0.125, 0, 0.5, 0, 0.75, 0, 0.5, 0, 0.125)], 1, 2, 3.5, 0, True),
           ("hat(x/3) at dilation 2", 0, [mpf(x) for x in (0.5, 0, 0, 1, 0, 0, 0.5)], 1, 2, 1.5, 2, True),
           ("box on [0,3] at dilation 2", 0, [mpf(1), 0, 0, mpf(1)], 1, 2, 0.5, 1, True)]
    lo, c = hermite()
    c[0][1][0] += 2.0 ** -27
    out.append(("Hermite + 2^-27, one sum rule", lo, [[[mpf(x) for x in row] for row in m] for m in c], 2, 2, 1, 1,
                True))
    out.append(("db15", 0, daubechies(15), 1, 2, None, 15, False))
    return out


def main(argv):
    if len(argv) >= 3 and argv[1] == "fixtures":
        failures = 0
        with tempfile.TemporaryDirectory() as tmp:
            for name, lo, c, r, d, value, rules, sobolevtoo in fixtures():
                path = os.path.join(tmp, "mask.txt")
                writemask(path, lo, c, r)
                ideal = [mp.matrix([[x]]) if r == 1 else mp.matrix(x) for x in c]
                got = sumrules(lo, ideal, r, d)
                bad = [] if got == rules else ["%s: the reference finds %d sum rules, not %d" % (name, got, rules)]
                line = ""
                if sobolevtoo:
                    more, line, _, ref = compare(argv[2], path, r, d, name, ideal)
                    bad += more
                    if ref is None or abs(ref - value) > 1e-6:
                        bad.append("%s: the reference finds %s, not %s" % (name, ref, value))
                else:
                    status, out = runphiatint(argv[2], path, r, d)
                    m = re.search(r"Sum rules of order (\d+)", out)
                    line = m.group(0) if m else "no sum rules line"
                    if not m or int(m.group(1)) != rules:
                        bad.append("%s: %s, the reference %d" % (name, line, rules))
                print("%-32s %s" % (name, line))
                for b in bad:
                    print("CONTRADICTED: " + b)
                failures += len(bad)
        print("%d contradicted" % failures)
        return 1 if failures else 0

    if len(argv) >= 6 and argv[1] == "check":
        bad, line, rules, ref = compare(argv[2], argv[3], int(argv[4]), int(argv[5]))
        print("%s | sum rules %d | reference %s" % (line, rules, mpmath.nstr(ref, 12) if ref is not None else "-"))
        for b in bad:
            print("CONTRADICTED: " + b)
        return 1 if bad else 0
    if len(argv) >= 5 and argv[1] == "sample":
        phiatint, count, seed = argv[2], int(argv[3]), int(argv[4])
        failures = 0
        with tempfile.TemporaryDirectory() as tmp:
            for name, lo, c, r, d in samplemasks(count, seed):
                path = os.path.join(tmp, name + ".txt")
                writemask(path, lo, c, r)
                ideal = [mp.matrix([[x]]) if r == 1 else mp.matrix(x) for x in c]
                bad, line, rules, ref = compare(phiatint, path, r, d, name, ideal)
                print("%-16s %-40s rules %2d ref %s" % (name, line, rules,
                                                         mpmath.nstr(ref, 10) if ref is not None else "-"))
                for b in bad:
                    print("CONTRADICTED: " + b)
                    with open(path) as f:
                        print(f.read())
                failures += len(bad)
        print("%d contradicted" % failures)
        return 1 if failures else 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
