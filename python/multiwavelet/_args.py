"""The arguments of the public calls as the programs take them: integers that are integers, in
the programs' 32-bit range; a file that cannot be opened raised as the OSError of its errno."""

import numbers
import operator
import os

import numpy as np


def integer(name, v, arg=None):
    """v as a Python int: a bool, a float (8.5, even 8.0) or a string ('8') is a TypeError, a
    number beyond the programs' 32-bit integers is refused as they refuse a bad argument."""
    if isinstance(v, (bool, np.bool_)) or not hasattr(type(v), "__index__"):
        raise TypeError("%s must be an integer, not %r (%s)" % (arg or name, v, type(v).__name__))
    v = operator.index(v)
    if not -2**31 <= v < 2**31:
        raise ValueError('Bad %s "%d": it must be an integer within the 32-bit range.' % (name, v))
    return v


def reals(name, values):
    """values as an array of doubles: integers and floats are numbers; booleans, complex
    numbers, strings and other objects are a TypeError, not a silent conversion (a complex
    value's imaginary part would be dropped, True taken for 1)."""
    a = np.asarray(values)
    if a.dtype.kind == "O":
        for v in a.ravel():
            if isinstance(v, (bool, np.bool_)) or not isinstance(v, numbers.Real):
                raise TypeError("%s: every value must be a real number, not %r (%s)" % (name, v, type(v).__name__))
    elif a.dtype.kind not in "iuf":
        raise TypeError("%s: the values must be real numbers, not an array of %s" % (name, a.dtype))
    return a.astype(np.float64)


def multiplicity(r):
    return integer("multiplicity", r, "r")


def isfile(given):
    return isinstance(given, (str, bytes, os.PathLike))


def located(error, paths):
    """The OSError of a run that could not open a file, as the OSError subclass of its errno
    with errno, strerror and filename of the first given file that does not open (so that str()
    names the file); args[0] stays the program's message."""
    for path in paths:
        if not isfile(path):
            continue
        try:
            with open(path, "rb"):
                pass
        except OSError as cause:
            found = type(cause)(*error.args[:1])
            found.errno, found.strerror, found.filename = cause.errno, cause.strerror, cause.filename
            for attr in ("status", "kind"):
                if hasattr(error, attr):
                    setattr(found, attr, getattr(error, attr))
            return found
    return error


def opened(call, paths, *args):
    """call(*args); an OSError names the first of paths that cannot be opened."""
    try:
        return call(*args)
    except OSError as e:
        found = located(e, paths)
        if found is e:
            raise
        raise found from None
