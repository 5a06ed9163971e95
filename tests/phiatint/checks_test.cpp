// The warnings for masks that make the cascade unreliable, the error when there are no values,
// the command line, and mask files read exactly as gridcasc reads them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "phiatint/run.h"
#include "tests/phiatint/masks.h"
#include "memory/membudget.h"
#include "program/runcontext.h"
#include "program/runerror.h"
#include "tests/common/runprogram.h"

namespace {

const std::string notnormalised = "WARNING: The sum of the scaling mask does not have the eigenvalue 4";
const std::string notdominant = "WARNING: 4 is not the only eigenvalue of largest modulus";
const std::string notsimple = "WARNING: The eigenvalue 1 of the operator at the integer points is not simple";
const std::string beyondone = "WARNING: The operator at the integer points has the eigenvalue";
const std::string noeigenvector = "phiatint: the operator at the integer points has no eigenvector for the eigenvalue 1.\n";
const std::string nopartition = "phiatint: every eigenvector for the eigenvalue 1 has y . sum_j phi(j) = 0";

struct CheckCase {
  const char* name;
  std::string mask;
  int r;
  std::vector<std::string> warnings;  // all of them, in the report's order
  int status;
  std::string err;                    // the start of standard error
  std::string file;                   // the PhiatInt file written (status 0 only)
};

std::vector<CheckCase> cases() {
  Mask2 box = scalar2(0, 0, {{1, 1}, {1, 1}});
  Mask2 wide;  // component 0 the box function, component 1 the same mask twice over
  wide.xlo = wide.ylo = 0;
  wide.xhi = wide.yhi = 1;
  wide.r = 2;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) wide.coef[{i, j}] = {1, 0, 0, 2};
  return {
      // phi(t) = phi(2t): T = [1] has its eigenvector, but the sum is 1.
      {"sum 1, one coefficient", "0 0 0 0\n0 0 1\n-1\n", 1, {notnormalised}, 0, "", "0 0 0 0\n0 0 1\n-1\n"},
      {"half the tensor hat", masktext(scaled(tensor(hat1(), hat1()), 0.5)), 1, {notnormalised}, 2, noeigenvector, ""},
      {"twice the tensor hat", masktext(scaled(tensor(hat1(), hat1()), 2)), 1, {notnormalised, notsimple, beyondone},
       2, nopartition, ""},
      // T = I: every vector is an eigenvector; the least one with sum 1 gives each corner 1/4.
      {"box on the unit square", masktext(box), 1, {notsimple}, 0, "",
       "0 1 0 1\n0 0 0.25\n0 1 0.25\n1 0 0.25\n1 1 0.25\n-1\n"},
      {"sum diag(4, 8)", masktext(wide), 2, {notdominant, notsimple, beyondone}, 0, "",
       "0 1 0 1\n0 0 0.25 0\n0 1 0.25 0\n1 0 0.25 0\n1 1 0.25 0\n-1\n"},
  };
}

std::vector<std::string> warninglines(const std::string& report) {
  std::vector<std::string> w;
  std::size_t at = 0;
  while ((at = report.find("WARNING: ", at)) != std::string::npos) {
    std::size_t end = report.find('\n', at);
    w.push_back(report.substr(at, end - at));
    at = end;
  }
  return w;
}

void PrintTo(const CheckCase& k, std::ostream* os) { *os << k.name; }

class Checks : public testing::TestWithParam<CheckCase> {};

TEST_P(Checks, WarningsAndStatus) {
  const CheckCase& k = GetParam();
  TempDir dir;
  writefile(dir.file("mask.txt"), k.mask);
  ProgramResult run = runprogram(PHIATINT, {"mask.txt", std::to_string(k.r), "phi.txt"}, dir.path);
  EXPECT_EQ(run.status, k.status) << run.out << run.err;
  std::vector<std::string> got = warninglines(run.out);
  ASSERT_EQ(got.size(), k.warnings.size()) << run.out;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].rfind(k.warnings[i], 0), 0u) << got[i];
  EXPECT_EQ(run.err.rfind(k.err, 0), 0u) << run.err;
  if (k.status == 0)
    EXPECT_EQ(readfile(dir.file("phi.txt")), k.file);
  else
    EXPECT_FALSE(fileexists(dir.file("phi.txt")));
}

INSTANTIATE_TEST_SUITE_P(Masks, Checks, testing::ValuesIn(cases()), [](const auto& i) { return testname(i.param.name); });

// Without an output argument the file goes to standard output, the report to standard error.
TEST(Output, StandardOutputCarriesOnlyTheFile) {
  TempDir dir;
  writefile(dir.file("mask.txt"), masktext(tensor(cubic1(), cubic1())));
  ProgramResult tofile = runprogram(PHIATINT, {"mask.txt", "1", "phi.txt"}, dir.path);
  ProgramResult tostdout = runprogram(PHIATINT, {"mask.txt", "1"}, dir.path);
  ASSERT_EQ(tofile.status, 0);
  ASSERT_EQ(tostdout.status, 0);
  EXPECT_EQ(tostdout.out, readfile(dir.file("phi.txt")));
  EXPECT_NE(tostdout.err.find("Sum rules of order 4:"), std::string::npos) << tostdout.err;
  EXPECT_EQ(tofile.err, "");
}

// A file that cannot be opened or written is named, with the reason; nothing is left of it.
TEST(Output, WriteFailuresNamedAndNothingLeft) {
  TempDir dir;
  writefile(dir.file("mask.txt"), masktext(tensor(cubic1(), cubic1())));
  ProgramResult nodir = runprogram(PHIATINT, {"mask.txt", "1", "nodir/phi.txt"}, dir.path);
  EXPECT_EQ(nodir.status, 255);
  EXPECT_NE(nodir.err.find("phiatint: cannot open nodir/phi.txt for writing: No such file or directory.\n"),
            std::string::npos) << nodir.err;
  // A private node of the full device, so that no test touches the machine's own: the write
  // fails, and the device stays.
  const std::string full = dir.file("full");
  if (::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) GTEST_SKIP() << "cannot make a device node";
  ProgramResult nospace = runprogram(PHIATINT, {"mask.txt", "1", full}, dir.path);
  EXPECT_EQ(nospace.status, 255);
  EXPECT_NE(nospace.err.find("phiatint: could not write " + full + ": No space left on device.\n"), std::string::npos)
      << nospace.err;
  struct stat st;
  ASSERT_EQ(::stat(full.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(CommandLine, UsageAndMultiplicity) {
  TempDir dir;
  writefile(dir.file("mask.txt"), masktext(tensor(hat1(), hat1())));
  const std::string usage = "Usage: phiatint [--matrix a b c d] scalingmask multiplicity [output]\n";
  struct {
    std::vector<std::string> args;
    std::string err;
  } table[] = {
      {{}, usage},
      {{"mask.txt"}, usage},
      {{"mask.txt", "1", "phi.txt", "more"}, usage},
      {{"mask.txt", "0", "phi.txt"}, "Bad multiplicity \"0\": it must be an integer from 1 to 79.\n"},
      {{"mask.txt", "2x", "phi.txt"}, "Bad multiplicity \"2x\": it must be an integer from 1 to 79.\n"},
      {{"mask.txt", "80", "phi.txt"}, "Bad multiplicity \"80\": it must be an integer from 1 to 79.\n"},
  };
  for (const auto& t : table) {
    ProgramResult run = runprogram(PHIATINT, t.args, dir.path);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind(t.err, 0), 0u) << run.err;
    EXPECT_FALSE(fileexists(dir.file("phi.txt")));
  }
}

// Whatever gridcasc says about a bad scaling mask file, phiatint says too, with the same status.
TEST(MaskFiles, FailLikeGridcasc) {
  const char* files[] = {
      "2 0 0 2\n-1\n",                // reversed box
      "0 2 0\n",                      // cut short in the box
      "0 2 0 2\n3 0 1\n-1\n",         // record outside the box
      "0 2 0 2\n0 0 one\n-1\n",       // text for a value
      "0 2 0 2\n0 0\n",               // record cut short
  };
  for (const char* text : files) {
    TempDir dir;
    writefile(dir.file("scal.txt"), text);
    writefile(dir.file("wav.txt"), "0 0 0 0\n0 0 1\n-1\n");
    ProgramResult grid = runprogram(GRIDCASC, {"scal.txt", "wav.txt", "1", "3"}, dir.path);
    ProgramResult phi = runprogram(PHIATINT, {"scal.txt", "1", "phi.txt"}, dir.path);
    EXPECT_NE(grid.status, 0);
    EXPECT_EQ(phi.status, grid.status) << text;
    EXPECT_EQ(phi.out, grid.out);
    EXPECT_EQ(phi.err, grid.err);
    EXPECT_FALSE(fileexists(dir.file("phi.txt")));
  }
}

// gridcasc says "Can not open files, exit!" on standard output; phiatint's standard output may
// be the data stream, so it names the file on standard error.
TEST(MaskFiles, MissingFileNamedOnStandardError) {
  TempDir dir;
  ProgramResult run = runprogram(PHIATINT, {"missing.txt", "1"}, dir.path);
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "phiatint: cannot open missing.txt for reading: No such file or directory.\n");
}

// An infinity or a nan is refused before any eigenproblem, naming the file and the entry.
TEST(MaskFiles, NonFiniteValuesRefused) {
  struct {
    const char* text;
    std::string err;
  } table[] = {
      {"0 2 0 2\n0 0 inf\n1 1 1\n-1\n",
       "Bad input file \"mask.txt\": entry (0, 0) of the coefficient at (0, 0) is inf; every value of a mask must "
       "be a finite number.\n"},
      {"0 2 0 2\n0 0 1\n1 1 nan\n-1\n",
       "Bad input file \"mask.txt\": entry (0, 0) of the coefficient at (1, 1) is nan; every value of a mask must "
       "be a finite number.\n"},
      {"-1 1 -1 1\n2 1 0 0 0 -inf\n-1\n",
       "Bad input file \"mask.txt\": entry (1, 1) of the coefficient at (1, 0) is -inf; every value of a mask must "
       "be a finite number.\n"},
  };
  for (const auto& t : table) {
    TempDir dir;
    writefile(dir.file("mask.txt"), t.text);
    const int r = std::string(t.text).find("-inf") == std::string::npos ? 1 : 2;
    for (bool tofile : {true, false}) {
      std::vector<std::string> args{"mask.txt", std::to_string(r)};
      if (tofile) args.push_back("phi.txt");
      ProgramResult run = runprogram(PHIATINT, args, dir.path);
      EXPECT_EQ(run.status, 255) << t.text;
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, t.err);
      EXPECT_FALSE(fileexists(dir.file("phi.txt")));
    }
  }
}

// T = s N with N nilpotent: no eigenvalue 1 at any scale. Small scales show an invertible T - I;
// large ones make T - I numerically singular, and phiatint must not take that for an
// eigenvector.
TEST(Checks, NoEigenvalueOneAtAnyScale) {
  for (const char* s : {"3", "1e3", "1e4", "3e4", "1e5", "1e6", "1e8", "1e16", "1e300"}) {
    TempDir dir;
    writefile(dir.file("mask.txt"), format("0 2 0 2\n0 0 %s\n1 1 %s\n0 1 -%s\n-1\n", s, s, s));
    ProgramResult run = runprogram(PHIATINT, {"mask.txt", "1", "phi.txt"}, dir.path);
    EXPECT_EQ(run.status, 2) << s << "\n" << run.out << run.err;
    EXPECT_EQ(run.err.rfind("phiatint: ", 0), 0u) << run.err;
    EXPECT_EQ(run.out.find("satisfy T phi = phi"), std::string::npos) << run.out;
    EXPECT_FALSE(fileexists(dir.file("phi.txt")));
  }
}

// phi(x) = phi(3x - (1, 1)) is the point mass at the fixed point (1/2, 1/2): under M = 3I the
// box around the support of phi holds no integer point, so there are no values (status 2, the
// report first, no file).
TEST(Matrix, SupportBetweenTheIntegers) {
  TempDir dir;
  writefile(dir.file("point.txt"), "1 1 1 1\n0 0 1\n-1\n");
  ProgramResult run = runprogram(PHIATINT, {"--matrix", "3", "0", "0", "3", "point.txt", "1", "phi.txt"}, dir.path);
  EXPECT_EQ(run.status, 2) << run.out << run.err;
  EXPECT_NE(run.out.find("0 integer points, 0 unknowns."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nThe support of phi holds no integer point.\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "phiatint: the support of phi holds no integer point, so there are no values at the integers.\n");
  EXPECT_FALSE(fileexists(dir.file("phi.txt")));
}

// The dense matrices are booked before they are formed: the tensor cubic B-spline's (81
// transition unknowns, 25 at the integer points: 345 KB booked) are refused under a cap of
// 100 KB, which the mask itself fits many times over, and analysed under 1 MB; either way
// nothing stays booked.
TEST(Memory, DenseMatricesRefusedBeforeTheyAreFormed) {
  TempDir dir;
  const std::string path = dir.file("cubic.txt");
  writefile(path, masktext(tensor(cubic1(), cubic1())));
  phiatint::Options o;
  o.mask = path;
  textio::RunContext small;
  small.memory.cap = 100e3;
  try {
    phiatint::run(o, std::nullopt, small);
    ADD_FAILURE() << "not refused";
  } catch (const textio::RunError& e) {
    EXPECT_EQ(e.kind, textio::Kind::memory);
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.message, "Could not allocate memery!");
  }
  EXPECT_EQ(small.memory.committed, 0.0);
  textio::RunContext enough;
  enough.memory.cap = 1e6;
  const phiatint::Run a = phiatint::run(o, std::nullopt, enough);
  EXPECT_NE(a.analysis.sobolev.state, phiatint::SobolevState::failed);
  EXPECT_EQ(enough.memory.committed, 0.0);
}

}  // namespace
