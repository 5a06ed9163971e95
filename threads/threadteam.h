// The threads of a run's parallel steps: started for a step and joined at its end. Every wait
// is a join or a condition variable, so a thread that has nothing to do sleeps and leaves its
// processor to whoever needs it (a thread of the run that the system put aside, another
// program). OpenMP's barriers would spin under the default wait policy, and the policy cannot
// be changed once the runtime has read its environment (before main), so the run starts no
// OpenMP team; OMP_NUM_THREADS still says how many threads it uses.
#pragma once

#include <cstddef>
#include <functional>

namespace textio {

// The threads a step may use: the run's, as fitthreads set them; before that OMP_NUM_THREADS, or
// every processor the process may run on.
int teamthreads();

// body(worker) on up to `threads` threads, the caller being worker 0, each working for the
// caller's run (program/runcontext.h); returns when all have ended. Where a thread cannot be started the others do its share. The first exception a body
// throws is thrown again once every thread has ended.
void runteam(int threads, const std::function<void(int worker)>& body);

// body(i, worker) for i = 0..count-1, chunks of `chunk` consecutive items taken in turn by the
// threads of a team (never more threads than chunks).
void parallelfor(std::size_t count, std::size_t chunk, const std::function<void(std::size_t i, int worker)>& body,
                 int threads = teamthreads());

}  // namespace textio
