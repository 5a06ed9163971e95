// Kept alone in its object file: a harness that drives whole runs in one process (a fuzzer)
// links its own endrun, which unwinds instead of exiting.
#include "endrun.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "outfile.h"

void endrun(int status) {
  textio::discardopenfiles();
  std::fflush(stdout);
  std::exit(status);
}

void failrun(int status, const std::string& message) { failrun(status, message.c_str()); }

void failrun(int status, const char* message) {
  textio::discardopenfiles();
  std::fflush(stdout);
  std::fputs(message, stderr);
  endrun(status);
}

int guardedrun(int (*run)(int, char**), int argc, char** argv) {
  // A runtime that gives up on its own (the threading library out of memory) still exits
  // through here: no incomplete file stays behind.
  std::atexit(textio::discardopenfiles);
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    failrun(1, "Could not allocate memery!\n");
  }
}
