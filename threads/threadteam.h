// The threads of a run's parallel steps: started for a step and joined at its end. Every wait
// is a join or a condition variable, so a thread that has nothing to do sleeps and leaves its
// processor to whoever needs it (a thread of the run that the system put aside, another
// program), where OpenMP's barriers would spin under the default wait policy. No OpenMP runtime
// is linked (one can end the process on a failed allocation); OMP_NUM_THREADS still says how
// many threads a run uses (threads.h).
#pragma once

#include <cstddef>
#include <functional>

namespace textio {

// The threads a step may use: the run's, as fitthreads set them; before that giventhreads().
int teamthreads();

// The C++ runtime keeps the state of a thrown exception in storage that each thread of a module
// the interpreter loads gets on first use, from an allocation whose failure ends the process.
// Taken at once (at the module's import, at a thread's start), while there is memory, a failed
// allocation later is an exception like any other.
void takeexceptionstate();

// body(worker) on up to `threads` threads, the caller being worker 0, each working for the
// caller's run (program/runcontext.h); returns when all have ended. Where a thread cannot be started the others do its share. The first exception a body
// throws is thrown again once every thread has ended.
void runteam(int threads, const std::function<void(int worker)>& body);

// body(i, worker) for i = 0..count-1, chunks of `chunk` consecutive items taken in turn by the
// threads of a team (never more threads than chunks).
void parallelfor(std::size_t count, std::size_t chunk, const std::function<void(std::size_t i, int worker)>& body,
                 int threads = teamthreads());

}  // namespace textio
