"""The results of the cascades: a few named arrays, unpacked as a tuple."""


class _Result:
    __slots__ = ()
    _fields = ()

    def __init__(self, *values):
        if len(values) != len(self._fields):
            raise TypeError("%s takes %d arrays" % (type(self).__name__, len(self._fields)))
        for name, v in zip(self._fields, values):
            object.__setattr__(self, name, v)

    def __iter__(self):
        """The arrays in order, so that the result unpacks: x, psi = cascade1d(...)."""
        return iter(tuple(getattr(self, name) for name in self._fields))

    def __len__(self):
        return len(self._fields)

    def __getitem__(self, i):
        return tuple(self)[i]

    def __repr__(self):
        shapes = ", ".join("%s=%s" % (name, "None" if getattr(self, name) is None else getattr(self, name).shape)
                           for name in self._fields)
        return "%s(%s)" % (type(self).__name__, shapes)


def _result(name, fields, doc):
    return type(name, (_Result,), {"__slots__": fields, "_fields": fields, "__doc__": doc,
                                   "__module__": "multiwavelet"})


Cascade2D = _result("Cascade2D", ("x", "y", "psi", "dpsi"), """gridcasc's run as arrays: x (nx), y (ny),
psi (r, ny, nx) with psi[c, j, i] component c at (x[i], y[j]), and dpsi, the mixed difference
quotients of gridcasc's deriv files (None for gridjet). Unpacks as x, y, psi, dpsi.""")

Cascade1D = _result("Cascade1D", ("x", "psi"), """linecasc's run as arrays: x (N) and psi (r, N), the
lines of its data file, the zero lines at the support's ends included (so x repeats its end
points). Unpacks as x, psi.""")

Wavefun1D = _result("Wavefun1D", ("x", "phi", "psi"), """phi and psi on one grid: x (N) strictly
increasing, phi and psi (r, N), each zero outside its support. Unpacks as x, phi, psi.""")

Wavefun2D = _result("Wavefun2D", ("x", "y", "phi", "psi"), """phi and psi on one grid: x (nx) and y (ny)
strictly increasing, phi and psi (r, ny, nx) with phi[c, j, i] component c at (x[i], y[j]), each
zero outside its support. Unpacks as x, y, phi, psi.""")

LatticeCascade2D = _result("LatticeCascade2D", ("x", "y", "psi"), """The cascade under a dilation
matrix M at the lattice points M^-n j of the supports: x and y (N), the points' coordinates, and
psi (r, N), psi[c, i] component c at (x[i], y[i]). Unpacks as x, y, psi.""")

LatticeWavefun2D = _result("LatticeWavefun2D", ("x", "y", "phi", "psi"), """phi and psi under a
dilation matrix M at the lattice points M^-n j of their supports: x and y (N), phi and psi (r, N),
each zero outside its support. Unpacks as x, y, phi, psi.""")
