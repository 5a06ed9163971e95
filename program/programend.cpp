#include "program/programend.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "program/runcontext.h"
#include "textio/outfile.h"
#include "textio/progress.h"
#include "program/signals.h"
#include "threads/threads.h"

namespace textio {
namespace {

// The program's run, for the exit handler. Its running flag is set from startprogram to
// endprogram: an exit between them is the threading runtime giving up on its own (out of memory,
// a thread it cannot create), which ends the run as a failed allocation and, like one, leaves no
// data file.
RunContext* program = nullptr;

// The OpenMP runtime the programs once linked said, when it was loaded, that OMP_NUM_THREADS was
// of another form: the same line comes first on standard error still, --help and --version
// included.
[[maybe_unused]] const bool threadsettingread = (warnmalformedthreads(), true);

// A run that found no memory: no data file left, the transcript, then the line. Allocates
// nothing.
void endwithoutmemory(RunContext& run) {
  run.running = false;
  discardfinishedfiles(run);
  eraseprogress();
  std::fflush(stdout);
  std::fputs("Could not allocate memery!\n", stderr);
}

void onexit() {
  if (!program) return;
  RunScope scope(*program);
  discardopenfiles(*program);
  if (program->running) endwithoutmemory(*program);
}

// Writes out what standard output holds; false, with the reason, when it cannot be written (a
// full device, a closed pipe): the transcript is then incomplete, and the run says so.
bool consolewritten(int& reason) {
  errno = 0;
  bool ok = std::fflush(stdout) == 0 && !std::ferror(stdout);
  reason = errno != 0 ? errno : EIO;
  return ok;
}

void reportconsole(int reason) {
  std::fprintf(stderr, "Could not write standard output: %s\n", std::strerror(reason));
}


// The C++ runtime ends the process when it has no memory even for the exception that says so
// (terminate without an exception), or when a failed allocation meets no handler: a run that
// found no memory, ended as one, with nothing allocated. Anything else aborts, as it would.
[[noreturn]] void onterminate() {
  bool memory = true;
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
    } catch (...) {
      memory = false;
    }
  }
  if (memory) {
    endwithoutmemory(program ? *program : thisrun());
    std::_Exit(1);
  }
  std::abort();
}

}  // namespace

void startprogram() {
  program = &thisrun();
  std::atexit(onexit);
  std::set_terminate(onterminate);
  catchsignals();
  program->running = true;
}

int endprogram(int status) {
  thisrun().running = false;
  program = nullptr;
  int reason = 0;
  if (consolewritten(reason)) return status;
  reportconsole(reason);
  return -1;
}

int endprogram(const RunError& e) {
  thisrun().running = false;
  program = nullptr;
  // A run that found no memory leaves no data file at all, the finished ones included.
  if (e.kind == Kind::memory) discardfinishedfiles();
  eraseprogress();
  if (e.stream == Stream::out) {
    // The usage and open-failure lines of the 2-D programs follow the transcript on its stream.
    std::fputs(e.message.c_str(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    return e.status;
  }
  int reason = 0;
  if (!consolewritten(reason)) reportconsole(reason);
  std::fputs(e.message.c_str(), stderr);
  std::fputs("\n", stderr);
  std::fflush(stdout);
  return e.status;
}

int endprogram(std::exception_ptr e) {
  try {
    return endprogram(runerrorof(e));
  } catch (const std::bad_alloc&) {
    RunContext& run = thisrun();
    program = nullptr;
    endwithoutmemory(run);
    return 1;  // memoryfailure().status
  }
}

}  // namespace textio
