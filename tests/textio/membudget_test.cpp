// The memory budget's sources, read from files laid out as the kernel writes them, and the
// booking of a block against it.
#include "memory/membudget.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <string>

#include "tests/common/runprogram.h"

#include "memory/storage.h"
#include "threads/threads.h"

namespace {

std::string tempfile(const std::string& text) {
  char name[] = "/tmp/mwbudget.XXXXXX";
  int fd = ::mkstemp(name);
  std::FILE* f = ::fdopen(fd, "w");
  std::fputs(text.c_str(), f);
  std::fclose(f);
  return name;
}

TEST(MemoryBudget, ReadsMeminfoAndCgroupFiles) {
  std::string meminfo = tempfile("MemTotal:       24000000 kB\nMemFree:        100 kB\nMemAvailable:   2048 kB\nSwapFree:              0 kB\n");
  EXPECT_EQ(textio::meminfofield(meminfo.c_str(), "MemAvailable:"), 2048.0 * 1024);
  EXPECT_EQ(textio::meminfofield(meminfo.c_str(), "SwapFree:"), 0.0);
  EXPECT_EQ(textio::meminfofield(meminfo.c_str(), "Hugepagesize:"), -1.0);
  EXPECT_EQ(textio::meminfofield("/nonexistent/meminfo", "MemAvailable:"), -1.0);
  std::string limit = tempfile("1073741824\n"), unlimited = tempfile("max\n"), empty = tempfile("");
  EXPECT_EQ(textio::cgrouplimit(limit.c_str()), 1073741824.0);
  EXPECT_EQ(textio::cgrouplimit(unlimited.c_str()), -1.0);
  EXPECT_EQ(textio::cgrouplimit(empty.c_str()), -1.0);
  EXPECT_EQ(textio::cgrouplimit("/nonexistent/memory.max"), -1.0);
  for (const std::string& f : {meminfo, limit, unlimited, empty}) std::remove(f.c_str());
}

// A cgroup tree laid out under a temporary directory: a v2 hierarchy and a v1 memory
// hierarchy, each mounted with a root of its own, and the process's groups deep inside them.
TEST(MemoryBudget, TakesTheSmallestCgroupLimitOnTheProcesssPath) {
  TempDir dir;
  const std::string v2 = dir.file("unified"), v1 = dir.file("memory");
  auto put = [&](const std::string& file, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    writefile(file, text);
  };
  // v2: the group /pod/a/b seen through a mount whose root is /pod.
  put(v2 + "/memory.max", "max\n");  // the mount's own level: the group /pod
  put(v2 + "/a/memory.max", "max\n");
  put(v2 + "/a/memory.high", "5000000\n");
  put(v2 + "/a/b/memory.max", "9000000\n");
  put(v2 + "/a/b/memory.high", "max\n");
  put(v2 + "/elsewhere/memory.max", "10\n");  // a sibling's limit does not apply
  // v1: the group /x/y; its unlimited value is 2^63 - 1 rounded to a page.
  put(v1 + "/memory.limit_in_bytes", "9223372036854771712\n");
  put(v1 + "/x/memory.limit_in_bytes", "7000000\n");
  put(v1 + "/x/y/memory.limit_in_bytes", "9223372036854771712\n");
  const std::string mountinfo = dir.file("mountinfo");
  writefile(mountinfo, "22 1 0:20 / / rw - ext4 /dev/sda1 rw\n"
                       "39 32 0:39 /pod " + v2 + " rw,relatime - cgroup2 cgroup2 rw\n"
                       "36 32 0:33 / " + v1 + " rw,relatime - cgroup cgroup rw,memory\n"
                       "37 32 0:34 / " + dir.file("cpu") + " rw,relatime - cgroup cgroup rw,cpu\n");
  const std::string both = dir.file("both"), onlyv2 = dir.file("v2"), none = dir.file("none");
  writefile(both, "5:cpu:/\n4:memory:/x/y\n0::/pod/a/b\n");
  writefile(onlyv2, "0::/pod/a/b\n");
  writefile(none, "4:memory:/\n0::/pod\n");
  EXPECT_EQ(textio::cgroupmemorylimit(both.c_str(), mountinfo.c_str()), 5000000.0);
  EXPECT_EQ(textio::cgroupmemorylimit(onlyv2.c_str(), mountinfo.c_str()), 5000000.0);
  writefile(both, "4:memory:/x/y\n0::/pod/a\n");
  EXPECT_EQ(textio::cgroupmemorylimit(both.c_str(), mountinfo.c_str()), 5000000.0);
  writefile(both, "4:memory:/x/y\n");
  EXPECT_EQ(textio::cgroupmemorylimit(both.c_str(), mountinfo.c_str()), 7000000.0);
  EXPECT_EQ(textio::cgroupmemorylimit(none.c_str(), mountinfo.c_str()), -1.0);
  put(v2 + "/memory.max", "1000\n");
  EXPECT_EQ(textio::cgroupmemorylimit(none.c_str(), mountinfo.c_str()), 1000.0);
  EXPECT_EQ(textio::cgroupmemorylimit(onlyv2.c_str(), mountinfo.c_str()), 1000.0);
  EXPECT_EQ(textio::cgroupmemorylimit(dir.file("missing").c_str(), mountinfo.c_str()), -1.0);
}

TEST(MemoryBudget, ABlockIsBookedWhileItLives) {
  const double before = textio::memorybooked();
  {
    textio::Block b = textio::allocblock(1000 * sizeof(double));
    EXPECT_EQ(textio::memorybooked(), before + 1000 * sizeof(double));
    EXPECT_EQ(b[999], 0.0);
  }
  EXPECT_EQ(textio::memorybooked(), before);
}

}  // namespace

namespace {

// The stack the runtime gives its threads, as OMP_STACKSIZE reads, and threads that are had.
TEST(Threads, StackSettingAndThreadsThatCanBeHad) {
  const double fallback = textio::threadstack();
  struct Case {
    const char* setting;
    double bytes;
  };
  for (const Case& c : {Case{"2M", 2.0 * 1024 * 1024}, Case{" 16 k ", 16.0 * 1024}, Case{"100", 100.0 * 1024},
                        Case{"1g", 1024.0 * 1024 * 1024}, Case{"3B", 3.0}, Case{"lots", fallback}, Case{"2MB", fallback}}) {
    ::setenv("OMP_STACKSIZE", c.setting, 1);
    EXPECT_EQ(textio::threadstack(), c.bytes) << c.setting;
  }
  ::unsetenv("OMP_STACKSIZE");
  EXPECT_EQ(textio::startablethreads(1), 1);
  EXPECT_EQ(textio::startablethreads(4), 4);
  // A process that may hold no more address space than it has now can start no thread (of a
  // stack larger than any the allocator keeps from the threads above).
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("OMP_STACKSIZE", "64M", 1);
    struct rlimit lim{0, RLIM_INFINITY};
    std::ifstream statm("/proc/self/statm");
    double pages = 0;
    statm >> pages;
    lim.rlim_cur = rlim_t(pages * double(::sysconf(_SC_PAGESIZE)));
    ::setrlimit(RLIMIT_AS, &lim);
    ::_exit(textio::startablethreads(4));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

// OMP_NUM_THREADS as an OpenMP runtime reads it; any other form, or none, gives the processors
// the process may run on, counted here from its affinity mask.
TEST(Threads, GivenThreadsAsTheRuntimeReadsThem) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
  const int processors = CPU_COUNT(&set);
  const char* before = std::getenv("OMP_NUM_THREADS");
  const std::string kept = before ? before : "";
  struct Case {
    const char* setting;
    int threads;
  };
  for (const Case& c : {Case{"3", 3}, Case{" 7 ", 7}, Case{"2,5", 2}, Case{"4 , 1", 4}, Case{"+6", 6}, Case{"0", processors},
                        Case{"-2", processors}, Case{"2,", processors}, Case{"3x", processors}, Case{"", processors},
                        Case{"1,0", processors}, Case{"99999999999999999999", processors}}) {
    ::setenv("OMP_NUM_THREADS", c.setting, 1);
    EXPECT_EQ(textio::giventhreads(), c.threads) << '"' << c.setting << '"';
  }
  ::unsetenv("OMP_NUM_THREADS");
  EXPECT_EQ(textio::giventhreads(), processors);
  if (before) ::setenv("OMP_NUM_THREADS", kept.c_str(), 1);
}

}  // namespace
