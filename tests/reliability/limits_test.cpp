// What the operating system refuses, per program: threads it cannot have (a data limit, a huge
// stack under an address-space limit, OMP_STACKSIZE), a file-size limit, a device that fails the
// last write, and an interrupt mid-run. No run dies of a signal it did not get, each ends with
// its documented status and message, and no data file is left that could pass for complete.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/common/runprogram.h"

namespace {

const std::string examples = EXAMPLES;
const std::vector<std::string> hermhat = {examples + "/2d/hermhat_scaling.txt", examples + "/2d/hermhat_wavelet.txt",
                                          "2"};
const std::vector<std::string> daub4 = {"1", examples + "/1d/daub4_scaling.txt", examples + "/1d/daub4_wavelet.txt"};

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A program's run and the data it leaves: data/ for the 2-D programs, out.dat for linecasc.
struct ProgramRun {
  const char* name;
  const char* program;
  std::vector<std::string> args;
};

const std::vector<ProgramRun> runs = {
    {"gridcasc", GRIDCASC, concat(hermhat, {"6", "1"})},
    {"gridjet", GRIDJET, concat(hermhat, {"6", "1"})},
    {"linecasc", LINECASC, concat(daub4, {"out.dat", "16"})},
};

// Every file the run left, by name, with its bytes.
std::vector<std::pair<std::string, std::string>> leftfiles(const TempDir& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& name : listdir(dir.file("data"))) files.push_back({name, readfile(dir.file("data/" + name))});
  if (fileexists(dir.file("out.dat"))) files.push_back({"out.dat", readfile(dir.file("out.dat"))});
  return files;
}

void preparedir(const TempDir& dir) { ::mkdir(dir.file("data").c_str(), 0755); }

// Each limit that today's threading runtime meets when it starts its threads.
struct ThreadLimit {
  const char* name;
  std::vector<Limit> limits;
  const char* stacksize;  // OMP_STACKSIZE, or null
};

const std::vector<ThreadLimit> threadlimits = {
    {"DataLimit", {{RLIMIT_DATA, 20000L * 1024}}, nullptr},
    {"LargeStackUnderAddressLimit", {{RLIMIT_STACK, 1000000L * 1024}, {RLIMIT_AS, 400000L * 1024}}, nullptr},
    {"OmpStacksizeUnderAddressLimit", {{RLIMIT_AS, 8L << 30}}, "4G"},
    // No process more for the user (root is exempt, and then the run has all its threads).
    {"ProcessLimit", {{RLIMIT_NPROC, 1}}, nullptr},
};

// Where the threads cannot all be had, the run takes the ones it can and gives the same bytes.
TEST(Limits, RunsThatCannotHaveTheirThreadsCompleteWithTheSameBytes) {
#ifdef MW_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than these limits allow";
#endif
  for (const ProgramRun& run : runs) {
    TempDir free;
    preparedir(free);
    ProgramResult want = runprogram(run.program, run.args, free.path);
    ASSERT_EQ(want.status, 0) << want.err;
    for (const ThreadLimit& t : threadlimits) {
      SCOPED_TRACE(std::string(run.name) + " " + t.name);
      TempDir dir;
      preparedir(dir);
      if (t.stacksize) ::setenv("OMP_STACKSIZE", t.stacksize, 1);
      ProgramResult got = runlimited(run.program, run.args, dir.path, t.limits);
      ::unsetenv("OMP_STACKSIZE");
      EXPECT_EQ(got.status, 0) << got.err;
      EXPECT_EQ(got.err, "");
      EXPECT_EQ(firstdifference(got.out, want.out), "");
      EXPECT_TRUE(leftfiles(dir) == leftfiles(free));
    }
  }
}

// A file-size limit is a write that fails with EFBIG: the file is named, status 255, and the
// only files left are x.dat and y.dat, complete.
TEST(Limits, FileSizeLimitIsAFailedWrite) {
  struct Case {
    const ProgramRun& run;
    std::string message;
    std::vector<std::string> left;
  };
  const std::vector<Case> cases = {
      {runs[0], "Could not write data/mat0.dat: File too large\n", {"x.dat", "y.dat"}},
      {runs[1], "Could not write data/mat0.dat: File too large\n", {"x.dat", "y.dat"}},
      {runs[2], "Could not write out.dat: File too large\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run.name);
    TempDir dir;
    preparedir(dir);
    ProgramResult res = runlimited(c.run.program, c.run.args, dir.path, {{RLIMIT_FSIZE, 100L * 1024}}, true);
    EXPECT_EQ(res.status, 255);
    EXPECT_EQ(res.err, c.message);
    EXPECT_EQ(listdir(dir.file("data")), c.left);
    EXPECT_FALSE(fileexists(dir.file("out.dat")));
  }
  // phiatint's PhiatInt file (169 bytes): none is left that gridcasc would read as valid.
  TempDir dir;
  ProgramResult res =
      runlimited(PHIATINT, {examples + "/2d/box4_scaling.txt", "1", "pa.txt"}, dir.path, {{RLIMIT_FSIZE, 100}}, true);
  EXPECT_EQ(res.status, 255);
  EXPECT_EQ(res.err, "phiatint: could not write pa.txt: File too large.\n");
  EXPECT_FALSE(fileexists(dir.file("pa.txt")));
}

// Memory that runs out once the files are open (the runtime's, the allocator's own) ends the run
// as a failed allocation, and it leaves no data file at all, x.dat and y.dat included.
TEST(Limits, MemoryThatRunsOutLeavesNoDataFile) {
#ifdef MW_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than these limits allow";
#endif
  const std::vector<std::string> box4 = {examples + "/2d/box4_scaling.txt", examples + "/2d/box4_wavelet.txt", "1",
                                         "10", "1"};
  TempDir free;
  preparedir(free);
  ASSERT_EQ(runprogram(GRIDCASC, box4, free.path).status, 0);
  for (long kib : {52000L, 57000L}) {
    SCOPED_TRACE(kib);
    TempDir dir;
    preparedir(dir);
    ProgramResult res = runlimited(GRIDCASC, box4, dir.path, {{RLIMIT_AS, kib * 1024}}, true);
    if (res.status == 0) {
      EXPECT_TRUE(leftfiles(dir) == leftfiles(free));
    } else {
      EXPECT_EQ(res.status, 1);
      EXPECT_EQ(res.err, "Could not allocate memery!\n");
      EXPECT_EQ(listdir(dir.file("data")), std::vector<std::string>{});
    }
  }
}

// A private node of the full device (major 1, minor 7): the machine's /dev/full is never touched.
bool makefull(const std::string& path) { return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0; }

// The last matrix file cannot be written (the files are under 1 MiB, so the failure comes at
// the final flush): every matrix file goes, x.dat and y.dat stay, and nothing is reported after.
TEST(Limits, AFailedLastWriteRemovesEveryMatrixFile) {
  struct Case {
    const char* program;
    const char* last;
  };
  for (const Case& c : {Case{GRIDCASC, "deriv1.dat"}, Case{GRIDJET, "mat1.dat"}}) {
    SCOPED_TRACE(c.program);
    TempDir dir;
    preparedir(dir);
    if (!makefull(dir.file("data/") + c.last)) GTEST_SKIP() << "cannot make a device node here";
    ProgramResult res = runprogram(c.program, concat(hermhat, {"6", "4"}), dir.path);
    EXPECT_EQ(res.status, 255);
    EXPECT_EQ(res.err, std::string("Could not write data/") + c.last + ": No space left on device\n");
    EXPECT_EQ(res.out.find("Output derivative data:"), std::string::npos);
    EXPECT_EQ(listdir(dir.file("data")), (std::vector<std::string>{c.last, "x.dat", "y.dat"}));
  }
}

// A program started in dir with its output discarded; its standard error goes to errpath.
pid_t startprogram(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                   const std::string& errpath) {
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  const int err = ::open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t pid = startchild(program, args, dir, null, null, err, [] {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
  });
  ::close(null);
  ::close(err);
  return pid;
}

// Waits until path holds at least one byte; false after ten seconds.
bool waitforbytes(const std::string& path) {
  for (int i = 0; i < 20000; ++i) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && st.st_size > 0) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return false;
}

const char* nameof(int sig) { return sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "SIGHUP"; }

// The 2-D programs held mid-stream: their last matrix file is a FIFO nobody reads, so the run
// blocks once the pipe is full, with the other matrix files partly written.
TEST(Interrupts, TwoDimensionalRunsLeaveNoMatrixFile) {
  struct Case {
    const char* program;
    const char* fifo;
    const char* removed;
  };
  const std::vector<Case> cases = {
      {GRIDCASC, "deriv1.dat", "data/mat0.dat, data/mat1.dat, data/deriv0.dat"},
      {GRIDJET, "mat1.dat", "data/mat0.dat"},
  };
  for (const Case& c : cases)
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(c.program) + " " + nameof(sig));
      TempDir dir;
      preparedir(dir);
      const std::string fifo = dir.file("data/") + c.fifo;
      ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
      // Opened for reading and never read: the program's open does not wait, its writes do.
      int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(reader, 0);
      pid_t pid = startprogram(c.program, concat(hermhat, {"7", "1"}), dir.path, dir.file("err"));
      const bool started = waitforbytes(dir.file("data/mat0.dat"));
      ::kill(pid, sig);
      int status = waitchild(pid);
      ::close(reader);
      ASSERT_TRUE(started);
      EXPECT_EQ(status, 1000 + sig);
      EXPECT_EQ(readfile(dir.file("err")), std::string(nameof(sig)) + ": interrupted; removed the incomplete " +
                                               c.removed + "\n");
      EXPECT_EQ(listdir(dir.file("data")), (std::vector<std::string>{c.fifo, "x.dat", "y.dat"}));
    }
}

// linecasc stopped while it streams its one file: the file goes.
TEST(Interrupts, LinecascLeavesNoDataFile) {
  TempDir dir;
  pid_t pid = startprogram(LINECASC, concat(daub4, {"out.dat", "22"}), dir.path, dir.file("err"));
  const bool started = waitforbytes(dir.file("out.dat"));
  ::kill(pid, SIGTERM);
  int status = waitchild(pid);
  ASSERT_TRUE(started);
  // On a machine fast enough to finish first, the run is complete and its file stays.
  if (status == 0) GTEST_SKIP() << "the run completed before the signal";
  EXPECT_EQ(status, 1000 + SIGTERM);
  EXPECT_EQ(readfile(dir.file("err")), "SIGTERM: interrupted; removed the incomplete out.dat\n");
  EXPECT_FALSE(fileexists(dir.file("out.dat")));
}

}  // namespace
