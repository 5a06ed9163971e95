#!/usr/bin/env python3
"""Writes the example mask and PhiatInt files under examples/1d and examples/2d.

Standard library only. Every coefficient is derived here from its mathematical source:
binomial symbols for the B-splines and box splines, samples of the closed form for the
Hermite cubics, the published closed formulas for the Daubechies and GHM filters, and a
lifting step for the wavelets that are not orthogonal. Rational values are kept as exact
fractions until they are written; every value is written with the shortest decimal that
reads back as the same double.

Cascade convention: phi(t) = sum_k P_k phi(d t - k), so the coefficient matrices of a
scaling mask sum to a matrix with eigenvalue |d| (1-D) or 4 (2-D, dilation 2 each way).

Run from anywhere: python3 examples/make_masks.py
"""

import math
import os
from fractions import Fraction as F

HERE = os.path.dirname(os.path.abspath(__file__))
SQRT2 = math.sqrt(2.0)
SQRT3 = math.sqrt(3.0)


def text(v):
    """Shortest decimal that reads back as the double nearest to v."""
    x = float(v)
    if x == 0.0:
        return "0"
    return repr(x)


# ---------------------------------------------------------------- 1-D masks
# A 1-D mask is (lo, [c_lo, ..., c_hi]) where each c is an r x r list of rows.

def scalar(lo, values):
    return lo, [[[v]] for v in values]


def binomial_row(m, width):
    """Coefficients of (1 + z + ... + z^(width-1))^m."""
    row = [F(1)]
    for _ in range(m):
        nxt = [F(0)] * (len(row) + width - 1)
        for i, c in enumerate(row):
            for j in range(width):
                nxt[i + j] += c
        row = nxt
    return row


def bspline_mask(order, d=2):
    """Cardinal B-spline of the given order (degree order-1) on [0, order], dilation d:
    its symbol is d^(1-order) (1 + z + ... + z^(d-1))^order."""
    row = binomial_row(order, d)
    scale = F(1, d ** (order - 1))
    return [c * scale for c in row]


def matmul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(len(b))) for j in range(len(b[0]))]
            for i in range(len(a))]


def lifted_wavelet(mask, lazy, left, right, s):
    """psi(t) = phi(2t - lazy) - s phi(t - left) - s phi(t - right), written in the basis
    phi(2t - k). s is an r x r matrix; phi(t - m) = sum_k P_k phi(2t - 2m - k)."""
    lo, coeffs = mask
    r = len(coeffs[0])
    terms = {}

    def put(k, m):
        cur = terms.get(k, [[F(0)] * r for _ in range(r)])
        terms[k] = [[cur[i][j] + m[i][j] for j in range(r)] for i in range(r)]

    put(lazy, [[F(int(i == j)) for j in range(r)] for i in range(r)])
    for shift in (left, right):
        for idx, c in enumerate(coeffs):
            put(2 * shift + lo + idx, [[-v for v in row] for row in matmul(s, c)])
    wlo, whi = min(terms), max(terms)
    return wlo, [terms.get(k, [[F(0)] * r for _ in range(r)]) for k in range(wlo, whi + 1)]


def hermite_mask():
    """Cubic Hermite pair on [-1, 1]: phi_0 interpolates the value, phi_1 the slope.
    phi_row(t) = sum_k A_k[row][0] phi_0(2t - k) + A_k[row][1] phi_1(2t - k), and since the
    fine functions are the Hermite basis on the half-integers, A_k[row][0] = phi_row(k/2)
    and A_k[row][1] = phi_row'(k/2) / 2."""
    def value(c, x):
        a = abs(x)
        if a >= 1:
            return F(0)
        return (1 - a) ** 2 * (1 + 2 * a) if c == 0 else x * (1 - a) ** 2

    def slope(c, x):
        a = abs(x)
        if a >= 1:
            return F(0)
        if c == 0:
            return -6 * x * (1 - a)          # d/dx (1-|x|)^2 (1+2|x|)
        return (1 - a) * (1 - 3 * a)         # d/dx x (1-|x|)^2

    coeffs = []
    for k in (-1, 0, 1):
        x = F(k, 2)
        coeffs.append([[value(row, x), slope(row, x) / 2] for row in (0, 1)])
    return -1, coeffs


def daub4():
    s = SQRT3
    a = [(1 + s) / 4, (3 + s) / 4, (3 - s) / 4, (1 - s) / 4]
    b = [(-1) ** k * a[3 - k] for k in range(4)]     # b_k = (-1)^k a_(3-k)
    return a, b


def ghm():
    """Geronimo-Hardin-Massopust orthogonal pair. Published with sum sqrt(2) per filter,
    H_0 = [[3/(5 sqrt2), 4/5], [-1/20, -3/(10 sqrt2)]], H_1 = [[3/(5 sqrt2), 0], [9/20, 1/sqrt2]],
    H_2 = [[0, 0], [9/20, -3/(10 sqrt2)]], H_3 = [[0, 0], [-1/20, 0]], and the wavelet filter
    G_0 = [[-1/20, -3/(10 sqrt2)], [1/(10 sqrt2), 3/10]], G_1 = [[9/20, -1/sqrt2], [-9/(10 sqrt2), 0]],
    G_2 = [[9/20, -3/(10 sqrt2)], [9/(10 sqrt2), -3/10]], G_3 = [[-1/20, 0], [-1/(10 sqrt2), 0]].
    Both are multiplied by sqrt(2) for the cascade; the entries below are those products
    simplified by hand, so that rational entries stay exact."""
    r = SQRT2
    h = [[[3 / 5, 4 * r / 5], [-r / 20, -3 / 10]],
         [[3 / 5, 0], [9 * r / 20, 1]],
         [[0, 0], [9 * r / 20, -3 / 10]],
         [[0, 0], [-r / 20, 0]]]
    g = [[[-r / 20, -3 / 10], [1 / 10, 3 * r / 10]],
         [[9 * r / 20, -1], [-9 / 10, 0]],
         [[9 * r / 20, -3 / 10], [9 / 10, -3 * r / 10]],
         [[-r / 20, 0], [-1 / 10, 0]]]
    return (0, h), (0, g)


def write1d(name, mask):
    lo, coeffs = mask
    path = os.path.join(HERE, "1d", name)
    with open(path, "w") as f:
        f.write("%d %d\n" % (lo, lo + len(coeffs) - 1))
        for c in coeffs:
            f.write(" ".join(text(v) for row in c for v in row) + "\n")


# ---------------------------------------------------------------- 2-D masks
# A 2-D mask is (k1lo, k1hi, k2lo, k2hi, {(k1, k2): r x r rows}); absent pairs are zero.

def tensor(m1, m2, box=None):
    """P(k1, k2) = A(k1) * a(k2): an r x r first factor times a scalar second factor."""
    lo1, c1 = m1
    lo2, c2 = m2
    coeffs = {}
    for i, a in enumerate(c1):
        for j, b in enumerate(c2):
            v = [[x * b[0][0] for x in row] for row in a]
            if any(x != 0 for row in v for x in row):
                coeffs[(lo1 + i, lo2 + j)] = v
    if box is None:
        box = (lo1, lo1 + len(c1) - 1, lo2, lo2 + len(c2) - 1)
    return box + (coeffs,)


def box_spline(directions_power, box):
    """Three-direction box spline with each direction taken p times: the symbol is
    ((1 + z1)(1 + z2)(z1 + z2))^p, the factor z1 + z2 standing for the direction (1, -1)
    shifted into the positive quadrant, scaled so that the coefficients sum to 4."""
    poly = {(0, 0): F(1)}
    factors = [((0, 0), (1, 0)), ((0, 0), (0, 1)), ((1, 0), (0, 1))] * directions_power
    for f in factors:
        nxt = {}
        for (i, j), c in poly.items():
            for (di, dj) in f:
                nxt[(i + di, j + dj)] = nxt.get((i + di, j + dj), F(0)) + c
        poly = nxt
    total = sum(poly.values())
    coeffs = {k: [[v * 4 / total]] for k, v in poly.items() if v != 0}
    return box + (coeffs,)


def write2d(name, mask):
    k1lo, k1hi, k2lo, k2hi, coeffs = mask
    path = os.path.join(HERE, "2d", name)
    with open(path, "w") as f:
        f.write("%d %d %d %d\n" % (k1lo, k1hi, k2lo, k2hi))
        for (k1, k2) in sorted(coeffs):
            vals = " ".join(text(v) for row in coeffs[(k1, k2)] for v in row)
            f.write("%d %d %s\n" % (k1 - k1lo, k2 - k2lo, vals))
        f.write("-1\n")


def write_phiatint(name, box, values):
    """values: {(x, y): [v_0, ..., v_(r-1)]} at the integer points."""
    xlo, xhi, ylo, yhi = box
    path = os.path.join(HERE, "2d", name)
    with open(path, "w") as f:
        f.write("%d %d %d %d\n" % box)
        for (x, y) in sorted(values):
            f.write("%d %d %s\n" % (x - xlo, y - ylo, " ".join(text(v) for v in values[(x, y)])))
        f.write("-1\n")


def product_values(v1, v2):
    return {(x, y): [a * b] for x, a in v1.items() for y, b in v2.items() if a * b != 0}


def main():
    os.makedirs(os.path.join(HERE, "1d"), exist_ok=True)
    os.makedirs(os.path.join(HERE, "2d"), exist_ok=True)
    quarter = [[F(1, 4)]]

    # Hat on [0, 2]; its wavelet lifts the fine hat at 1/2 by a quarter of the two coarse
    # hats beside it (centred at 0 and 1): psi(t) = phi(2t) - (phi(t + 1) + phi(t)) / 4.
    hat = scalar(0, bspline_mask(2))
    hat_w = lifted_wavelet(hat, 0, -1, 0, quarter)
    # Cubic B-spline on [0, 4]; wavelet psi(t) = phi(2t - 1) - phi(2t - 2).
    cubic = scalar(0, bspline_mask(4))
    cubic_w = scalar(1, [F(1), F(-1)])
    # Dilation 3: the hat again, phi(t) = sum a_k phi(3t - k); one of the two wavelets a
    # full basis needs: psi(t) = phi(3t) - phi(3t - 1).
    hat3 = scalar(0, bspline_mask(2, 3))
    hat3_w = scalar(0, [F(1), F(-1)])
    a4, b4 = daub4()
    # Hermite pair; wavelet: the fine pair at 1/2, lifted by S = diag(1/4, 0) times the
    # coarse pairs at 0 and 1, which takes the mean out of psi_0 (psi_1 has none).
    herm = hermite_mask()
    herm_w = lifted_wavelet(herm, 1, 0, 1, [[F(1, 4), F(0)], [F(0), F(0)]])
    ghm_s, ghm_w = ghm()

    write1d("hat_scaling.txt", hat)
    write1d("hat_wavelet.txt", hat_w)
    write1d("bspline3_scaling.txt", cubic)
    write1d("bspline3_wavelet.txt", cubic_w)
    write1d("hat3_scaling.txt", hat3)
    write1d("hat3_wavelet.txt", hat3_w)
    write1d("daub4_scaling.txt", scalar(0, a4))
    write1d("daub4_wavelet.txt", scalar(0, b4))
    write1d("hermite_scaling.txt", herm)
    write1d("hermite_wavelet.txt", herm_w)
    write1d("ghm_scaling.txt", ghm_s)
    write1d("ghm_wavelet.txt", ghm_w)

    # 2-D. The wavelet boxes contain the scaling boxes, so every level's box (the support of
    # the wavelet vector) holds the whole support of phi.
    write2d("hat_scaling.txt", tensor(hat, hat))
    write2d("hat_wavelet.txt", tensor(hat_w, hat_w))
    write_phiatint("hat_phiatint.txt", (1, 1, 1, 1), {(1, 1): [F(1)]})

    d4 = scalar(0, a4)
    write2d("daub4_scaling.txt", tensor(d4, d4))
    write2d("daub4_wavelet.txt", tensor(scalar(0, b4), scalar(0, b4)))
    d4int = {1: (1 + SQRT3) / 2, 2: (1 - SQRT3) / 2}
    write_phiatint("daub4_phiatint.txt", (1, 2, 1, 2), product_values(d4int, d4int))

    write2d("bspline3_scaling.txt", tensor(cubic, cubic))
    write2d("bspline3_wavelet.txt", tensor(cubic_w, cubic_w, box=(0, 4, 0, 4)))
    b3int = {1: F(1, 6), 2: F(2, 3), 3: F(1, 6)}
    write_phiatint("bspline3_phiatint.txt", (1, 3, 1, 3), product_values(b3int, b3int))

    # Three-direction linear box spline (Courant hat), directions (1,0), (0,1), (1,-1);
    # wavelet psi(x, y) = phi(2x - 1, 2y) - phi(2x, 2y - 1), one of the three a basis needs.
    write2d("courant_scaling.txt", box_spline(1, (0, 2, 0, 2)))
    write2d("courant_wavelet.txt", (0, 2, 0, 2, {(1, 0): [[F(1)]], (0, 1): [[F(-1)]]}))
    write_phiatint("courant_phiatint.txt", (1, 1, 1, 1), {(1, 1): [F(1)]})

    # Three-direction quartic box spline (each direction twice); wavelet
    # psi(x, y) = phi(2x - 2, 2y - 1) - phi(2x - 1, 2y - 2).
    write2d("box4_scaling.txt", box_spline(2, (0, 4, 0, 4)))
    write2d("box4_wavelet.txt", (0, 4, 0, 4, {(2, 1): [[F(1)]], (1, 2): [[F(-1)]]}))
    write_phiatint("box4_phiatint.txt", (1, 3, 1, 3),
                   {(2, 2): [F(1, 2)], (2, 1): [F(1, 12)], (2, 3): [F(1, 12)],
                    (1, 2): [F(1, 12)], (3, 2): [F(1, 12)], (1, 3): [F(1, 12)],
                    (3, 1): [F(1, 12)]})

    # Multiplicity 2: phi_c(x, y) = h_c(x) hat(y), the Hermite pair in x times the hat
    # centred at 0 in y; wavelet psi_c(x, y) = g_c(x) w(y) with the Hermite wavelet above
    # and the centred hat's lifted wavelet w(y) = hat(2y - 1) - (hat(y) + hat(y - 1)) / 4.
    chat = scalar(-1, bspline_mask(2))
    chat_w = lifted_wavelet(chat, 1, 0, 1, quarter)
    write2d("hermhat_scaling.txt", tensor(herm, chat))
    write2d("hermhat_wavelet.txt", tensor(herm_w, chat_w))
    write_phiatint("hermhat_phiatint.txt", (0, 0, 0, 0), {(0, 0): [F(1), F(0)]})


if __name__ == "__main__":
    main()
