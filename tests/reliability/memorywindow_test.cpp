// Memory that runs short at any point of a run: each program under an address-space limit
// stepped finely from too little to enough ends with status 0 or with "Could not allocate
// memery!" and status 1, never with a signal, and every data file it leaves is whole (the
// same bytes as the run with memory to spare). The test finds the edge itself, so it holds on
// any machine.
#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

#include "tests/common/runprogram.h"

namespace {

struct Case {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  bool datadir;                     // the 2-D programs write under data/
  std::vector<std::string> outputs;  // files a run may leave, relative to its directory
};

std::vector<Case> cases() {
  const std::string ex = EXAMPLES;
  std::vector<std::string> twod = {"data/x.dat", "data/y.dat", "data/mat0.dat", "data/mat1.dat",
                                   "data/deriv0.dat", "data/deriv1.dat"};
  return {
      {"gridcasc", GRIDCASC, {ex + "/2d/hermhat_scaling.txt", ex + "/2d/hermhat_wavelet.txt", "2", "7", "1"}, true, twod},
      {"gridjet", GRIDJET, {ex + "/2d/hermhat_scaling.txt", ex + "/2d/hermhat_wavelet.txt", "2", "7", "1"}, true, twod},
      {"linecasc", LINECASC, {"1", ex + "/1d/hat_scaling.txt", ex + "/1d/hat_wavelet.txt", "o.dat", "16"}, false, {"o.dat"}},
      {"phiatint", PHIATINT, {ex + "/2d/hermhat_scaling.txt", "2", "phi.txt"}, false, {"phi.txt"}},
  };
}

ProgramResult runin(const Case& c, TempDir& dir, long memlimit) {
  if (c.datadir) ::mkdir(dir.file("data").c_str(), 0755);
  return runprogram(c.program, c.args, dir.path, -1, memlimit);
}

TEST(MemoryWindow, EveryLimitEndsWithStatusZeroOrTheAllocationMessage) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    TempDir roomy;
    ASSERT_EQ(runin(c, roomy, -1).status, 0);
    std::map<std::string, std::string> whole;
    for (const std::string& f : c.outputs)
      if (fileexists(roomy.file(f))) whole[f] = readfile(roomy.file(f));

    // The smallest limit (to 64 KiB) at which the run completes.
    long lo = 1L << 20, hi = 4L << 30;
    while (hi - lo > 65536) {
      long mid = lo + (hi - lo) / 2;
      TempDir dir;
      (runin(c, dir, mid).status == 0 ? hi : lo) = mid;
    }
    // From well below that edge to just above it, in fine steps.
    int completed = 0, refused = 0;
    for (long limit = hi - (5L << 20); limit <= hi + (1L << 20); limit += 128 * 1024) {
      if (limit <= 0) continue;
      TempDir dir;
      ProgramResult res = runin(c, dir, limit);
      SCOPED_TRACE("limit " + std::to_string(limit) + ": status " + std::to_string(res.status) + ", " + res.err);
      // Below a few megabytes the loader cannot map the libraries or the initial thread's TLS
      // (a window of a few KiB), or the threading runtime finds no memory for itself before
      // the program starts: no run has begun.
      bool loader = res.err.find("error while loading shared libraries") != std::string::npos ||
                    res.err.find("cannot allocate TLS data structures for initial thread") != std::string::npos;
      bool notstarted = res.out.empty() && ((res.status == 127 && loader) ||
                                            (res.status == 1 && res.err.find("libgomp: Out of memory") != std::string::npos));
      if (notstarted) continue;
      ASSERT_TRUE(res.status == 0 || res.status == 1);
      if (res.status == 1) {
        ASSERT_EQ(res.err, "Could not allocate memery!\n");
        ++refused;
      } else {
        ++completed;
      }
      for (const std::string& f : c.outputs)
        if (fileexists(dir.file(f))) {
          ASSERT_TRUE(whole.count(f)) << f;
          ASSERT_EQ(readfile(dir.file(f)), whole[f]) << f << " is not whole";
        }
    }
    EXPECT_GT(completed, 0);
    EXPECT_GT(refused, 0);
  }
}

}  // namespace
