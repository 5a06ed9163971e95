// The memory budget follows what a run holds: after each whole run in one process (as a fuzz
// harness drives them) every block has given its bytes back, so a small cap never fills up
// with the bytes of runs that are over.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "gridcasc/gridcascrun.h"
#include "gridjet/gridjetrun.h"
#include "linecasc/linecascrun.h"
#include "memory/membudget.h"
#include "memory/memoryplan.h"
#include "program/runcontext.h"
#include "program/runerror.h"
#include "tests/common/runprogram.h"

using linecasc::runlinecasc;

namespace {

// The program's run of the command line args in the context c, as its main runs it.
int callrun(int (*run)(int, char**, textio::RunContext&), std::vector<std::string> args, textio::RunContext& c) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return run(int(args.size()), argv.data(), c);
}

// What the run of context c holds booked now, and the most it held.
double bookedin(textio::RunContext& c) {
  const textio::RunScope scope(c);
  return textio::memorybooked();
}

double peakin(textio::RunContext& c) {
  const textio::RunScope scope(c);
  return textio::memorypeak();
}

// Standard output sent to /dev/null while it lives: the runs' transcripts, not the test's.
struct QuietStdout {
  int saved = -1, null = -1;
  QuietStdout() {
    std::fflush(stdout);
    saved = ::dup(1);
    null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    ::close(null);
  }
};

// A scratch directory with data/ in it as the working directory while it lives.
struct RunDirectory {
  TempDir dir;
  char old[4096];
  RunDirectory() {
    ::mkdir(dir.file("data").c_str(), 0755);
    if (::getcwd(old, sizeof old) == nullptr || ::chdir(dir.path.c_str()) != 0) std::abort();
  }
  ~RunDirectory() {
    if (::chdir(old) != 0) std::abort();
  }
};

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
  // One context for all the runs, as a harness keeps its cap: what one run leaves booked would
  // fill it.
  textio::RunContext c;
  c.memory.cap = 8.0 * 1024 * 1024;
  std::vector<double> after;
  for (int k = 0; k < 20; ++k) {
    callrun(gridcasc::rungridcasc, {"gridcasc", ex + "/2d/hermhat_scaling.txt", ex + "/2d/hermhat_wavelet.txt", "2", "5", "2"}, c);
    after.push_back(bookedin(c));
    callrun(gridjet::rungridjet, {"gridjet", ex + "/2d/hat_scaling.txt", ex + "/2d/hat_wavelet.txt", "1", "6", "1",
                         ex + "/2d/hat_phiatint.txt"}, c);
    after.push_back(bookedin(c));
    callrun(runlinecasc, {"linecasc", "2", ex + "/1d/hermite_scaling.txt", ex + "/1d/hermite_wavelet.txt", "o.dat", "9"}, c);
    after.push_back(bookedin(c));
  }
  EXPECT_GT(peakin(c), 0.0);
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  ::close(null);
  ASSERT_EQ(::chdir(old), 0);
  for (double booked : after) EXPECT_EQ(booked, 0.0);
}

}  // namespace

namespace {

// One run through a program's own sink, in process, so that its memory plan can be read back.
struct PlannedRun {
  const char* name;
  std::vector<std::string> args;  // the command line, the program's name first
};

// What a run booked at most, its plan, how it ended, and the data files it left (name, text).
struct Booked {
  textio::MemoryPlan plan;
  double peak = 0;
  bool finished = true;
  textio::Kind kind = textio::Kind::input;  // the error that ended it, when it did not finish
  std::vector<std::pair<std::string, std::string>> files;
};

// The run of c in a context of its own with the given cap.
Booked runplanned(const PlannedRun& c, double cap = 1e300) {
  std::vector<std::string> args = c.args;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Booked b;
  const QuietStdout quiet;
  textio::RunContext context;
  context.memory.cap = cap;
  try {
    if (args[0] == "linecasc") {
      linecasc::LineRun run;
      try {
        linecasc::run1d(run, linecasc::parseline(int(args.size()), argv.data()), {}, linecasc::datafilesink(), context);
      } catch (...) {
        b.plan = run.memory;
        throw;
      }
      b.plan = run.memory;
    } else {
      const bool jet = args[0] == "gridjet";
      grid2d::RunValues run;
      try {
        grid2d::run2d(run, grid2d::parse2d(int(args.size()), argv.data(), jet ? grid2d::Variant2D::gridjet : grid2d::Variant2D::gridcasc),
                      {}, jet ? gridjet::datafilesink() : gridcasc::datafilesink(), context);
      } catch (...) {
        b.plan = run.memory;
        throw;
      }
      b.plan = run.memory;
    }
  } catch (const textio::RunError& e) {
    b.finished = false;
    b.kind = e.kind;
  }
  b.peak = peakin(context);
  EXPECT_EQ(bookedin(context), 0.0);
  for (const std::string& f : listdir("data")) {
    b.files.emplace_back(f, readfile("data/" + f));
    ::unlink(("data/" + f).c_str());
  }
  return b;
}

std::string examplefile(const std::string& name) { return std::string(EXAMPLES) + "/" + name; }

// Level boxes that do not nest (the sums of the supports' ends lie above 0): the spanning
// layout of the level store.
const char* apartwavelet = "1 2 1 2\n0 0 0.25\n0 1 -0.25\n1 0 0.5\n1 1 0.125\n";

std::vector<PlannedRun> plannedruns() {
  const std::string hs = examplefile("2d/hermhat_scaling.txt"), hw = examplefile("2d/hermhat_wavelet.txt");
  return {
      {"gridcasc nested, ratio 1", {"gridcasc", hs, hw, "2", "7", "1"}},
      {"gridcasc nested, ratio 3, start values", {"gridcasc", hs, hw, "2", "6", "3", examplefile("2d/hermhat_phiatint.txt")}},
      {"gridjet nested, ratio -2", {"gridjet", examplefile("2d/box4_scaling.txt"), examplefile("2d/box4_wavelet.txt"), "1", "7", "-2"}},
      {"gridcasc spanning", {"gridcasc", examplefile("2d/hat_scaling.txt"), "apart.txt", "1", "4", "1"}},
      // One row of 131073 samples (the stream outweighs the coordinate files' buffers): one
      // block of one line per file, whose last number needs the room the slot keeps past its
      // line. gridjet: the values stay within their 24 characters.
      {"gridjet one thin block", {"gridjet", "thin_s.txt", "thin_w.txt", "1", "17", "1"}},
      {"linecasc samples", {"linecasc", "2", examplefile("1d/hermite_scaling.txt"), examplefile("1d/hermite_wavelet.txt"), "data/o.dat", "10"}},
      {"linecasc exact values", {"linecasc", "1", examplefile("1d/hat_scaling.txt"), examplefile("1d/hat_wavelet.txt"), "data/o.dat", "8", "2", "hat.int"}},
  };
}

}  // namespace

// The one plan of a run holds what it books: for runs of both level-store layouts, both 2-D
// layouts and both kinds of 1-D stream, with every thread and with one, the most the run ever
// has booked at once stays within what its plan vouched for. A cap of exactly the plan's peak
// with one stream thread lets the run finish with the same files; a cap 8 bytes lower refuses
// it as "Could not allocate memery!" at the plan, before any data file exists.
TEST(MemoryPlan, RefusalAndBudgetComeFromThePlan) {
  RunDirectory here;
  writefile("apart.txt", apartwavelet);
  writefile("thin_s.txt", "0 2 0 0\n0 0 0.5\n1 0 1.0\n2 0 0.5\n-1\n");
  writefile("thin_w.txt", "0 0 0 0\n0 0 1.0\n-1\n");
  writefile("hat.int", "0 2\n1 1\n-1\n");
  for (const PlannedRun& c : plannedruns()) {
    SCOPED_TRACE(c.name);
    const Booked all = runplanned(c);
    ASSERT_TRUE(all.finished);
    ASSERT_FALSE(all.files.empty());
    EXPECT_LE(all.peak, all.plan.booked + textio::peakbytes(all.plan, all.plan.threads));
    EXPECT_GT(all.plan.perthread, 0.0);

    const double one = all.plan.booked + textio::peakbytes(all.plan, 1);
    const Booked capped = runplanned(c, one);
    const Booked refused = runplanned(c, one - 8);
    EXPECT_TRUE(capped.finished);
    EXPECT_EQ(capped.plan.threads, 1);
    EXPECT_LE(capped.peak, one);
    EXPECT_TRUE(capped.files == all.files);
    EXPECT_FALSE(refused.finished);
    EXPECT_EQ(refused.kind, textio::Kind::memory);
    EXPECT_TRUE(refused.files.empty());
  }
}

namespace {

// linecasc on the Hermite pair into out, with its transcript in the file transcript: the run of
// the program's command line in context c.
int hermiterun(const std::string& out, const std::string& transcript, textio::RunContext& c) {
  const std::string ex = EXAMPLES;
  std::FILE* console = std::fopen(transcript.c_str(), "w");
  c.console = {console, console};
  int status = 0;
  try {
    status = callrun(runlinecasc, {"linecasc", "2", ex + "/1d/hermite_scaling.txt", ex + "/1d/hermite_wavelet.txt", out, "12"}, c);
  } catch (const textio::RunError& e) {
    status = e.kind == textio::Kind::memory ? -100 : -200;
  }
  std::fclose(console);
  return status;
}

}  // namespace

// Runs at once in one process, each in its own context, meet nowhere: a run whose cap refuses
// it leaves the other's budget, console and files alone, and the run that finishes writes the
// transcript and the data file of a run alone, while the other fails beside it.
TEST(RunContext, RunsAtOnceKeepTheirOwnBudgetConsoleAndFiles) {
  TempDir dir;
  textio::RunContext alone;
  ASSERT_EQ(hermiterun(dir.file("alone.dat"), dir.file("alone.txt"), alone), 0);
  const std::string data = readfile(dir.file("alone.dat")), transcript = readfile(dir.file("alone.txt"));
  for (int round = 0; round < 4; ++round) {
    textio::RunContext full, capped;
    capped.memory.cap = 4096;  // the masks fit, the stream does not
    int fullstatus = -1, cappedstatus = -1;
    std::thread other([&] { cappedstatus = hermiterun(dir.file("capped.dat"), dir.file("capped.txt"), capped); });
    fullstatus = hermiterun(dir.file("full.dat"), dir.file("full.txt"), full);
    other.join();
    EXPECT_EQ(fullstatus, 0);
    EXPECT_EQ(cappedstatus, -100);
    EXPECT_EQ(readfile(dir.file("full.dat")), data);
    EXPECT_EQ(readfile(dir.file("full.txt")), transcript);
    EXPECT_FALSE(fileexists(dir.file("capped.dat")));
    EXPECT_EQ(bookedin(full), 0.0);
    EXPECT_EQ(bookedin(capped), 0.0);
    EXPECT_GT(peakin(full), peakin(capped));
    EXPECT_TRUE(full.openfiles.empty() && capped.openfiles.empty());
  }
}
