/*
 * Passes a stop request from the caller's thread to the run's other threads through one flag.
 */
#include "program/interruption.h"

#include "program/runcontext.h"

namespace textio {

void interruptionpoint() {
  RunContext* run = boundrun();
  if (!run) return;
  if (run->interrupted.load(std::memory_order_relaxed)) throw Interrupted{};
  // Past this line only the caller's thread runs, so lastpoll needs no lock.
  if (!run->pollinterrupt || std::this_thread::get_id() != run->caller) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - run->lastpoll < std::chrono::milliseconds(50)) return;
  run->lastpoll = now;
  if (!run->pollinterrupt()) return;
  run->interrupted.store(true, std::memory_order_relaxed);
  throw Interrupted{};
}

}  // namespace textio
