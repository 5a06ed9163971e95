// Kept alone in its object file: a harness that drives whole runs in one process (a fuzzer)
// links its own endrun, which unwinds instead of exiting.
#include "endrun.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <new>

#include "outfile.h"
#include "progress.h"
#include "signals.h"

namespace {

// Set while the run sequence runs: an exit that does not come through endrun is the threading
// runtime giving up (out of memory, a thread it cannot create).
bool running = false;

void onexit() {
  textio::discardopenfiles();
  if (!running) return;
  running = false;
  textio::discardfinishedfiles();
  textio::eraseprogress();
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

void endrun(int status) {
  running = false;
  textio::discardopenfiles();
  std::fflush(stdout);
  std::exit(status);
}

void failrun(int status, const std::string& message) { failrun(status, message.c_str()); }

void failrun(int status, const char* message) {
  // Status 1 is memory that could not be had: the run leaves no data file at all.
  if (status == 1) textio::discardfinishedfiles();
  textio::discardopenfiles();
  textio::eraseprogress();
  int reason = 0;
  if (!consolewritten(reason)) reportconsole(reason);
  std::fputs(message, stderr);
  endrun(status);
}

int guardedrun(int (*run)(int, char**), int argc, char** argv) {
  // A runtime that gives up on its own (the threading library out of memory) still exits
  // through here: no incomplete file stays behind, and the run ends as a failed allocation.
  std::atexit(onexit);
  textio::catchsignals();
  int status = 0;
  running = true;
  try {
    status = run(argc, argv);
  } catch (const std::bad_alloc&) {
    failrun(1, "Could not allocate memery!\n");
  }
  running = false;
  int reason = 0;
  if (!consolewritten(reason)) {
    reportconsole(reason);
    endrun(-1);
  }
  return status;
}
