// Whole outputs of small runs worked out by hand, and the closed form of the hat function.
#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

#include "tests/common/runprogram.h"

namespace {

// Holds one finished run. The constructor writes the input files, runs the program inside the
// temporary directory and keeps the result, so res and data() can be read as soon as the object
// exists.
struct TwoDRun {
  TempDir dir;
  ProgramResult res;
  // The strings in rest follow the two mask names on the command line: r, n, then optionally the
  // ratio and the start file's name. A non-empty start only writes start.txt, so rest must name
  // that file as well.
  TwoDRun(const char* program, const std::string& scal, const std::string& wav, std::vector<std::string> rest,
      const std::string& start = "", bool datadir = true) {
    writefile(dir.file("scal.txt"), scal);
    writefile(dir.file("wav.txt"), wav);
    if (!start.empty()) writefile(dir.file("start.txt"), start);
    // The directory has to exist before the run. Without it the programs end with status 255,
    // which the tests that pass datadir = false expect.
    if (datadir) mkdir(dir.file("data").c_str(), 0755);
    std::vector<std::string> args = {"scal.txt", "wav.txt"};
    args.insert(args.end(), rest.begin(), rest.end());
    res = runprogram(program, args, dir.path);
  }
  std::string data(const std::string& name) const { return readfile(dir.file("data/" + name)); }
};

std::string lines(const std::vector<double>& values) {
  std::string s;
  for (double v : values) s += format("%24.16f\n", v);
  return s;
}

// The first line is the box, x in 0..1 and y in 0..0. Each record gives a cell's offsets and then
// its 2 by 2 matrix row by row, and -1 ends the list. The two matrices add up to rows (1, -1.5)
// and (0, 1), the sum that the transcript prints.
const char* matrixscal =
    "0 1 0 0\n"
    "0 0  0.5 -1 0 0.5\n"
    "1 0  0.5 -0.5 0 0.5\n"
    "-1\n";
// One cell at the origin with 1 and -1.5 on the diagonal. With n = 1 it is the only mask that gets
// applied.
const char* matrixwav = "0 0 0 0\n0 0 1 0 0 -1.5\n-1\n";

TEST(Gridcasc, WholeTranscriptAndFilesOfAMatrixRun) {
  TwoDRun run(GRIDCASC, matrixscal, matrixwav, {"2", "1"});
  EXPECT_EQ(run.res.status, 0);
  EXPECT_EQ(run.res.err, "");
  EXPECT_EQ(run.res.out,
            "finish reading the scaling mask for refinable function vector.\n"
            "Scaling mask is supported on [0,1][0,0]\n"
            "Wavelet mask is supported on [0,0][0,0]\n"
            "finshing reading wavelet mask for the wavelet function vector.\n"
            "No downsampling of the computed data for output!\n"
            "Use the default values: phi(k)=delta_{k,0}[1,0,...,0]^T\n"
            "The Mask for the refinable function vector is:\n"
            "\nScaling Mask[0 0]:\n 0.500000 -1.000000 \n 0.000000  0.500000 \n"
            "\nScaling Mask[1 0]:\n 0.500000 -0.500000 \n 0.000000  0.500000 \n"
            "\n\nThe Mask for the wavelet function vector is:\n"
            "\nWavelet Mask[0 0]:\n 1.000000  0.000000 \n 0.000000 -1.500000 \n"
            "WARNING: A similar normalization for the wavelet mask too!\n"
            "\nThe sum of the NORMALIZED scaling mask for the refinable function vector is:\n"
            "\n 1.000000-1.500000\n 0.000000 1.000000"
            "\nWARNING: Set sumofmask (default value=1) to make sure that\n"
            "     the largest eigenvalue of the above matrix = 4!\n"
            "\nThe sum of the refinable function vector at integer is\n"
            "1.00000000 0.00000000 \n"
            "Finish computing data for the refinable function vector.\n"
            "Finish computing data for wavelet function vector.\n"
            "Output data: x.dat, y.dat, mat1.dat, mat2.dat,...\n"
            "Output derivative data: deriv1.dat, deriv2.dat,...\n");
  // The support ends add up to 0 and 1 and are halved to 0 and 0.5. Level 1 doubles them to the
  // indices 0..1, which are written as x / 2.
  EXPECT_EQ(run.data("x.dat"), "      0.0000000000000000\n      0.5000000000000000\n");
  EXPECT_EQ(run.data("y.dat"), "      0.0000000000000000\n");
  // Entry 1 of the wavelet matrix meets the start value 1 at x = 0. At x = 1 the start value is 0,
  // and so is the result.
  EXPECT_EQ(run.data("mat0.dat"), "      1.0000000000000000        0.0000000000000000  \n");
  // The second matrix row is (0, -1.5) and the start vector is (1, 0), so -1.5 is multiplied by 0.
  EXPECT_EQ(run.data("mat1.dat"), "      0.0000000000000000        0.0000000000000000  \n");
  // v(0,0) = 1 and zeros around it: D = (0 + 1 - 0 - 0) * 2 * 2 at x = 0.
  EXPECT_EQ(run.data("deriv0.dat"), "      4.0000000000000000        0.0000000000000000  \n");
  EXPECT_EQ(run.data("deriv1.dat"), "      0.0000000000000000        0.0000000000000000  \n");
}

TEST(Gridcasc, LevelBoxesOfTwoSupports) {
  // [0..3]^2 with [-1..2]^2: level 3 covers [-4..20]^2, written as x / 8 from -0.5 to 2.5.
  TwoDRun run(GRIDCASC, "0 3 0 3\n-1\n", "-1 2 -1 2\n-1\n", {"1", "3"});
  ASSERT_EQ(run.res.status, 0);
  std::vector<double> xs;
  for (int x = -4; x <= 20; ++x) xs.push_back(x / 8.0);
  EXPECT_EQ(run.data("x.dat"), lines(xs));
  EXPECT_EQ(run.data("y.dat"), lines(xs));
  // Neither mask has a record, so all values are 0 and the test is about the boxes alone: 25
  // columns and 25 rows.
  std::string row;
  for (int x = -4; x <= 20; ++x) row += "      0.0000000000000000  ";
  std::string mat;
  for (int y = -4; y <= 20; ++y) mat += row + "\n";
  EXPECT_EQ(firstdifference(run.data("mat0.dat"), mat), "");
}

TEST(Gridcasc, RatioSamplesMultiplesAlignedToTheOrigin) {
  // Level 1 covers x in -3..5; ratio 2 keeps -2, 0, 2, 4 (not the low end -3).
  TwoDRun two(GRIDCASC, "-1 2 0 0\n-1\n", "-2 3 0 0\n-1\n", {"1", "1", "2"});
  ASSERT_EQ(two.res.status, 0);
  EXPECT_EQ(two.data("x.dat"), lines({-1, 0, 1, 2}));
  EXPECT_EQ(two.data("y.dat"), lines({0}));
  // The message belongs to runs without a ratio argument, so it must be absent here.
  EXPECT_EQ(two.res.out.find("No downsampling"), std::string::npos);
  // A negative ratio keeps the same cells, because x % -2 is zero exactly when x % 2 is.
  TwoDRun minus(GRIDCASC, "-1 2 0 0\n-1\n", "-2 3 0 0\n-1\n", {"1", "1", "-2"});
  EXPECT_EQ(minus.data("x.dat"), two.data("x.dat"));
  // Without a ratio all nine indices -3..5 stay, each halved.
  TwoDRun one(GRIDCASC, "-1 2 0 0\n-1\n", "-2 3 0 0\n-1\n", {"1", "1"});
  EXPECT_EQ(one.data("x.dat"), lines({-1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2, 2.5}));
  // The literal text pins the width and the sixteen digits without going through lines().
  EXPECT_NE(one.data("x.dat").find("\n      0.5000000000000000\n"), std::string::npos);
}

TEST(Gridcasc, ComponentCharactersPastNine) {
  TwoDRun run(GRIDCASC, "0 0 0 0\n-1\n", "0 0 0 0\n-1\n", {"12", "1"});
  ASSERT_EQ(run.res.status, 0) << run.res.err;
  std::vector<std::string> want = {"x.dat", "y.dat"};
  // A file's character is '0' plus the component number, so components 10 and 11 get the next two
  // characters of the ASCII table, ':' and ';'.
  for (char c : std::string("0123456789:;")) {
    want.push_back(std::string("deriv") + c + ".dat");
    want.push_back(std::string("mat") + c + ".dat");
  }
  // The names were added in pairs of deriv and mat, while the vectors are compared element by
  // element, so the order has to match the listing's.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(listdir(run.dir.file("data")), want);
}

TEST(Gridcasc, MissingDataDirectory) {
  TwoDRun run(GRIDCASC, matrixscal, matrixwav, {"2", "1"}, "", false);
  EXPECT_EQ(run.res.status, 255);
  EXPECT_EQ(run.res.err, "Can no open file for writing!\n");
  const std::string last = "Output data: x.dat, y.dat, mat1.dat, mat2.dat,...\n";
  // Checked first because the subtraction below is unsigned: a shorter output would wrap round and
  // substr would throw.
  ASSERT_GE(run.res.out.size(), last.size());
  // The failure comes only after the whole computation, so standard output ends with the line
  // announcing the data files.
  EXPECT_EQ(run.res.out.substr(run.res.out.size() - last.size()), last);
  // The program must not create the directory itself.
  EXPECT_EQ(listdir(run.dir.path), (std::vector<std::string>{"scal.txt", "wav.txt"}));
}

// The tensor-product hat on [0..2]^2 started from its exact values at the integers (1 at the
// centre) refines exactly: level l holds hat(x / 2^l) hat(y / 2^l). With the one-coefficient
// wavelet mask psi(t) = phi(2t), on the box [0..2]^2 so that the level boxes cover phi's
// support, level n repeats level n - 1 over its box [0, 4]^2 (in units of level n - 1).
TEST(Gridcasc, HatFunctionExactAtDyadicPoints) {
  std::string hat = "0 2 0 2\n";
  // The products give 1 at the centre, 0.5 at the edge midpoints and 0.25 at the corners, which
  // add up to 4.
  const double a[3] = {0.5, 1, 0.5};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) hat += format("%d %d %.17g\n", i, j, a[i] * a[j]);
  hat += "-1\n";
  const int n = 7;
  // Arguments are positional, so the ratio 1 is given only to reach the start file. The start
  // record at offsets (1, 1) puts the value 1 in the centre.
  TwoDRun run(GRIDCASC, hat, "0 2 0 2\n0 0 1\n-1\n", {"1", std::to_string(n), "1", "start.txt"},
          "0 2 0 2\n1 1 1\n-1\n");
  ASSERT_EQ(run.res.status, 0) << run.res.err;
  auto phi = [](double t) { return std::fmax(0.0, 1 - std::fabs(t - 1)); };
  // For n = 7 q is 64, and the last level runs over 0..256 in both directions. Every value is a
  // multiple of 1/4096, which a double holds exactly, so comparing text is valid.
  const int q = 1 << (n - 1);
  std::string mat;
  for (int y = 0; y <= 4 * q; ++y) {
    for (int x = 0; x <= 4 * q; ++x) mat += format("%24.16f  ", phi(double(x) / q) * phi(double(y) / q));
    mat += "\n";
  }
  EXPECT_EQ(firstdifference(run.data("mat0.dat"), mat), "");
  EXPECT_NE(run.res.out.find("at integer is\n1.00000000 \n"), std::string::npos);
}

// Supports far from the origin whose sums are small: the level boxes stay at the origin.
TEST(Gridcasc, FarSupportsWithSmallSums) {
  // The ends cancel to 0, so each level box is the single cell 0. The masks' own cells lie
  // 300000000 away, no term reaches the source, and the output is 0 although the start value at
  // the origin is 1.
  TwoDRun run(GRIDCASC, "300000000 300000000 0 0\n0 0 0.5\n-1\n", "-300000000 -300000000 0 0\n0 0 0.5\n-1\n",
              {"1", "2"});
  ASSERT_EQ(run.res.status, 0) << run.res.err;
  EXPECT_EQ(run.data("x.dat"), lines({0}));
  EXPECT_EQ(run.data("mat0.dat"), "      0.0000000000000000  \n");
}

TEST(Gridjet, EqualsGridcascWithoutStartFileAndFramesItsFiles) {
  // Supports [0..1]^2 and [-1..0]^2, r = 2: eight line breaks in place of the scaling echo.
  std::string scal = "0 1 0 1\n";
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) scal += format("%d %d 0.25 %.17g 0.125 0.25\n", i, j, 0.1 * (i + 2 * j));
  scal += "-1\n";
  std::string wav = "-1 0 -1 0\n0 0 1 0 0 1\n1 1 -1 0.5 0 -1\n-1\n";
  TwoDRun cas(GRIDCASC, scal, wav, {"2", "4", "1"});
  TwoDRun jet(GRIDJET, scal, wav, {"2", "4", "1"});
  ASSERT_EQ(cas.res.status, 0);
  ASSERT_EQ(jet.res.status, 0);
  const std::string head = "The Mask for the refinable function vector is:\n";
  EXPECT_NE(jet.res.out.find(head + std::string(8, '\n') + "\n\nThe Mask for the wavelet"), std::string::npos);
  // Console: the same but for the mask section and the derivative line.
  auto cut = [&](const std::string& s) {
    std::size_t a = s.find(head), b = s.find("WARNING: A similar");
    std::string t = s.substr(0, a) + s.substr(b);
    std::size_t d = t.find("Output derivative data");
    return d == std::string::npos ? t : t.substr(0, d);
  };
  EXPECT_EQ(cut(jet.res.out), cut(cas.res.out));
  EXPECT_EQ(jet.res.out.find("Output derivative data"), std::string::npos);
  // Coordinates: gridcasc's lines between the support ends; with ratio 1 the ends repeat.
  std::string cx = cas.data("x.dat"), jx = jet.data("x.dat");
  // The ends are -0.5 and 0.5. Level 4 runs over -8..8 divided by 16, which starts and stops at
  // the same two numbers, hence the repeated lines checked below.
  EXPECT_EQ(jx, lines({-0.5}) + cx + lines({0.5}));
  EXPECT_EQ(jx.substr(0, 25), jx.substr(25, 25));
  EXPECT_EQ(jx.substr(jx.size() - 50, 25), jx.substr(jx.size() - 25));
  EXPECT_EQ(jet.data("y.dat"), lines({-0.5}) + cas.data("y.dat") + lines({0.5}));
  // Values: gridcasc's rows inside a border of zeros.
  for (const char* name : {"mat0.dat", "mat1.dat"}) {
    std::string c = cas.data(name), framed;
    // One line of x.dat is one column, 17 here, and the border needs one zero for each.
    std::size_t nx = std::count(cx.begin(), cx.end(), '\n');
    std::string border;
    for (std::size_t i = 0; i < nx; ++i) border += "0.0  ";
    // The top border starts with two spaces after 0.0 and the bottom one with a single space, so
    // the two lines differ by one byte.
    framed = "0.0  " + border + " 0.0\n";
    // The walk relies on each row ending in a line break.
    for (std::size_t at = 0; at < c.size();) {
      std::size_t end = c.find('\n', at);
      // A gridcasc row already ends in two spaces, so three stand before the closing 0.0.
      framed += "0.0 " + c.substr(at, end - at) + " 0.0\n";
      at = end + 1;
    }
    framed += "0.0 " + border + " 0.0\n";
    EXPECT_EQ(firstdifference(jet.data(name), framed), "") << name;
  }
  EXPECT_EQ(listdir(jet.dir.file("data")), (std::vector<std::string>{"mat0.dat", "mat1.dat", "x.dat", "y.dat"}));
}

TEST(Gridjet, OriginHoldsOneWhateverTheStartFileSays) {
  const char* scal = "0 1 0 0\n-1\n";
  const char* wav = "0 0 0 0\n-1\n";
  for (const char* start : {"0 1 0 0\n0 0 0.25\n1 0 0.5\n-1\n", "0 1 0 0\n1 0 0.5\n-1\n"}) {
    TwoDRun cas(GRIDCASC, scal, wav, {"1", "1", "1", "start.txt"}, start);
    TwoDRun jet(GRIDJET, scal, wav, {"1", "1", "1", "start.txt"}, start);
    EXPECT_NE(jet.res.out.find("at integer is\n1.50000000 \n"), std::string::npos) << jet.res.out;
    EXPECT_EQ(cas.res.out.find("at integer is\n1.50000000 \n"), std::string::npos);
  }
}

TEST(Gridjet, NoSampledColumnAndThreeComponents) {
  // Level 1 covers x = 1 only (within the grids' margin); ratio 7 samples no x but y = 0,
  // so the frame alone remains.
  TwoDRun run(GRIDJET, "1 1 0 0\n-1\n", "0 0 0 0\n-1\n", {"3", "1", "7"});
  ASSERT_EQ(run.res.status, 0) << run.res.err;
  // No index is sampled, so x.dat holds just the two support ends, both (1 + 0) / 2.
  EXPECT_EQ(run.data("x.dat"), lines({0.5, 0.5}));
  // With no columns the top border has three spaces, while the single row and the bottom border
  // have two.
  EXPECT_EQ(run.data("mat0.dat"), "0.0   0.0\n0.0  0.0\n0.0  0.0\n");
  EXPECT_EQ(listdir(run.dir.file("data")), (std::vector<std::string>{"mat0.dat", "mat1.dat", "mat2.dat", "x.dat", "y.dat"}));
  // gridjet must fail on a missing directory with the same status and message as gridcasc.
  TwoDRun nodata(GRIDJET, "0 0 0 0\n-1\n", "-1 1 0 0\n-1\n", {"3", "1"}, "", false);
  EXPECT_EQ(nodata.res.status, 255);
  EXPECT_EQ(nodata.res.err, "Can no open file for writing!\n");
}

}  // namespace
