// The context of a call: its console in memory, its own budget and files.
#include <stdio.h>  // fopencookie

#include <cstdio>
#include <memory>
#include <new>

#include "program/interruption.h"
#include "program/runcontext.h"
#include "textio/console.h"
#include "grid2d/grid2d.h"
#include "python/pyrun.h"

namespace {

std::string chomp(std::string s) {
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// The console of a call in memory, no file behind it: the transcript dropped, the warnings kept.
ssize_t keep(void* text, const char* bytes, std::size_t size) {
  try {
    static_cast<std::string*>(text)->append(bytes, size);
  } catch (const std::bad_alloc&) {
    return -1;  // no exception through the C library: a write error, the warnings cut short
  }
  return ssize_t(size);
}

ssize_t drop(void*, const char*, std::size_t size) { return ssize_t(size); }

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

std::unique_ptr<std::FILE, CloseFile> sink(std::string* text) {
  const cookie_io_functions_t io{nullptr, text ? keep : drop, nullptr, nullptr};
  std::unique_ptr<std::FILE, CloseFile> f(fopencookie(text, "w", io));
  if (!f) throw std::bad_alloc();
  return f;
}

struct Capture {
  std::string text;
  std::unique_ptr<std::FILE, CloseFile> out = sink(nullptr), err = sink(&text);

  std::string warnings() {
    std::fflush(err.get());
    return text;
  }
};

}  // namespace

py::array_t<double> handover(std::vector<double>&& values, const std::vector<py::ssize_t>& shape) {
  auto* owned = new std::vector<double>(std::move(values));
  py::capsule owner(owned, [](void* p) { delete static_cast<std::vector<double>*>(p); });
  return py::array_t<double>(shape, owned->data(), owner);
}

py::object captured(const std::function<py::object()>& call) {
  try {
    // Each call is a run of its own: its budget, its console, its files; calls from several
    // Python threads run side by side.
    Capture capture;
    textio::RunContext context;
    context.console = {capture.out.get(), capture.err.get()};
    py::object result;
    {
      textio::RunScope scope(context);
      result = call();
    }
    const std::string warnings = capture.warnings();
    if (!warnings.empty() && PyErr_WarnFormat(PyExc_RuntimeWarning, 2, "%U", pytext(chomp(warnings)).ptr()) < 0)
      throw py::error_already_set();
    return result;
  } catch (const std::bad_alloc&) {
    throw textio::memoryfailure();
  }
}

// The exception that Python's signal handlers raised (KeyboardInterrupt for Ctrl-C), kept while
// the interrupted run unwinds without the interpreter, then raised.
struct PendingError {
  PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
  ~PendingError() {
    if (!type) return;
    py::gil_scoped_acquire gil;
    Py_XDECREF(type), Py_XDECREF(value), Py_XDECREF(traceback);
  }
  [[noreturn]] void raise() {
    if (!type) PyErr_SetNone(PyExc_KeyboardInterrupt);
    else PyErr_Restore(type, value, traceback);
    type = value = traceback = nullptr;
    throw py::error_already_set();
  }
};

py::object captured(const std::function<void(textio::RunContext&)>& compute, const std::function<py::object()>& make) {
  return captured([&]() -> py::object {
    textio::RunContext& run = textio::thisrun();
    PendingError pending;
    // Python runs its signal handlers only in its main thread and between its own steps: the run
    // asks it, from the calling thread, at its interruption points.
    run.caller = std::this_thread::get_id();
    run.lastpoll = std::chrono::steady_clock::now();
    run.pollinterrupt = [&pending] {
      py::gil_scoped_acquire gil;
      if (PyErr_CheckSignals() == 0) return false;
      PyErr_Fetch(&pending.type, &pending.value, &pending.traceback);
      return true;
    };
    try {
      py::gil_scoped_release nogil;
      compute(run);
    } catch (const textio::Interrupted&) {
      run.pollinterrupt = nullptr;
      pending.raise();
    }
    run.pollinterrupt = nullptr;
    return make();
  });
}

bool ispath(const py::handle& o) { return py::isinstance<py::bytes>(o) || py::isinstance<py::str>(o); }

py::str pytext(const std::string& s) {
  PyObject* text = PyUnicode_DecodeUTF8(s.data(), py::ssize_t(s.size()), "surrogateescape");
  if (!text) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

std::vector<double> doublesof(const py::handle& a) {
  const auto values = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(a);
  if (!values) throw py::type_error("the values must be an array of numbers");
  return std::vector<double>(values.data(), values.data() + values.size());
}

void checkmultiplicity(int r) {
  if (r < 1 || r > grid2d::maxmultiplicity)
    throw textio::RunError(-1, textio::Kind::argument,
                           "Bad multiplicity \"" + std::to_string(r) + "\": it must be an integer from 1 to 79.");
}
