// The memory of one run, planned in one place before its first large block. A run builds its
// stores (the level grids, or nothing for the 1-D windows) and then streams its last level
// through a few blocks per thread, so with t stream threads it holds at its peak
//
//   peak(t) = held + max(cascade, beside + shared + t * perthread)
//
//   held       from the start to the end (the 2-D start values' grid, the spanning grids)
//   cascade    the largest the stores grow to before the stream (levels l and l-1 side by side)
//   beside     what the stores and the sink keep while the stream runs (level n-1, the arrays)
//   shared     the stream's storage for any number of threads (the text slots kept ahead)
//   perthread  each stream thread's values, windows and text
//
// beside what the run had booked when it was planned (its masks). The refusal and the thread
// count both come from here: the run is refused ("Could not allocate memery!", status 1) where
// peak(1) does not fit, and its stream gets the most threads whose storage fits. Every term is
// later obtained as booked blocks (storage.h) no larger than planned, so what the run books
// never exceeds what the plan vouched for.
#pragma once

#include <cstdint>

namespace textio {

struct MemoryPlan {
  double held = 0, cascade = 0, beside = 0, shared = 0, perthread = 0;
  std::int64_t blocks = INT64_MAX;  // the stream's blocks: no thread beyond them has work
  double booked = 0;                // what the run held when it was planned
  int threads = 1;                  // the stream's threads, once settled
  int sizedfor = 1;                 // the threads the stream's blocks were sized for
};

// The peak of the plan with t stream threads, counted in doubles (no overflow at any size).
double peakbytes(const MemoryPlan& plan, int threads);

// The plan of a run as it starts: memoryfailure() where it does not fit with one stream
// thread; else the most stream threads (up to the threads the process was given and the
// blocks) whose storage fits, the process's threads fitted to that peak (fitthreads), and the
// stream's threads no more than the process then has.
void settleplan(MemoryPlan& plan);

// The same check once a term has grown (the start values' grid, known a step later): refused
// as above, else the stream's threads lowered to what fits now.
void recheckplan(MemoryPlan& plan);

}  // namespace textio
