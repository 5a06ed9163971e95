// linecasc end to end: the built program on mask files in a scratch directory, its whole
// standard output, standard error, exit status and data file against what each run must give.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <sys/statvfs.h>

#include "textio/diskroom.h"
#include "linecasc/linecascrun.h"
#include "program/runcontext.h"
#include "tests/linecasc/linerun.h"
#include "memory/membudget.h"
#include "program/runerror.h"
#include "tests/common/runprogram.h"

namespace {


const MaskText hat{0, 2, {0.5, 1, 0.5}};
const MaskText difference{0, 1, {1, -1}};
const RunInput worked{1, 3, "", hat, difference, {2, 6, 10}, 8};

TEST(LinecascRun, WorkedScalarExample) {
  TempDir dir;
  ProgramResult res = runinput(dir, worked, "out.dat");
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(res.err, "");
  EXPECT_EQ(res.out,
            "The default dilation factor is 2!\n"
            "Reading the mask for the scaling function vector...\n"
            "Scaling Mask[0]=0.500000 \n"
            "Scaling Mask[1]=1.000000 \n"
            "Scaling Mask[2]=0.500000 \n"
            "dilation=2, multiplicity=1, Iteration of subdivision=3\n"
            "Scaling mask is supported on [0 2]\n"
            "\n"
            "Reading the mask for the wavelet function vector...\n"
            "Wavelet Mask[0]=1.000000 \n"
            "Wavelet Mask[1]=-1.000000 \n"
            "Wavelet mask is supported on [0 1]\n"
            "\n"
            "interation=1, size of data=[0  2]\n"
            "interation=2, size of data=[0  6]\n"
            "interation=3, size of data=[0  10]\n"
            "Starting calculate subdivision data.\n"
            "Calculating subdivision level=2...\n"
            "Finishing calculation and starting output data, wait...\n"
            "iteration=3 Size=[0 10] Grid=8\n"
            "Finishing outputing data!\n");
  const double w[] = {0.25, 0.5, 0.75, 1, 0.5, 0, -0.5, -1, -0.75, -0.5, -0.25};
  std::string expected = dataline(0, {0});
  for (int i = 0; i <= 10; ++i) expected += dataline(0.125 * i, {w[i]});
  expected += dataline(1.5, {0});
  std::string file = readfile(dir.file("out.dat"));
  EXPECT_EQ(file, expected);
  EXPECT_EQ(file.substr(0, 102),
            "      0.0000000000000000       0.0000000000000000 \n"
            "      0.0000000000000000       0.2500000000000000 \n");
}

TEST(LinecascRun, MissingOutputDirectoryAfterTheWholeTranscript) {
  TempDir dir;
  ProgramResult res = runinput(dir, worked, "nodir/out.dat");
  EXPECT_EQ(res.status, 255);
  EXPECT_EQ(res.out, transcript(worked, false));
  EXPECT_EQ(res.err, "Can not open files for writing!\n");
  EXPECT_FALSE(fileexists(dir.file("nodir")));
}

struct GoodCase {
  const char* name;
  RunInput input;
  double x0, x1;
  std::vector<std::vector<double>> rows;  // column 0 of w(i), one row per sample
  std::string firstline;                  // when set, the data file's first line byte for byte
};

void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

class LinecascCase : public testing::TestWithParam<GoodCase> {};

TEST_P(LinecascCase, WholeOutput) {
  const GoodCase& c = GetParam();
  TempDir dir;
  ProgramResult res = runinput(dir, c.input, "out.dat");
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(res.err, warning(c.input));
  EXPECT_EQ(res.out, transcript(c.input, true));
  std::string file = readfile(dir.file("out.dat"));
  EXPECT_EQ(file, datafile(c.input.grid, c.x0, c.x1, c.rows));
  if (!c.firstline.empty()) {
    EXPECT_EQ(file.substr(0, file.find('\n') + 1), c.firstline);
  }
}

// r = 2: level 2 at index i is a(m) * a(i - 2m), the previous level on the left; the wavelet
// coefficient, the swap of the two components, multiplies from the left, so w(i)[j][0] is
// c(i)[1 - j][0]. Level 2: a0 a0, a0 a1, a1 a0, a1 a1 with columns 0 (1,0), (2,1), (1,1), (1,2).
const MaskText pair{0, 1, {1, 1, 0, 1, 1, 0, 1, 1}};
const MaskText swap{0, 0, {0, 1, 1, 0}};

// r = 3: a(p) = hat(p) * P with P the cyclic shift e_k -> e_{k+1}, so level 2 is hat_2 * P^2,
// whose column 0 is e_2: component 2 carries the level-2 hat, the others stay zero.
const MaskText shifthat{0, 2, {0, 0, 0.5, 0.5, 0, 0, 0, 0.5, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0.5, 0.5, 0, 0, 0, 0.5, 0}};
const MaskText identity3{0, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}};

const std::vector<GoodCase> goodcases{
        GoodCase{"ProductOrderR2", {2, 3, "", pair, swap, {1, 3, 3}, 8}, 0, 0.5, {{0, 1}, {1, 2}, {1, 1}, {2, 1}}, ""},
        // n = 2: no level, the wavelet step reads the copy of a with G = 2.
        GoodCase{"IterationTwo", {1, 2, "", hat, difference, {2, 4}, 4}, 0, 1.5, {{0.5}, {1}, {0}, {-1}, {-0.5}}, ""},
        // La = 0: c(0) = 2^3; w is nonzero only at multiples of G = 8, and -1 * 0.0 adds to +0.0.
        GoodCase{"SingleScalingCoefficient",
                 {1, 4, "", {3, 3, {2}}, {0, 1, {-1, 1}}, {0, 0, 0, 8}, 16},
                 1.5, 2.0, {{-8}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {8}}, ""},
        // Lb = 0: w(i) = b(0) c(i) over level 2's range.
        GoodCase{"SingleWaveletCoefficient",
                 {1, 3, "", hat, {-1, -1, {2}}, {2, 6, 6}, 8},
                 -0.5, 0.5, {{0.5}, {1}, {1.5}, {2}, {1.5}, {1}, {0.5}}, ""},
        // d = -2: level 2 gathers only i + 2m <= 2: 0.75, 0.5, 0.25, then zeros.
        GoodCase{"NegativeDilation",
                 {1, 3, "-2", hat, difference, {2, 6, 10}, 8},
                 0, 1.5, {{0.75}, {0.5}, {0.25}, {0}, {-0.75}, {-0.5}, {-0.25}, {0}, {0}, {0}, {0}}, ""},
        // D = 3: level 2 is a(m) a(t) at i = 3m + t; x0 = (-2 + 2 * -1) / 6.
        GoodCase{"DilationThree",
                 {1, 3, "3", {-2, 0, {0.5, 1, 0.5}}, {-1, 0, {1, -1}}, {2, 8, 17}, 27},
                 -4.0 / 6.0, 0.0,
                 {{0.25}, {0.5}, {0.25}, {0.5}, {1}, {0.5}, {0.25}, {0.5}, {0.25},
                  {-0.25}, {-0.5}, {-0.25}, {-0.5}, {-1}, {-0.5}, {-0.25}, {-0.5}, {-0.25}},
                 "     -0.6666666666666666       0.0000000000000000 \n"},
        GoodCase{"MultiplicityThree",
                 {3, 3, "", shifthat, identity3, {2, 6, 6}, 8},
                 0, 1.0,
                 {{0, 0, 0.25}, {0, 0, 0.5}, {0, 0, 0.75}, {0, 0, 1}, {0, 0, 0.75}, {0, 0, 0.5}, {0, 0, 0.25}},
                 "      0.0000000000000000       0.0000000000000000       0.0000000000000000       0.0000000000000000 \n"}};

INSTANTIATE_TEST_SUITE_P(Runs, LinecascCase, testing::ValuesIn(goodcases),
                         [](const testing::TestParamInfo<GoodCase>& i) { return std::string(i.param.name); });

// The hat mask at depth: level q is h(i) = (2^q - |i + 1 - 2^q|) / 2^q on 0..2^(q+1) - 2, and
// with b = (1, -1) and G = 2^(n-1) the samples are h(i) - h(i - G). Abscissae i / 2^n and values
// k / 2^(n-1) are dyadic with 17 or 18 decimals, so the 16-digit text rounds exact ties.
class LinecascHat : public testing::TestWithParam<int> {};

TEST_P(LinecascHat, ClosedForm) {
  const int n = GetParam(), q = n - 1;
  const long long top = 1LL << q;  // 2^q = G
  auto h = [&](long long i) {
    if (i < 0 || i > 2 * top - 2) return 0.0;
    long long off = i + 1 - top;
    return double(top - (off < 0 ? -off : off)) / double(top);
  };
  RunInput s{1, n, "", hat, difference, {}, int(2 * top)};
  for (int k = 1; k < n; ++k) s.N.push_back(int((2LL << k) - 2));
  s.N.push_back(int(2 * top - 2 + top));

  std::string expected = dataline(0, {0});
  for (long long i = 0; i <= s.N.back(); ++i) expected += dataline(double(i) / double(2 * top), {h(i) - h(i - top)});
  expected += dataline(1.5, {0});

  TempDir dir;
  ProgramResult res = runinput(dir, s, "out.dat");
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(res.err, "");
  EXPECT_EQ(res.out, transcript(s, true));
  EXPECT_EQ(firstdifference(readfile(dir.file("out.dat")), expected), "");
}

INSTANTIATE_TEST_SUITE_P(Depth, LinecascHat, testing::Values(17, 18));

// Input no run can use: one line on standard error, a non-zero status, no data file.
struct BadCase {
  const char* name;
  std::vector<std::string> args;  // "S", "W" and "O" stand for the two mask files and the data file
  std::string scal, wav;
  std::string err;  // "{S}", "{W}" and "{O}" stand for the paths of the three files
  int status;
  long filelimit = -1;  // bytes a file of the run may grow to; -1 for no limit
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class LinecascBadInput : public testing::TestWithParam<BadCase> {};

std::string replaced(std::string text, const std::string& key, const std::string& value) {
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

TEST_P(LinecascBadInput, RefusedWithOneLine) {
  const BadCase& c = GetParam();
  TempDir dir;
  const std::string S = dir.file("scal.txt"), W = dir.file("wav.txt"), O = dir.file("out.dat");
  if (!c.scal.empty()) writefile(S, c.scal);
  if (!c.wav.empty()) writefile(W, c.wav);
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(a == "S" ? S : a == "W" ? W : a == "O" ? O : a);
  ProgramResult res = runprogram(LINECASC_PATH, args, dir.path, c.filelimit);
  EXPECT_EQ(res.status, c.status);
  EXPECT_EQ(res.err, replaced(replaced(replaced(c.err, "{S}", S), "{W}", W), "{O}", O));
  EXPECT_FALSE(fileexists(O));
}

std::string values(int count, double v) {
  std::string t;
  for (int i = 0; i < count; ++i) t += format("%g ", v);
  return t;
}

const std::string hattext = "0 2\n0.5 1 0.5\n";
const std::string difftext = "0 1\n1 -1\n";
const std::string usage = "Usage: linecasc multi scalmask wavmask datafile iteration <dialtion>\n";

const std::vector<BadCase> badcases{
        BadCase{"FourArguments", {"1", "S", "W", "O"}, hattext, difftext, usage, 255},
        // Seven arguments name a PhiatInt file; eight are too many.
        BadCase{"EightArguments", {"1", "S", "W", "O", "3", "2", "x", "y"}, hattext, difftext, usage, 255},
        BadCase{"NoMultiplicity", {"abc", "S", "W", "O", "3"}, hattext, difftext,
                "Bad multiplicity \"abc\": it must be an integer of at least 1.\n", 255},
        BadCase{"IterationOne", {"1", "S", "W", "O", "1"}, hattext, difftext,
                "Bad iteration \"1\": it must be an integer from 2 to 999.\n", 255},
        BadCase{"IterationThousand", {"1", "S", "W", "O", "1000"}, hattext, difftext,
                "Bad iteration \"1000\": it must be an integer from 2 to 999.\n", 255},
        BadCase{"DilationZero", {"1", "S", "W", "O", "3", "0"}, hattext, difftext,
                "Bad dilation \"0\": its magnitude must be at least 2.\n", 255},
        BadCase{"DilationMinusOne", {"1", "S", "W", "O", "3", "-1"}, hattext, difftext,
                "Bad dilation \"-1\": its magnitude must be at least 2.\n", 255},
        BadCase{"DilationTooLarge", {"1", "S", "W", "O", "2", "50000"}, hattext, difftext,
                "Bad dilation \"50000\": its square leaves the 32-bit range of the grid factor |d|^n; its "
                "magnitude can be at most 46340.\n", 255},
        // Single coefficients keep every level at index 0 while G = 2^32 would wrap to 0.
        BadCase{"GridFactorWraps", {"1", "S", "W", "O", "33"}, "0 0\n1\n", "0 0\n1\n",
                "Bad iteration \"33\": the grid factor 2^33 leaves the 32-bit range; with the dilation 2 the "
                "iteration can be at most 30.\n", 255},
        BadCase{"NoScalingFile", {"1", "S", "W", "O", "3"}, "", difftext, "Can not open files for reading the mask!\n", 255},
        BadCase{"NoWaveletFile", {"1", "S", "W", "O", "3"}, hattext, "",
                "Can not open file containing the wavelet mask for reading!\n", 255},
        BadCase{"EmptyFile", {"1", "S", "W", "O", "3"}, " \n", difftext,
                "Bad mask file \"{S}\": the file ends where its lower support bound is due.\n", 255},
        BadCase{"BoundNotANumber", {"1", "S", "W", "O", "3"}, hattext, "0 one\n1 -1\n",
                "Bad mask file \"{W}\": text that is not a number where its upper support bound is due.\n", 255},
        BadCase{"BoundOutOfRange", {"1", "S", "W", "O", "3"}, "0 99999999999\n", difftext,
                "Bad mask file \"{S}\": a number out of range where its upper support bound is due.\n", 255},
        BadCase{"ReversedBounds", {"1", "S", "W", "O", "3"}, "2 0\n0.5 1 0.5\n", difftext,
                "Bad mask file \"{S}\": its upper support bound 0 is below its lower bound 2.\n", 255},
        BadCase{"SupportBeyondIndices", {"1", "S", "W", "O", "3"}, "-2000000000 2000000000\n", difftext,
                "Bad mask file \"{S}\": the support [-2000000000 2000000000] holds more coefficients than 32-bit "
                "indices count.\n", 255},
        BadCase{"ScalingFileEndsEarly", {"1", "S", "W", "O", "3"}, "0 2\n0.5 1\n", difftext,
                "Bad mask file \"{S}\": the file ends where row 0, column 0 of coefficient 2 is due.\n", 255},
        BadCase{"ValueNotANumber", {"1", "S", "W", "O", "3"}, "0 2\n0.5 x 0.5\n", difftext,
                "Bad mask file \"{S}\": text that is not a number where row 0, column 0 of coefficient 1 is due.\n", 255},
        BadCase{"WaveletFileEndsEarly", {"2", "S", "W", "O", "3"}, "0 0\n1 0 0 1\n", "0 0\n1 0 0\n",
                "Bad mask file \"{W}\": the file ends where row 1, column 1 of coefficient 0 is due.\n", 255},
        // N[q] = 8 (2^q - 1) passes 2^31 at q = 29.
        BadCase{"LevelsBeyondIndices", {"1", "S", "W", "O", "30"}, "0 8\n" + values(9, 0.25), difftext,
                "Too large a run: level 29 would end at index 4294967288, beyond the 32-bit index range.\n", 255},
        // A file may hold 4000 bytes: the transcript (about 1 kB) fits, the 385 lines of 51 bytes
        // of the data file do not.
        BadCase{"WriteFails", {"1", "S", "W", "O", "8"}, hattext, difftext,
                "Could not write {O}: File too large\n", 255, 4000}};

INSTANTIATE_TEST_SUITE_P(Cases, LinecascBadInput, testing::ValuesIn(badcases),
                         [](const testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

// A run whose windows and blocks do not fit beside the masks: the memory message after the level
// table, status 1, before anything is allocated or written.
TEST(LinecascMemoryDeathTest, StorageBeyondTheBudget) {
  TempDir dir;
  writefile(dir.file("scal.txt"), hattext);
  writefile(dir.file("wav.txt"), difftext);
  const std::string out = dir.file("out.dat");
  std::vector<std::string> words{"linecasc", "1", dir.file("scal.txt"), dir.file("wav.txt"), out, "12"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  EXPECT_EXIT(
      {
        if (!std::freopen("/dev/null", "w", stdout)) std::abort();
        textio::RunContext c;
        c.memory.cap = 4096;  // the masks' few bytes fit; one block of samples does not
        try {
          linecasc::runlinecasc(int(words.size()), argv.data(), c);
        } catch (const textio::RunError& e) {
          std::fprintf(stderr, "%s\n", e.message.c_str());
          std::exit(e.kind == textio::Kind::memory ? e.status : 99);
        }
        std::exit(0);
      },
      testing::ExitedWithCode(1), testing::Eq("Could not allocate memery!\n"));
  EXPECT_FALSE(fileexists(out));
}

// A run whose data file cannot fit on the file system of the test's temporary directory: about
// 2^30 lines of r + 1 fields, with r chosen from the free space there. Refused before the file
// is opened, after the whole transcript of the cascade.
TEST(LinecascDisk, FileBeyondTheFreeSpaceIsRefused) {
  TempDir dir;
  struct statvfs vfs;
  ASSERT_EQ(::statvfs(dir.path.c_str(), &vfs), 0);
  const double free = double(vfs.f_bavail) * double(vfs.f_frsize);
  const double lines = double(1 << 30) + 2;  // N[30] = 2^30 - 1 for two-coefficient masks, d = 2
  const int r = int(free / (lines * 25)) + 1;
  if (r > 64) GTEST_SKIP() << "the temporary directory has " << textio::bytestext(free) << " free";
  const double bytes = lines * ((r + 1) * 25 + 1);
  RunInput s{r, 30, "", {0, 1, std::vector<double>(std::size_t(2 * r * r), 0.5)},
             {0, 1, std::vector<double>(std::size_t(2 * r * r), -0.25)}, {}, 1 << 30};
  for (int q = 1; q <= 29; ++q) s.N.push_back((1 << q) - 1);
  s.N.push_back((1 << 30) - 1);
  ProgramResult res = runinput(dir, s, dir.file("out.dat"));
  EXPECT_EQ(res.status, 255);
  EXPECT_EQ(res.out, transcript(s, false));
  const std::string head = "Not enough room on the disk: the data files need " +
                           textio::bytestext(bytes + double(vfs.f_frsize)) + ", and the file system that holds " +
                           dir.file("out.dat") + " has ";
  EXPECT_EQ(res.err.substr(0, head.size()), head);
  EXPECT_EQ(res.err.substr(res.err.size() - 7), " free.\n");
  EXPECT_EQ(res.err.find('\n'), res.err.size() - 1);
  EXPECT_FALSE(fileexists(dir.file("out.dat")));
}

}  // namespace
