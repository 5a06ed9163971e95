// Kept alone in its object file: a harness that drives whole runs in one process (a fuzzer)
// links its own endrun, which unwinds instead of exiting.
#include "endrun.h"

#include <cstdio>
#include <cstdlib>

void endrun(int status) {
  std::fflush(stdout);
  std::exit(status);
}

void failrun(int status, const std::string& message) {
  std::fflush(stdout);
  std::fputs(message.c_str(), stderr);
  endrun(status);
}
