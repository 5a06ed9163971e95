// A run the core refuses (a bad mask, a file that is not opened, memory that is not there),
// once through the program and once through the library call that the Python module and the
// fuzz harness make: the program's status and last line are the RunError's status and
// message, on the stream the error names, and the kind is the one the module maps to its
// Python exception. The Python side of the same table is python/tests/test_errors.py.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "gridcasc/gridcascrun.h"
#include "linecasc/linecascrun.h"
#include "phiatint/run.h"
#include "program/runcontext.h"
#include "program/runerror.h"
#include "tests/common/runprogram.h"

namespace {

const char* hat = "0 2 0 2\n0 0 0.25\n0 1 0.5\n0 2 0.25\n1 0 0.5\n1 1 1\n1 2 0.5\n2 0 0.25\n2 1 0.5\n2 2 0.25\n-1\n";
const char* haar = "0 1 0 1\n0 0 1\n0 1 -1\n1 0 -1\n1 1 1\n-1\n";
const char* hat1 = "0 2\n0.5\n1\n0.5\n";
const char* diff1 = "0 2\n-0.25\n0.5\n-0.25\n";
const char* letters = "0 2 0 2\n0 0 abc\n-1\n";
const char* letters1 = "0 2\n0.5 abc\n";


struct Case {
  const char* name;
  const char* program;
  int (*run)(int, char**, textio::RunContext&);
  std::vector<std::string> args;
  textio::Kind kind;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case cases[] = {
    {"gridcasc_badmask", GRIDCASC, gridcasc::rungridcasc, {"letters.txt", "w.txt", "1", "4"}, textio::Kind::input},
    {"gridcasc_nomask", GRIDCASC, gridcasc::rungridcasc, {"nope.txt", "w.txt", "1", "4"}, textio::Kind::notopened},
    {"gridcasc_nodatadir", GRIDCASC, gridcasc::rungridcasc, {"s.txt", "w.txt", "1", "3"}, textio::Kind::notopened},
    {"gridcasc_memory", GRIDCASC, gridcasc::rungridcasc, {"s.txt", "w.txt", "1", "28"}, textio::Kind::memory},
    {"linecasc_badmask", LINECASC, linecasc::runlinecasc, {"1", "letters1.txt", "w1.txt", "o.dat", "4"}, textio::Kind::input},
    {"linecasc_nomask", LINECASC, linecasc::runlinecasc, {"1", "s1.txt", "nope.txt", "o.dat", "4"}, textio::Kind::notopened},
    {"linecasc_memory", LINECASC, linecasc::runlinecasc, {"60000", "s1.txt", "w1.txt", "o.dat", "4"}, textio::Kind::memory},
    {"phiatint_nomask", PHIATINT, phiatint::runphiatint, {"nope.txt", "1"}, textio::Kind::notopened},
};

// Calls run in dir with the words, standard output set aside; the RunError it throws.
textio::RunError librarycall(const Case& c, const std::string& dir) {
  std::vector<std::string> words = {c.program};
  words.insert(words.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  const int saved = ::dup(1), null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  ::close(null);
  const int cwd = ::open(".", O_RDONLY | O_DIRECTORY);
  EXPECT_EQ(::chdir(dir.c_str()), 0);
  textio::RunError got(0, textio::Kind::usage, "no failure");
  try {
    textio::RunContext context;
    c.run(int(words.size()), argv.data(), context);
  } catch (const textio::RunError& e) {
    got = e;
  }
  std::fflush(stdout);
  EXPECT_EQ(::fchdir(cwd), 0);
  ::close(cwd);
  ::dup2(saved, 1);
  ::close(saved);
  return got;
}

class RefusedRun : public testing::TestWithParam<Case> {};

TEST_P(RefusedRun, SameStatusKindAndMessageThroughEveryFrontEnd) {
  const Case& c = GetParam();
  TempDir dir;
  for (auto [name, text] : {std::pair{"s.txt", hat}, {"w.txt", haar}, {"s1.txt", hat1}, {"w1.txt", diff1},
                            {"letters.txt", letters}, {"letters1.txt", letters1}})
    writefile(dir.file(name), text);
  ProgramResult prog = runprogram(c.program, c.args, dir.path);
  textio::RunError e = librarycall(c, dir.path);
  EXPECT_EQ(e.kind, c.kind) << textio::kindname(e.kind);
  EXPECT_EQ(prog.status, e.status & 0xff);
  const std::string& stream = e.stream == textio::Stream::out ? prog.out : prog.err;
  const std::string line = e.message + "\n";
  ASSERT_GE(stream.size(), line.size()) << stream;
  EXPECT_EQ(stream.substr(stream.size() - line.size()), line);
  if (e.stream == textio::Stream::out) {
    EXPECT_EQ(prog.err, "");
  }
  // Nothing the refused run began is left behind.
  EXPECT_FALSE(fileexists(dir.file("o.dat")));
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedRun, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
