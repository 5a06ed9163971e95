#include "textio/orderedstream.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <vector>

#include "program/interruption.h"
#include "textio/progress.h"
#include "threads/threadteam.h"

namespace textio {
namespace {

// What the threads share, under the lock. A thread takes, in this order: the next block of a
// lane that nobody is writing, once it is made (writing frees slots); the next block to make,
// once its slot is free; else it sleeps until a block is made or written.
struct StreamState {
  std::mutex lock;
  std::condition_variable changed;
  std::size_t tomake = 0;            // the next block to make
  std::size_t written = 0;           // blocks written in every lane
  std::vector<std::size_t> made;     // made[slot]: 1 + the block made into it (0: none yet)
  std::vector<std::size_t> next;     // next[lane]: the lane's next block to write
  std::vector<char> busy;            // a thread is writing the lane
  std::vector<std::size_t> lanesleft;  // per slot: lanes still to write of its block
  int sleeping = 0;
  bool stop = false;
  std::exception_ptr failure;
  double bytes = 0;
};

// The lane whose next block is made and free to write, or lanes when there is none.
std::size_t writablelane(const OrderedStream& s, const StreamState& st) {
  for (std::size_t l = 0; l < s.lanes; ++l) {
    std::size_t k = st.next[l];
    if (!st.busy[l] && k < s.blocks && st.made[k % s.slots] == k + 1) return l;
  }
  return s.lanes;
}

// Units of work any thread could take now: lanes free to write and blocks free to make.
std::size_t availablework(const OrderedStream& s, const StreamState& st) {
  std::size_t n = 0;
  for (std::size_t l = 0; l < s.lanes; ++l) {
    std::size_t k = st.next[l];
    if (!st.busy[l] && k < s.blocks && st.made[k % s.slots] == k + 1) ++n;
  }
  std::size_t end = std::min(s.blocks, st.written + s.slots);
  return n + (end > st.tomake ? end - st.tomake : 0);
}

void worker(const OrderedStream& s, StreamState& st, Progress& progress, int me) {
  std::unique_lock<std::mutex> hold(st.lock);
  while (!st.stop && st.written < s.blocks) {
    bool didwork = true;
    if (std::size_t l = writablelane(s, st); l < s.lanes) {
      const std::size_t k = st.next[l], slot = k % s.slots;
      st.busy[l] = 1;
      hold.unlock();
      double bytes = -1;
      std::exception_ptr e;
      try {
        bytes = s.write(k, slot, l);
      } catch (...) {
        e = std::current_exception();
      }
      hold.lock();
      st.busy[l] = 0;
      st.next[l] = k + 1;
      if (bytes < 0) {
        st.stop = true;
        if (e && !st.failure) st.failure = e;
      } else {
        st.bytes += bytes;
      }
      if (--st.lanesleft[slot] == 0) {
        // Every lane has written block k: as the lanes are in order, so have all blocks before it.
        st.written = std::max(st.written, k + 1);
        if (s.rowsdone) showprogress(progress, s.rowsdone(st.written), st.bytes);
      }
    } else if (st.tomake < s.blocks && st.tomake < st.written + s.slots) {
      const std::size_t k = st.tomake++, slot = k % s.slots;
      hold.unlock();
      std::exception_ptr e;
      try {
        interruptionpoint();
        s.make(k, slot, me);
      } catch (...) {
        e = std::current_exception();
      }
      hold.lock();
      if (e) {
        st.stop = true;
        if (!st.failure) st.failure = e;
      }
      st.made[slot] = k + 1;
      st.lanesleft[slot] = s.lanes;
    } else {
      didwork = false;
    }
    if (didwork) {
      // This thread takes one unit itself; a sleeper is woken for each further one.
      std::size_t wake = std::min<std::size_t>(std::size_t(st.sleeping), availablework(s, st));
      for (std::size_t i = 1; i < wake; ++i) st.changed.notify_one();
      if (st.stop || st.written >= s.blocks) st.changed.notify_all();
    } else {
      ++st.sleeping;
      st.changed.wait(hold);
      --st.sleeping;
    }
  }
  st.changed.notify_all();
}

}  // namespace

void runorderedstream(const OrderedStream& s) {
  Progress progress;
  startprogress(progress, s.group, s.rows);
  StreamState st;
  const std::size_t slots = std::max<std::size_t>(s.slots, 1);
  st.made.assign(slots, 0);
  st.lanesleft.assign(slots, 0);
  st.next.assign(s.lanes, 0);
  st.busy.assign(s.lanes, 0);
  OrderedStream run = s;
  run.slots = slots;
  if (s.lanes > 0 && s.blocks > 0) {
    const int threads = int(std::clamp<std::int64_t>(s.threads, 1, std::int64_t(s.blocks + s.lanes)));
    runteam(threads, [&](int me) { worker(run, st, progress, me); });
  }
  endprogress(progress);
  if (st.failure) std::rethrow_exception(st.failure);
}

}  // namespace textio
