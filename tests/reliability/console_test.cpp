// The console: standard output that cannot be written (a full device, a closed pipe) is an
// error with its own line and status -1, the data files whole; on a terminal a progress line is
// shown on standard error while the files are written and erased at the end, and nothing of it
// reaches a redirected standard error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "tests/common/runprogram.h"

namespace {

struct ConsoleRun {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  std::vector<std::string> files;  // data files, relative to the run's directory
};

std::vector<ConsoleRun> runs() {
  const std::string ex = EXAMPLES;
  return {
      {"gridcasc", GRIDCASC, {ex + "/2d/hermhat_scaling.txt", ex + "/2d/hermhat_wavelet.txt", "2", "5", "1"},
       {"data/x.dat", "data/y.dat", "data/mat0.dat", "data/mat1.dat", "data/deriv0.dat", "data/deriv1.dat"}},
      {"gridjet", GRIDJET, {ex + "/2d/hermhat_scaling.txt", ex + "/2d/hermhat_wavelet.txt", "2", "5", "1"},
       {"data/x.dat", "data/y.dat", "data/mat0.dat", "data/mat1.dat"}},
      {"linecasc", LINECASC, {"1", ex + "/1d/hat_scaling.txt", ex + "/1d/hat_wavelet.txt", "o.dat", "6"}, {"o.dat"}},
  };
}

std::map<std::string, std::string> datafiles(const ConsoleRun& run, const TempDir& dir) {
  std::map<std::string, std::string> out;
  for (const std::string& f : run.files)
    if (fileexists(dir.file(f))) out[f] = readfile(dir.file(f));
  return out;
}

// The reference: the same run with the console in a file.
std::map<std::string, std::string> roomyfiles(const ConsoleRun& run, std::string* out = nullptr) {
  TempDir dir;
  ::mkdir(dir.file("data").c_str(), 0755);
  ProgramResult res = runprogram(run.program, run.args, dir.path);
  EXPECT_EQ(res.status, 0) << res.err;
  if (out) *out = res.out;
  return datafiles(run, dir);
}

TEST(Console, FullDeviceOrClosedPipeIsAnErrorAndTheFilesStayWhole) {
  for (const ConsoleRun& run : runs()) {
    SCOPED_TRACE(run.name);
    const std::map<std::string, std::string> whole = roomyfiles(run);
    for (bool pipe : {false, true}) {
      TempDir dir;
      ::mkdir(dir.file("data").c_str(), 0755);
      int outfd = -1, fds[2] = {-1, -1};
      if (pipe) {
        ASSERT_EQ(::pipe(fds), 0);
        ::close(fds[0]);  // nobody reads: every write fails
        outfd = fds[1];
      } else {
        // A private node of the full device, so that no test touches the machine's own.
        std::string full = dir.file("full");
        if (::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) GTEST_SKIP() << "cannot make a device node";
        outfd = ::open(full.c_str(), O_WRONLY);
      }
      int errfd = ::open(dir.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int status = runattached(run.program, run.args, dir.path, outfd, errfd);
      ::close(outfd);
      ::close(errfd);
      EXPECT_EQ(status, 255);
      EXPECT_EQ(readfile(dir.file("err")),
                std::string("Could not write standard output: ") + (pipe ? "Broken pipe" : "No space left on device") + "\n");
      EXPECT_EQ(datafiles(run, dir), whole);
    }
  }
}

// A run of about a second or more with one thread, so that the line shows.
struct LongRun {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  const char* group;
  std::vector<std::string> files;
};

TEST(Console, ProgressLineOnATerminalOnly) {
  const std::string bench = BENCHMASKS;
  const LongRun longruns[] = {
      {"gridcasc", GRIDCASC, {bench + "/r2_4x4_scaling.txt", bench + "/r2_4x4_wavelet.txt", "2", "10", "2"},
       "mat and deriv files: ", {"data/x.dat", "data/mat0.dat", "data/deriv1.dat"}},
      {"linecasc", LINECASC, {"1", bench + "/d4_scaling_1d.txt", bench + "/d4_wavelet_1d.txt", "o.dat", "21"},
       "data file: ", {"o.dat"}},
  };
  setenv("OMP_NUM_THREADS", "1", 1);
  for (const LongRun& run : longruns) {
    SCOPED_TRACE(run.name);
    // Redirected: not a byte on standard error.
    TempDir plain;
    ::mkdir(plain.file("data").c_str(), 0755);
    ProgramResult quiet = runprogram(run.program, run.args, plain.path);
    ASSERT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");

    TempDir dir;
    ::mkdir(dir.file("data").c_str(), 0755);
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) GTEST_SKIP() << "no pseudo-terminal here";
    int outfd = ::open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t reader = ::fork();
    if (reader == 0) {
      // Drains the terminal into a file while the run goes on.
      ::close(slave);
      int keep = ::open(dir.file("tty").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      char buf[4096];
      ssize_t n;
      while ((n = ::read(master, buf, sizeof buf)) > 0)
        if (::write(keep, buf, std::size_t(n)) != n) break;
      ::_exit(0);
    }
    // The line from the start: a fast machine streams these files in under half a second.
    setenv("MW_PROGRESS_AFTER", "0", 1);
    int status = runattached(run.program, run.args, dir.path, outfd, slave);
    unsetenv("MW_PROGRESS_AFTER");
    ::close(outfd);
    ::close(slave);
    ::waitpid(reader, nullptr, 0);
    ::close(master);
    ASSERT_EQ(status, 0);
    std::string tty = readfile(dir.file("tty"));
    EXPECT_NE(tty.find(std::string("\r") + run.group), std::string::npos) << tty;
    EXPECT_NE(tty.find("% of "), std::string::npos) << tty;
    EXPECT_NE(tty.find(" left"), std::string::npos) << tty;
    ASSERT_FALSE(tty.empty());
    EXPECT_EQ(tty.back(), '\r') << "the line is erased at the end";
    EXPECT_EQ(readfile(dir.file("out")), quiet.out);
    for (const std::string& f : run.files) EXPECT_EQ(readfile(dir.file(f)), readfile(plain.file(f))) << f;
  }
  unsetenv("OMP_NUM_THREADS");
}

}  // namespace
