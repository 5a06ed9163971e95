/*
 * Keeps a running total of booked bytes and admits a reservation only while that total stays
 * within the smaller of two figures: the machine's limit and the cap set by capmemory. The limit
 * is measured at the first query, or by startbudget, and then kept, so memory freed or taken
 * elsewhere later does not move it. Separately, fitthreads lowers the OpenMP thread count to what
 * the address space can hold.
 */
#include "membudget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <omp.h>
#include <sys/resource.h>
#include <unistd.h>

namespace textio {

// The key must carry its colon, as the first word of the line does. "SwapFree: 2048 kB" gives 2048
// * 1024 = 2097152 bytes; -1 means the key was not found.
double meminfofield(const char* path, const char* key) {
  std::ifstream in(path);
  std::string name;
  double kib;
  std::string unit;
  while (in >> name >> kib) {
    std::getline(in, unit);
    if (name == key) return kib * 1024.0;
  }
  return -1.0;
}

double cgrouplimit(const char* file) {
  std::ifstream in(file);
  std::string word;
  if (!(in >> word) || word == "max") return -1.0;
  return std::strtod(word.c_str(), nullptr);
}

namespace {

double meminfo(const char* key) { return meminfofield("/proc/meminfo", key); }

double rlimitbytes(int resource) {
  struct rlimit lim;
  if (getrlimit(resource, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return -1.0;
  return double(lim.rlim_cur);
}

double committed = 0.0;
double cap = 1e300;
double limit = -1.0;  // what the machine had when the run started; -1: not read yet

// Starts at 1e300, in effect no limit, and takes the smallest figure found; a source that gives -1
// is passed over.
double machinelimit() {
  double total = 1e300;
  double avail = meminfo("MemAvailable:");
  double swap = meminfo("SwapFree:");
  if (avail >= 0.0) total = avail + std::max(swap, 0.0);
  for (double lim : {rlimitbytes(RLIMIT_AS), rlimitbytes(RLIMIT_DATA)})
    if (lim >= 0.0) total = std::min(total, lim);
  double cg = cgrouplimit("/sys/fs/cgroup/memory.max");
  if (cg >= 0.0) {
    double cgswap = cgrouplimit("/sys/fs/cgroup/memory.swap.max");
    total = std::min(total, cg + std::max(cgswap, 0.0));
  }
  return total;
}

}  // namespace

void startbudget() { limit = machinelimit(); }

double memoryavailable() {
  if (limit < 0.0) startbudget();
  return limit < cap ? limit : cap;
}

void capmemory(double bytes) { cap = bytes; }

bool fitsinmemory(double bytes) { return committed + bytes <= memoryavailable(); }

// A refusal leaves the total unchanged, so only a successful call is to be matched by
// releasememory with the same bytes.
bool reservememory(double bytes) {
  if (!fitsinmemory(bytes)) return false;
  committed += bytes;
  return true;
}

void releasememory(double bytes) { committed -= bytes; }

double memorybooked() { return committed; }

void fitthreads(double runbytes) {
  double limit = rlimitbytes(RLIMIT_AS);
  if (limit < 0.0) return;
  // The address space in use now: the size of the mapping, in pages.
  double used = 0.0;
  std::ifstream statm("/proc/self/statm");
  if (statm >> used) used *= double(::sysconf(_SC_PAGESIZE));
  // A thread's stack (the pthread default follows the stack limit), its guard page and its
  // share of the runtime, with room to spare.
  double stack = rlimitbytes(RLIMIT_STACK);
  if (stack < 0.0 || stack > 64.0 * 1024 * 1024) stack = 8.0 * 1024 * 1024;
  double perthread = stack + 4.0 * 1024 * 1024;
  double room = limit - used - runbytes - 16.0 * 1024 * 1024;
  int most = omp_get_max_threads();
  // With a limit of 1024 MiB, 200 in use, 700 for the run and 8 MiB stacks, room is 108 MiB and
  // perthread 12, so 9 threads fit.
  int fit = room <= perthread ? 1 : int(std::min(double(most), std::floor(room / perthread)));
  if (fit < most) omp_set_num_threads(std::max(fit, 1));
}

}  // namespace textio
