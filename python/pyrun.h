// What the module's calls share: a run context per call, with the capture of the console text
// the steps print, and the hand-over of arrays between numpy and the runs. A run that cannot go on throws textio::RunError, which
// the module raises as the Python exception of its kind.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "grid2d/run2d.h"
#include "linecasc/mask.h"
#include "program/runcontext.h"
#include "program/runerror.h"

namespace py = pybind11;

// Runs call in a run context of its own (program/runcontext.h) whose console drops what the
// steps print on standard output and keeps what they print on standard error: a complete run's
// lines on standard error become a RuntimeWarning. A failed allocation anywhere ends the run as
// the programs end it (a RunError of kind memory). Calls from several Python threads run side
// by side.
py::object captured(const std::function<py::object()>& call);

// phiatint's refusal to vouch for values, with the report that says why: the exception's
// attribute report in Python.
struct ReportedError : textio::RunError {
  std::string report;
  ReportedError(const textio::RunError& e, std::string text) : textio::RunError(e), report(std::move(text)) {}
};

// The same with the computation apart: compute runs without the interpreter (the GIL released
// for all of it), then make builds the result with it.
py::object captured(const std::function<void(textio::RunContext&)>& compute, const std::function<py::object()>& make);

// An array argument's doubles in C order, copied while the interpreter is held.
std::vector<double> doublesof(const py::handle& a);

// values as a numpy array of the given shape, owned by Python from now on (no copy).
py::array_t<double> handover(std::vector<double>&& values, const std::vector<py::ssize_t>& shape);

// A file's name: the file system's bytes (os.fsencode, so that any name the system has reaches
// the run), or text.
bool ispath(const py::handle& o);

// A run's text (a message, a warning) as Python text: the bytes of a file's name that are not
// UTF-8 kept as os.fsdecode keeps them (surrogate escapes), never an error of their own.
py::str pytext(const std::string& s);

// A mask argument: a file's name (into path, read by the run as the programs read it), or
// (support, coeffs) as values.
std::optional<grid2d::Mask2D> mask2darg(const py::object& o, std::string& path);
std::optional<linecasc::MaskValues> mask1darg(const py::object& o, std::string& path);

void bindgrid(py::module_& m);
void bindline(py::module_& m);
void bindphiatint(py::module_& m);
void bindsurvey(py::module_& m);
void bindlattice(py::module_& m);

// The multiplicity check of the two-dimensional programs, with their message.
void checkmultiplicity(int r);
