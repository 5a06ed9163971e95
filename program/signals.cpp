#include "program/signals.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

#include "textio/unfinished.h"

namespace textio {
namespace {

std::atomic<bool> interrupted{false};

const char* signalname(int sig) {
  switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "SIGHUP";
  }
}

void say(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    ssize_t n = ::write(2, text, left);
    if (n <= 0) return;
    text += n;
    left -= std::size_t(n);
  }
}

// Only async-signal-safe calls: unlink and write through removeunfinished, write, signal, raise.
void oninterrupt(int sig) {
  // A second signal while the first removes the files: the first ends the process.
  if (interrupted.exchange(true)) return;
  static char names[4096];
  if (removeunfinished(names, sizeof names) > 0) {
    // A progress line may be shown on a terminal: the message replaces it.
    if (::isatty(2)) say("\r\033[K");
    say(signalname(sig));
    say(": interrupted; removed the incomplete ");
    say(names);
    say("\n");
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);  // delivered, by the default action, once the handler returns
}

}  // namespace

void catchsignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction act;
  std::memset(&act, 0, sizeof act);
  act.sa_handler = oninterrupt;
  sigemptyset(&act.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&act.sa_mask, sig);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old;
    // A signal the caller ignores (nohup, a background job of a shell without job control)
    // stays ignored.
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &act, nullptr);
  }
}

}  // namespace textio
