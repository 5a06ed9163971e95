// How many threads the run can really have. The threading runtime ends the process when it
// cannot create a thread it was asked for (a process or data limit, a large stack under an
// address-space limit): so they are created once beforehand, with the stack the runtime gives
// its own, and the run asks for no more than were had.
#pragma once

namespace textio {

// The threads the process is given: OMP_NUM_THREADS read as OpenMP runtimes read it (a positive
// decimal number with blanks around, the first of a comma-separated list of them), else every
// processor the process may run on. Read afresh at each call.
int giventhreads();

// The lines an OpenMP runtime prints for an OMP_NUM_THREADS of another form (a blank one, then
// "libgomp: Invalid value for environment variable OMP_NUM_THREADS"), which the programs have
// always printed on standard error before anything else: written there when it is.
void warnmalformedthreads();

// The stack of each thread the runtime starts: OMP_STACKSIZE (or GOMP_STACKSIZE) when set and
// well formed, else the system's default for a new thread.
double threadstack();

// Up to wanted threads counting the caller: creates wanted - 1 threads with that stack, all
// alive at once, then lets them end and joins them; returns 1 + the number created.
int startablethreads(int wanted);

}  // namespace textio
