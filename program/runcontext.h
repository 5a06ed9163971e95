// What one run works with that no other run may share: its memory budget, its console, its data
// files, the progress line it shows, its threads and, for a program's run, whether it is under
// way. A caller makes one per run (or per call of the module), hands it to the run, and the run
// binds it to its threads (RunScope; a team's workers take their starter's): several runs in one
// process then never meet. Only the table of unfinished files (textio/unfinished.h) is the
// process's, as an interrupt's handler must reach it.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "memory/membudget.h"
#include "textio/console.h"

namespace textio {

struct OutFile;
struct Progress;

struct RunContext {
  MemoryBudget memory;                     // read at the run's start, capped by the caller
  Console console;                         // the transcript and the warnings
  std::vector<OutFile*> openfiles;         // data files begun and not finished
  std::vector<std::string> finishedfiles;  // the regular files finished, by the path removed
  Progress* progress = nullptr;            // the progress line shown, erased before a message
  int threads = 0;                         // the team's threads once fitted (fitthreads); 0: not yet
  bool running = false;                    // a program's run, from startprogram to endprogram
  // A caller that can be asked to stop (the module: Python's Ctrl-C) gives pollinterrupt, which
  // the run calls from that caller's thread at its interruption points (program/interruption.h);
  // once it says yes, every thread of the run stops at its next one.
  std::function<bool()> pollinterrupt;
  std::thread::id caller;
  std::chrono::steady_clock::time_point lastpoll;
  std::atomic<bool> interrupted{false};

  RunContext() = default;
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;
};

// The context of the run this thread works for: the one bound here, else the process's own (for
// a caller that binds none: a test of one step, phiatint's main).
RunContext& thisrun();

// The context bound to this thread, or null.
RunContext* boundrun();

// Binds c to this thread while it lives, then what was bound before.
class RunScope {
 public:
  explicit RunScope(RunContext& c);
  explicit RunScope(RunContext* c);  // null binds nothing new
  ~RunScope();
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  RunContext* before;
};

}  // namespace textio
