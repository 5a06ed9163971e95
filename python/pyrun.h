// What the module's calls share: the capture of the console text the steps print, and the
// arguments as the programs take them. A run that cannot go on throws textio::RunError, which
// the module raises as the Python exception of its kind.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "program/runerror.h"

namespace py = pybind11;

// Runs call with the console redirected: what the steps print on standard output is dropped,
// what they print on standard error is kept: a complete run's lines on standard error become a
// RuntimeWarning. A failed allocation anywhere ends the run as the programs end it (a RunError
// of kind memory). Calls from several Python threads run one after the other.
py::object captured(const std::function<py::object()>& call);

// phiatint's refusal to vouch for values, with the report that says why: the exception's
// attribute report in Python.
struct ReportedError : textio::RunError {
  std::string report;
  ReportedError(const textio::RunError& e, std::string text) : textio::RunError(e), report(std::move(text)) {}
};

// The programs take their numbers as words of a command line.
std::string word(int v);

// An array of doubles with the given shape, zero-filled.
py::array_t<double> zeros(const std::vector<py::ssize_t>& shape);

void bindgrid(py::module_& m);
void bindline(py::module_& m);
void bindphiatint(py::module_& m);

// The multiplicity check of the two-dimensional programs, with their message.
void checkmultiplicity(int r);

// A command line of words, as argv.
struct Words {
  std::vector<std::string> words;
  std::vector<char*> argv;
  explicit Words(std::vector<std::string> w);
  Words(const Words&) = delete;  // argv points into words
  Words& operator=(const Words&) = delete;
  int argc() const { return int(words.size()); }
};
