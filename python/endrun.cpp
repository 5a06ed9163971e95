// The module's ending routines: where a program exits, a call unwinds to Python with the
// status and the message.
#include <cstdio>
#include <string>

#include "endrun.h"
#include "pyrun.h"

namespace {

// The message of the failure under way, between failrun and endrun; the module runs one call
// at a time (the console capture is the process's).
std::string pending;

}  // namespace

void endrun(int status) {
  std::fflush(stdout);
  std::string message;
  message.swap(pending);
  throw RunEnded{status, message};
}

void failrun(int status, const std::string& message) { failrun(status, message.c_str()); }

void failrun(int status, const char* message) {
  std::fflush(stdout);
  try {
    pending = message;
  } catch (...) {
    pending.clear();
  }
  endrun(status);
}
