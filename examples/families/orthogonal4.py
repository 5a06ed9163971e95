"""The orthogonal scalar masks of 4 coefficients, one angle: (1 - c + s, 1 + c + s, 1 + c - s,
1 - c - s) / 2 with c = cos(angle), s = sin(angle), on 0..3. Every one sums to 2, has a sum rule
and is an orthogonal filter (sum h_k h_(k+2m) = 2 delta_m); angle pi/3 is Daubechies' D4, 0 and
pi/2 are the box on [1, 2] and on [0, 1] (the Haar function), pi the box stretched to [0, 3].

    smoothmap examples/families/orthogonal4.py --grid angle=0:3.14159:2001
"""
import numpy as np

GRID = {"angle": "0:3.14159:2001"}


def mask(angle):
    c, s = np.cos(angle), np.sin(angle)
    return np.array([1 - c + s, 1 + c + s, 1 + c - s, 1 - c - s]) / 2
