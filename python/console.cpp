// The console of a call: standard output and standard error redirected to scratch files at the
// descriptor level, so that printf, the streams and the threads' writes all land there.
#include <cstdio>
#include <mutex>
#include <new>
#include <unistd.h>

#include "grid2d.h"
#include "pyrun.h"

namespace {

struct Redirect {
  int fd = -1;
  int saved = -1;
  std::FILE* scratch = nullptr;
};

Redirect redirect(std::FILE* stream, int fd) {
  Redirect r;
  std::fflush(stream);
  r.fd = fd;
  r.scratch = std::tmpfile();
  r.saved = ::dup(fd);
  if (r.scratch && r.saved >= 0) ::dup2(::fileno(r.scratch), fd);
  return r;
}

// Restores the descriptor and returns what was written to it.
std::string restore(std::FILE* stream, Redirect& r) {
  std::fflush(stream);
  if (r.saved >= 0) {
    ::dup2(r.saved, r.fd);
    ::close(r.saved);
  }
  std::string text;
  if (r.scratch) {
    std::rewind(r.scratch);
    char buf[4096];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, r.scratch)) > 0) text.append(buf, got);
    std::fclose(r.scratch);
  }
  r = Redirect{};
  return text;
}

std::string chomp(std::string s) {
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

struct Console {
  Redirect out, err;
  Console() : out(redirect(stdout, 1)), err(redirect(stderr, 2)) {}
  ~Console() { end(); }
  void end() {
    if (out.saved >= 0 || out.scratch) outtext = restore(stdout, out);
    if (err.saved >= 0 || err.scratch) errtext = restore(stderr, err);
  }
  std::string outtext, errtext;
};

}  // namespace

std::string word(int v) { return std::to_string(v); }

py::array_t<double> zeros(const std::vector<py::ssize_t>& shape) {
  py::array_t<double> a;
  try {
    a = py::array_t<double>(shape);
  } catch (py::error_already_set& e) {
    // numpy's own "Unable to allocate": the programs' failure, with their message.
    if (e.matches(PyExc_MemoryError)) throw textio::memoryfailure();
    throw;
  }
  std::fill(a.mutable_data(), a.mutable_data() + a.size(), 0.0);
  return a;
}

namespace {

// One call at a time: the console and the memory budget are the process's. Waiting for it releases the interpreter, so that the call holding it can finish.
std::mutex callrunning;

}  // namespace

py::object captured(const std::function<py::object()>& call) {
  std::unique_lock<std::mutex> hold(callrunning, std::defer_lock);
  {
    py::gil_scoped_release nogil;
    hold.lock();
  }
  Console console;
  try {
    py::object result = call();
    console.end();
    if (!console.errtext.empty() && PyErr_WarnEx(PyExc_RuntimeWarning, chomp(console.errtext).c_str(), 2) < 0)
      throw py::error_already_set();
    return result;
  } catch (const std::bad_alloc&) {
    throw textio::memoryfailure();
  }
}

void checkmultiplicity(int r) {
  if (r < 1 || r > maxmultiplicity)
    throw textio::RunError(-1, textio::Kind::argument,
                           "Bad multiplicity \"" + word(r) + "\": it must be an integer from 1 to " +
                               word(maxmultiplicity) + ".");
}

Words::Words(std::vector<std::string> w) : words(std::move(w)) {
  for (std::string& s : words) argv.push_back(s.data());
  argv.push_back(nullptr);
}
