// Kept alone in its object file: a harness that drives whole runs in one process (a fuzzer)
// links its own endrun, which unwinds instead of exiting.
#include "endrun.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <new>

#include "outfile.h"
#include "progress.h"

namespace {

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
  textio::discardopenfiles();
  std::fflush(stdout);
  std::exit(status);
}

void failrun(int status, const std::string& message) { failrun(status, message.c_str()); }

void failrun(int status, const char* message) {
  textio::discardopenfiles();
  textio::eraseprogress();
  int reason = 0;
  if (!consolewritten(reason)) reportconsole(reason);
  std::fputs(message, stderr);
  endrun(status);
}

int guardedrun(int (*run)(int, char**), int argc, char** argv) {
  // A runtime that gives up on its own (the threading library out of memory) still exits
  // through here: no incomplete file stays behind.
  std::atexit(textio::discardopenfiles);
  // A closed pipe on standard output or a data file is a write that fails with its reason, not
  // a signal that ends the run unreported.
  std::signal(SIGPIPE, SIG_IGN);
  int status = 0;
  try {
    status = run(argc, argv);
  } catch (const std::bad_alloc&) {
    failrun(1, "Could not allocate memery!\n");
  }
  int reason = 0;
  if (!consolewritten(reason)) {
    reportconsole(reason);
    endrun(-1);
  }
  return status;
}
