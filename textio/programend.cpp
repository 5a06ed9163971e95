#include "programend.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "outfile.h"
#include "progress.h"

namespace textio {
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

void startprogram() {
  std::atexit(discardopenfiles);
  std::signal(SIGPIPE, SIG_IGN);
}

int endprogram(int status) {
  int reason = 0;
  if (consolewritten(reason)) return status;
  reportconsole(reason);
  return -1;
}

int endprogram(const RunError& e) {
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
