"""The orthogonal scalar masks of 6 coefficients, two angles: h_0 .. h_5 on 0..5 with
h_2 = (1 + cos(a - b) + sin(a - b)) / 2, h_3 = (1 + cos(a - b) - sin(a - b)) / 2 and h_0, h_1
from the products of the angles' cosines and sines, h_4 = 1 - h_0 - h_2, h_5 = 1 - h_1 - h_3: the
even and the odd coefficients each sum to 1 (a sum rule) and sum h_k h_(k+2m) = 2 delta_m
(an orthogonal filter). The family holds every such mask; b = a gives the box on [2, 3]
(h_2 = h_3 = 1, the others 0).

    smoothmap examples/families/orthogonal6.py --grid a=-3.14159:3.14159:101 b=-3.14159:3.14159:101
"""
import numpy as np

GRID = {"a": "-3.14159:3.14159:101", "b": "-3.14159:3.14159:101"}


def mask(a, b):
    ca, sa, cb, sb = np.cos(a), np.sin(a), np.cos(b), np.sin(b)
    h0 = ((1 + ca + sa) * (1 - cb - sb) + 2 * sb * ca) / 4
    h1 = ((1 - ca + sa) * (1 + cb - sb) - 2 * sb * ca) / 4
    h2 = (1 + np.cos(a - b) + np.sin(a - b)) / 2
    h3 = (1 + np.cos(a - b) - np.sin(a - b)) / 2
    return np.array([h0, h1, h2, h3, 1 - h0 - h2, 1 - h1 - h3])
