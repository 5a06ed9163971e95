// What memory a run may take: known before a large allocation, so that a run that cannot fit
// fails at once instead of being killed by the kernel halfway.
#pragma once

#include <cstdint>
#include <mutex>

namespace textio {

// One run's budget (program/runcontext.h): what the machine had when the run started, the cap its
// caller gave, and what the run has booked. The functions below work on the budget of the run the
// calling thread works for.
struct MemoryBudget {
  std::mutex booking;     // booked from the stream's threads too (their text grows with wide values)
  double committed = 0.0;
  double highest = 0.0;   // the most committed at once since the run started
  double cap = 1e300;
  double limit = -1.0;    // what the machine had when the run started; -1: not read yet
};

// Bytes the process can still obtain: available memory plus free swap, lowered by the
// address-space and data limits and by the memory limits of the process's cgroup.
double memoryavailable();

// The sources it reads: a "Name: value kB" line of a meminfo file, in bytes, and a cgroup
// limit file (a byte count, or "max"); -1 where the file or the line is missing, or for "max"
// (or cgroup v1's page-rounded 2^63 - 1, its way of saying none).
double meminfofield(const char* path, const char* key);
double cgrouplimit(const char* path);

// The smallest memory limit on the path of the process's own cgroup, from its group up to the
// root of the hierarchy: cgroup v2's memory.max and memory.high, v1's memory.limit_in_bytes.
// cgroupfile lists the process's groups (/proc/self/cgroup), mountinfo where the hierarchies
// are mounted (/proc/self/mountinfo). -1 when no level sets one.
double cgroupmemorylimit(const char* cgroupfile, const char* mountinfo);

// Reads the machine's memory afresh: at the start of every run, so that a process that runs many
// (the Python module) budgets each with what is available then.
void startbudget();

// Lowers what memoryavailable() reports to at most bytes: the budget given by the caller (a
// harness that runs many small runs, a test).
void capmemory(double bytes);

// The bookings below may come from any thread.

// True when bytes more would fit beside what the run has booked.
bool fitsinmemory(double bytes);

// Books bytes against what is available; false when the run so far and these bytes would not
// fit. Sizes are doubles so that any product of sizes compares without overflow.
bool reservememory(double bytes);

// Gives booked bytes back when their block is freed.
void releasememory(double bytes);

// The same on a given budget: for a block freed where another run's context may be bound.
bool reservememory(MemoryBudget& b, double bytes);
void releasememory(MemoryBudget& b, double bytes);

// The budget of the run the calling thread works for.
MemoryBudget& runbudget();

// What the run has booked and not given back.
double memorybooked();

// The most the run has had booked at once since it started (startbudget).
double memorypeak();

// The threads the process was given (OMP_NUM_THREADS, or every processor it may run on), as
// they stood at the first call: the most fitthreads ever sets.
int processthreads();

// Under an address-space or data limit every thread's stack takes room, a process limit caps
// the threads, and a thread that cannot be started ends the process: sets the number of threads
// the run's team starts (its context's threads) to what their stacks leave beside the runbytes the run will hold and what can
// really be created (down to one, which starts none). The number asked for at the first call
// is the most any later call sets (processthreads).
void fitthreads(double runbytes);

}  // namespace textio
