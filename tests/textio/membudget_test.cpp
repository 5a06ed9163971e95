// The memory budget's sources, read from files laid out as the kernel writes them, and the
// booking of a block against it.
#include "membudget.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "storage.h"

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
