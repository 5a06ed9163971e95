"""2-D masks between two box splines, one free weight w: (1 - w) times the mask of the Courant
element (the three-direction linear box spline) plus w times that of the three-direction quartic
box spline, on 0..4 x 0..4, dilation 2I. Both sum to 4, so every member does; w = 0 has the
Sobolev exponent 1.5, w = 1 has 3.5.

    smoothmap examples/families/boxspline.py --grid w=0:1:201
"""
import numpy as np

GRID = {"w": "0:1:201"}

COURANT = np.zeros((5, 5))
COURANT[:3, :3] = np.array([[0, 1, 1], [1, 2, 1], [1, 1, 0]]) / 2
QUARTIC = np.array([[0, 0, 1, 2, 1], [0, 2, 6, 6, 2], [1, 6, 10, 6, 1], [2, 6, 6, 2, 0], [1, 2, 1, 0, 0]]) / 16


def mask(w):
    return (1 - w) * COURANT + w * QUARTIC
