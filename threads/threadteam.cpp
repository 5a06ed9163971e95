#include "threads/threadteam.h"

#include "program/interruption.h"
#include "program/runcontext.h"
#include "threads/threads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace textio {

int teamthreads() {
  const int fitted = thisrun().threads;
  return fitted > 0 ? fitted : giventhreads();
}

void takeexceptionstate() {
  // The query is pure: only a use of its answer makes the call.
  volatile int pending = std::uncaught_exceptions();
  (void)pending;
}

void runteam(int threads, const std::function<void(int worker)>& body) {
  std::mutex lock;
  std::exception_ptr first;
  // The workers work for the starter's run: its budget, console and files.
  RunContext* run = boundrun();
  auto guarded = [&](int worker) {
    RunScope scope(run);
    takeexceptionstate();
    try {
      body(worker);
    } catch (...) {
      std::lock_guard<std::mutex> hold(lock);
      if (!first) first = std::current_exception();
    }
  };
  std::vector<std::thread> team;
  for (int t = 1; t < threads; ++t) {
    try {
      team.emplace_back(guarded, t);
    } catch (...) {
      break;  // no thread, or no memory for one or its place: the threads started share the work
    }
  }
  guarded(0);
  for (std::thread& t : team) t.join();
  if (first) std::rethrow_exception(first);
}

void parallelfor(std::size_t count, std::size_t chunk, const std::function<void(std::size_t i, int worker)>& body,
                 int threads) {
  chunk = std::max<std::size_t>(chunk, 1);
  const std::size_t chunks = (count + chunk - 1) / chunk;
  if (chunks == 0) return;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  runteam(int(std::min<std::size_t>(std::size_t(std::max(threads, 1)), chunks)), [&](int worker) {
    for (std::size_t c = next++; c < chunks && !failed; c = next++) {
      try {
        interruptionpoint();
        for (std::size_t i = c * chunk; i < std::min(count, (c + 1) * chunk); ++i) body(i, worker);
      } catch (...) {
        failed = true;  // the others take no new chunk
        throw;
      }
    }
  });
}

}  // namespace textio
