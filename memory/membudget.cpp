#include "memory/membudget.h"

#include "program/runcontext.h"
#include "threads/threads.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <omp.h>
#include <sys/resource.h>
#include <unistd.h>

namespace textio {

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
  double v = std::strtod(word.c_str(), nullptr);
  return v >= 0x1p62 ? -1.0 : v;
}

namespace {

// A mounted hierarchy: the group its mount shows at its mount point.
struct Hierarchy {
  std::string root, mountpoint;
};

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}

// The v2 hierarchy and the v1 hierarchy holding the memory controller, from mountinfo.
void findhierarchies(const char* mountinfo, Hierarchy& v2, Hierarchy& v1) {
  std::ifstream in(mountinfo);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f = split(line, ' ');
    auto dash = std::find(f.begin(), f.end(), "-");
    if (f.size() < 5 || dash == f.end() || f.end() - dash < 4) continue;
    const std::string& type = dash[1];
    if (type == "cgroup2" && v2.mountpoint.empty()) v2 = {f[3], f[4]};
    if (type == "cgroup" && v1.mountpoint.empty())
      for (const std::string& opt : split(dash[3], ','))
        if (opt == "memory") v1 = {f[3], f[4]};
  }
}

// The smallest of the limit files at group's directory and every one above it up to the mount.
double smallestonpath(const Hierarchy& h, std::string group, const std::vector<const char*>& files) {
  if (h.mountpoint.empty()) return -1.0;
  // The mount shows the groups below its root: strip that root from the group's path.
  if (h.root != "/" && group.compare(0, h.root.size(), h.root) == 0) group = group.substr(h.root.size());
  double least = -1.0;
  for (;;) {
    const std::string dir = h.mountpoint + (group == "/" ? "" : group);
    for (const char* file : files) {
      double lim = cgrouplimit((dir + "/" + file).c_str());
      if (lim >= 0.0 && (least < 0.0 || lim < least)) least = lim;
    }
    if (group.empty() || group == "/") break;
    std::size_t cut = group.find_last_of('/');
    group = cut == 0 || cut == std::string::npos ? "/" : group.substr(0, cut);
  }
  return least;
}

}  // namespace

double cgroupmemorylimit(const char* cgroupfile, const char* mountinfo) {
  Hierarchy v2, v1;
  findhierarchies(mountinfo, v2, v1);
  std::ifstream in(cgroupfile);
  std::string line;
  double least = -1.0;
  while (std::getline(in, line)) {
    // "hierarchy-id:controllers:path"; v2's line is "0::path".
    std::size_t a = line.find(':'), b = a == std::string::npos ? a : line.find(':', a + 1);
    if (b == std::string::npos) continue;
    const std::string id = line.substr(0, a), controllers = line.substr(a + 1, b - a - 1), group = line.substr(b + 1);
    double lim = -1.0;
    if (id == "0" && controllers.empty())
      lim = smallestonpath(v2, group, {"memory.max", "memory.high"});
    else
      for (const std::string& c : split(controllers, ','))
        if (c == "memory") lim = smallestonpath(v1, group, {"memory.limit_in_bytes"});
    if (lim >= 0.0 && (least < 0.0 || lim < least)) least = lim;
  }
  return least;
}

namespace {

double meminfo(const char* key) { return meminfofield("/proc/meminfo", key); }

double rlimitbytes(int resource) {
  struct rlimit lim;
  if (getrlimit(resource, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return -1.0;
  return double(lim.rlim_cur);
}

// The process's address space and its data (private writable mappings, thread stacks among
// them) in use now, from /proc/self/statm.
void spaceinuse(double& size, double& data) {
  size = data = 0.0;
  double resident, shared, text, lib;
  std::ifstream statm("/proc/self/statm");
  if (!(statm >> size >> resident >> shared >> text >> lib >> data)) return;
  const double page = double(::sysconf(_SC_PAGESIZE));
  size *= page;
  data *= page;
}

double machinelimit() {
  double total = 1e300;
  double avail = meminfo("MemAvailable:");
  double swap = meminfo("SwapFree:");
  if (avail >= 0.0) total = avail + std::max(swap, 0.0);
  // What the process holds already (its libraries, the runtime, the masks) is not free to book.
  double size, data;
  spaceinuse(size, data);
  for (auto [lim, used] : {std::pair{rlimitbytes(RLIMIT_AS), size}, std::pair{rlimitbytes(RLIMIT_DATA), data}})
    if (lim >= 0.0) total = std::min(total, std::max(0.0, lim - used));
  double cg = cgroupmemorylimit("/proc/self/cgroup", "/proc/self/mountinfo");
  if (cg >= 0.0) total = std::min(total, cg);
  return total;
}

}  // namespace

MemoryBudget& runbudget() { return thisrun().memory; }

void startbudget() {
  MemoryBudget& b = runbudget();
  const double machine = machinelimit();
  const std::lock_guard<std::mutex> hold(b.booking);
  b.limit = machine;
  b.highest = b.committed;
}

namespace {

// Under the budget's lock.
double available(MemoryBudget& b) {
  if (b.limit < 0.0) b.limit = machinelimit();
  return b.limit < b.cap ? b.limit : b.cap;
}

}  // namespace

double memoryavailable() {
  MemoryBudget& b = runbudget();
  const std::lock_guard<std::mutex> hold(b.booking);
  return available(b);
}

void capmemory(double bytes) {
  MemoryBudget& b = runbudget();
  const std::lock_guard<std::mutex> hold(b.booking);
  b.cap = bytes;
}

bool fitsinmemory(double bytes) {
  MemoryBudget& b = runbudget();
  const std::lock_guard<std::mutex> hold(b.booking);
  return b.committed + bytes <= available(b);
}

bool reservememory(MemoryBudget& b, double bytes) {
  const std::lock_guard<std::mutex> hold(b.booking);
  if (!(b.committed + bytes <= available(b))) return false;
  b.committed += bytes;
  b.highest = std::max(b.highest, b.committed);
  return true;
}

void releasememory(MemoryBudget& b, double bytes) {
  const std::lock_guard<std::mutex> hold(b.booking);
  b.committed -= bytes;
}

bool reservememory(double bytes) { return reservememory(runbudget(), bytes); }

void releasememory(double bytes) { releasememory(runbudget(), bytes); }

double memorybooked() {
  MemoryBudget& b = runbudget();
  const std::lock_guard<std::mutex> hold(b.booking);
  return b.committed;
}

double memorypeak() {
  MemoryBudget& b = runbudget();
  const std::lock_guard<std::mutex> hold(b.booking);
  return b.highest;
}

int processthreads() {
  static const int most = omp_get_max_threads();
  return most;
}

void fitthreads(double runbytes) {
  const int most = processthreads();
  double size, data;
  spaceinuse(size, data);
  // A thread's stack, its guard page and its share of the runtime, with room to spare.
  const double perthread = threadstack() + 4.0 * 1024 * 1024;
  int fit = most;
  for (auto [resource, used] : {std::pair{RLIMIT_AS, size}, std::pair{RLIMIT_DATA, data}}) {
    double limit = rlimitbytes(resource);
    if (limit < 0.0) continue;
    double room = limit - used - runbytes - 16.0 * 1024 * 1024;
    fit = room <= perthread ? 1 : int(std::min(double(fit), std::floor(room / perthread)));
  }
  // The run's threads are its own (threadteam.h), counted in its context; no OpenMP team is
  // started, so none can give up later or spin while it waits.
  thisrun().threads = startablethreads(std::max(fit, 1));
}

}  // namespace textio
