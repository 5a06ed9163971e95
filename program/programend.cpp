#include "program/programend.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "program/runcontext.h"
#include "textio/outfile.h"
#include "textio/progress.h"
#include "program/signals.h"

namespace textio {
namespace {

// The program's run, for the exit handler. Its running flag is set from startprogram to
// endprogram: an exit between them is the threading runtime giving up on its own (out of memory,
// a thread it cannot create), which ends the run as a failed allocation and, like one, leaves no
// data file.
RunContext* program = nullptr;

void onexit() {
  if (!program) return;
  RunScope scope(*program);
  discardopenfiles(*program);
  if (!program->running) return;
  program->running = false;
  discardfinishedfiles(*program);
  eraseprogress();
  std::fflush(stdout);
  std::fputs("Could not allocate memery!\n", stderr);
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

}  // namespace

void startprogram() {
  program = &thisrun();
  std::atexit(onexit);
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

}  // namespace textio
