// multiwavelet._core: the calls of the Python package multiwavelet. A run that the programs
// end with a message raises the Python exception of its kind, with that message.
#include <cstring>

#include "pyrun.h"

namespace {

PyObject* exceptionof(const RunEnded& e) {
  if (e.status == 1 && e.message.find("Could not allocate memery!") != std::string::npos) return PyExc_MemoryError;
  for (const char* opening : {"Can not open", "Can no open", "cannot open"})
    if (e.message.find(opening) != std::string::npos) return PyExc_OSError;
  return PyExc_ValueError;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The cascades of gridcasc, gridjet and linecasc and phiatint's mask check, as numpy arrays.";
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const RunEnded& e) {
      PyErr_SetString(exceptionof(e), e.message.c_str());
    }
  });
  bindgrid(m);
  bindline(m);
  bindphiatint(m);
}
