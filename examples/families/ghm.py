"""A symmetric family of r = 2 masks on 0..3 holding the Geronimo-Hardin-Massopust pair (a = 3/5,
e = -3/10): phi_0 on [0, 1], symmetric about 1/2, and phi_1 on [0, 2], symmetric about 1, with

    C_0 = [[a, b], [d_0, e]],  C_1 = [[a, 0], [d_1, 1]],  C_2 = [[0, 0], [d_1, e]],  C_3 = [[0, 0], [d_0, 0]],

b = 4 sqrt(2) / 5 (the scale of phi_1), d_0 + d_1 = (1 - a)(1 - 2e) / b split as in GHM,
d_0 = -(d_0 + d_1) / 8. Every member has a sum rule (y = (1, b / (1 - 2e))); the sum of the mask
has the eigenvalues 2 and 2a + 2e - 1.

    smoothmap examples/families/ghm.py --grid a=0.2:1:21 e=-0.6:0.3:19
"""
import numpy as np

GRID = {"a": "0.2:1:21", "e": "-0.6:0.3:19"}


def mask(a, e):
    b = 4 * np.sqrt(2) / 5
    d = (1 - a) * (1 - 2 * e) / b
    d0, d1 = -d / 8, 9 * d / 8
    return np.array([[[a, b], [d0, e]], [[a, 0], [d1, 1]], [[0, 0], [d1, e]], [[0, 0], [d0, 0]]])
