// The memory budget follows what a run holds: after each whole run in one process (as a fuzz
// harness drives them) every block has given its bytes back, so a small cap never fills up
// with the bytes of runs that are over.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "gridcascrun.h"
#include "gridjetrun.h"
#include "linecascrun.h"
#include "membudget.h"
#include "runprogram.h"

using linecasc::runlinecasc;

namespace {

int callrun(int (*run)(int, char**), std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return run(int(args.size()), argv.data());
}

TEST(MemoryBudget, BackAtZeroAfterEveryRun) {
  const std::string ex = EXAMPLES;
  TempDir dir;
  ::mkdir(dir.file("data").c_str(), 0755);
  char old[4096];
  ASSERT_NE(::getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(::chdir(dir.path.c_str()), 0);
  // The runs' transcripts go nowhere; the test's own output is restored after.
  std::fflush(stdout);
  int saved = ::dup(1);
  int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  textio::capmemory(8.0 * 1024 * 1024);
  std::vector<double> after;
  for (int k = 0; k < 20; ++k) {
    callrun(gridcasc::rungridcasc, {"gridcasc", ex + "/2d/hermhat_scaling.txt", ex + "/2d/hermhat_wavelet.txt", "2", "5", "2"});
    after.push_back(textio::memorybooked());
    callrun(gridjet::rungridjet, {"gridjet", ex + "/2d/hat_scaling.txt", ex + "/2d/hat_wavelet.txt", "1", "6", "1",
                         ex + "/2d/hat_phiatint.txt"});
    after.push_back(textio::memorybooked());
    callrun(runlinecasc, {"linecasc", "2", ex + "/1d/hermite_scaling.txt", ex + "/1d/hermite_wavelet.txt", "o.dat", "9"});
    after.push_back(textio::memorybooked());
  }
  textio::capmemory(1e300);
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  ::close(null);
  ASSERT_EQ(::chdir(old), 0);
  for (double booked : after) EXPECT_EQ(booked, 0.0);
}

}  // namespace
