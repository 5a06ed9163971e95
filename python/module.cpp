// multiwavelet._core: the calls of the Python package multiwavelet. A run that the programs
// end with a message raises the Python exception of its kind, with that message and with the
// attributes status (the programs' exit status) and kind (textio::kindname).
#include "python/pyrun.h"
#include "threads/threadteam.h"

namespace {

PyObject* exceptionof(textio::Kind kind) {
  switch (kind) {
    case textio::Kind::memory: return PyExc_MemoryError;
    case textio::Kind::notopened: return PyExc_OSError;
    default: return PyExc_ValueError;
  }
}

void raise(const textio::RunError& e, const std::string* report = nullptr) {
  py::object type = py::reinterpret_borrow<py::object>(exceptionof(e.kind));
  py::object error = type(pytext(e.message));
  error.attr("status") = e.status;
  error.attr("kind") = textio::kindname(e.kind);
  if (report) error.attr("report") = pytext(*report);
  PyErr_SetObject(type.ptr(), error.ptr());
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  textio::takeexceptionstate();
  m.doc() = "The cascades of gridcasc, gridjet and linecasc and phiatint's mask check, as numpy arrays.";
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const ReportedError& e) {
      raise(e, &e.report);
    } catch (const textio::RunError& e) {
      raise(e);
    }
  });
  bindgrid(m);
  bindline(m);
  bindphiatint(m);
  bindsurvey(m);
  bindlattice(m);
}
