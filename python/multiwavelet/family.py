"""family(): a family of masks over a grid of its parameters, for survey() and its maps.

    def orthogonal4(angle):
        c, s = np.cos(angle), np.sin(angle)
        return np.array([1 - c + s, 1 + c + s, 1 + c - s, 1 - c - s]) / 2

    fam = mw.family(orthogonal4, angle=np.linspace(0, np.pi, 2001))
    s = mw.survey(fam)                 # arrays of shape fam.shape
"""

import inspect

import numpy as np

__all__ = ["family", "Family"]


class Family:
    """The masks func(**point) at every point of the grids' product, the first parameter the
    slowest (numpy's C order, np.meshgrid(..., indexing="ij")). Iterating gives the masks; a
    point where func raises gives a Family.Unmade with the reason, which survey() records as
    that mask's failure."""

    class Unmade:
        def __init__(self, reason):
            self.reason = reason

        def __repr__(self):
            return "Family.Unmade(%r)" % (self.reason,)

    def __init__(self, func, grids):
        self.func = func
        self.names = tuple(grids)
        self.grids = {name: np.atleast_1d(np.asarray(g, dtype=np.float64)) for name, g in grids.items()}
        for name, g in self.grids.items():
            if g.ndim != 1 or g.size == 0:
                raise ValueError("family: the grid of %s must be a non-empty line of numbers" % name)
        self.shape = tuple(self.grids[name].size for name in self.names)

    def __len__(self):
        return int(np.prod(self.shape, dtype=np.int64))

    def point(self, index):
        """The parameters at a grid index (a tuple, one entry per parameter) as a dict."""
        return {name: float(self.grids[name][i]) for name, i in zip(self.names, index)}

    def points(self):
        """Each parameter's value at every grid point: arrays of the grid's shape."""
        mesh = np.meshgrid(*(self.grids[name] for name in self.names), indexing="ij")
        return dict(zip(self.names, mesh))

    def mask(self, index):
        try:
            return self.func(**self.point(index))
        except Exception as e:  # noqa: BLE001 - the family has no mask here; the survey says why
            return Family.Unmade("the family gives no mask at %s: %s" % (
                ", ".join("%s = %.17g" % kv for kv in self.point(index).items()), str(e) or type(e).__name__))

    def __iter__(self):
        for index in np.ndindex(*self.shape):
            yield self.mask(index)

    def __repr__(self):
        return "family(%s, %s)" % (getattr(self.func, "__name__", "func"),
                                   ", ".join("%s=<%d points>" % (n, self.grids[n].size) for n in self.names))


def family(func, **grids):
    """The masks func(**point) over the product of the grids, one per named parameter of func
    (a=np.linspace(...), b=[...]): a Family, for survey(), with shape, names, grids and points()
    for the map. Parameters of func with defaults may be left out."""
    if not grids:
        raise TypeError("family: give a grid for at least one parameter")
    try:
        inspect.signature(func).bind(**{name: 0.0 for name in grids})
    except TypeError as e:
        raise TypeError("family: the grids %s do not fit %s%s: %s" % (
            ", ".join(grids), getattr(func, "__name__", "func"), inspect.signature(func), e)) from None
    except ValueError:
        pass  # no signature to check (a builtin): the calls will tell
    return Family(func, grids)
