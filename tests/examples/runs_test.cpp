// The bundled examples run through the built programs: every one ends with status 0, and
// where phi is known in closed form the samples at a deep level are those of the wavelet
// vector psi(t) = sum_k Q_k phi(d t - k) (exactly on dyadic grids with dyadic masks).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "tests/examples/exampledata.h"
#include "tests/common/runprogram.h"

namespace {

// psi from the closed form of phi and the wavelet mask.
Values psi1(const Example1& ex, const Mask1& b, double t) {
  Values sum(ex.r, 0.0);
  for (int k = b.lo; k <= b.hi; ++k) {
    Values term = matvec(b.at(k, ex.r), ex.phi(ex.d * t - k));
    for (int i = 0; i < ex.r; ++i) sum[i] += term[i];
  }
  return sum;
}

Values psi2(const Example2& ex, const Mask2& q, double x, double y) {
  Values sum(ex.r, 0.0);
  for (auto& [k, c] : q.c) {
    Values term = matvec(c, ex.phi(2 * x - k.first, 2 * y - k.second));
    for (int i = 0; i < ex.r; ++i) sum[i] += term[i];
  }
  return sum;
}

int ipow(int b, int e) {
  int p = 1;
  while (e-- > 0) p *= b;
  return p;
}

// A linecasc run at level n. Its line i + 1 holds column 0 of the cascade matrix W at the
// absolute index j = i + offset, and psi(j / d^n) = sum_l W(j - l) phi(l): with phi at the
// integers given by component 0 only, the samples of psi follow from the file and atint.
struct Line {
  Example1 ex;
  Mask1 a, b;
  int n, offset;
  std::vector<std::vector<double>> rows;
  ProgramResult run;

  Line(const Example1& e, int level) : ex(e), n(level) {
    a = readmask1(examplefile("1d", ex.name, "scaling"), ex.r);
    b = readmask1(examplefile("1d", ex.name, "wavelet"), ex.r);
    TempDir dir;
    run = runprogram(LINECASC,
                     {std::to_string(ex.r), examplefile("1d", ex.name, "scaling"),
                      examplefile("1d", ex.name, "wavelet"), "psi.dat", std::to_string(n),
                      std::to_string(ex.d)},
                     dir.path);
    if (run.status == 0) rows = readtable(dir.file("psi.dat"));
    int g = ipow(ex.d, n - 1);
    offset = g * b.lo + a.lo * (g - 1) / (ex.d - 1);
  }
  size_t samples() const { return rows.size() < 2 ? 0 : rows.size() - 2; }
  double w(int j, int c) const {  // column 0 of W at absolute index j
    long i = static_cast<long>(j) - offset;
    return i < 0 || i >= static_cast<long>(samples()) ? 0.0 : rows[i + 1][1 + c];
  }
  double psi(int j, int c) const {  // psi at j / d^n
    double s = 0;
    for (auto& [l, v] : ex.atint) s += w(j - l, c) * v[0];
    return s;
  }
};

double ulp(double scale) { return scale * DBL_EPSILON; }

// The data files carry 16 decimals ("%24.16f"): a value as it reads back from them.
double printed(double v) { return std::strtod(format("%.16f", v).c_str(), nullptr); }

// Exact cases must read back as the printed closed form; the others may differ by a few
// ulps of the largest value plus the rounding to 16 decimals of each file value used.
bool close(double got, double want, int ulps, double scale) {
  return ulps == 0 ? got == printed(want) : std::abs(got - want) <= ulps * ulp(scale) + 1e-16;
}

class Runs1 : public ::testing::TestWithParam<Example1> {};
class Runs1ClosedForm : public Runs1 {};
class Runs1IntegerValues : public Runs1 {};

TEST_P(Runs1, RunsToStatusZeroWithOneLinePerSample) {
  const Example1& ex = GetParam();
  Line run(ex, 6);
  ASSERT_EQ(run.run.status, 0) << run.run.err;
  ASSERT_GE(run.rows.size(), 3u);
  for (auto& row : run.rows) EXPECT_EQ(row.size(), static_cast<size_t>(ex.r + 1));
  for (int c = 0; c < ex.r; ++c) {
    EXPECT_EQ(run.rows.front()[1 + c], 0.0);
    EXPECT_EQ(run.rows.back()[1 + c], 0.0);
  }
}

TEST_P(Runs1ClosedForm, DeepLevelMatchesTheClosedForm) {
  const Example1& ex = GetParam();
  Line run(ex, ex.d == 2 ? 11 : 7);
  ASSERT_EQ(run.run.status, 0) << run.run.err;
  double grid = std::pow(ex.d, run.n), scale = 0, worst = 0;
  int first = run.offset - 8, last = run.offset + static_cast<int>(run.samples()) + 8;
  for (int j = first; j <= last; ++j)
    for (int c = 0; c < ex.r; ++c) scale = std::max(scale, std::abs(psi1(ex, run.b, j / grid)[c]));
  int bad = 0;
  for (int j = first; j <= last; ++j)
    for (int c = 0; c < ex.r; ++c) {
      double got = run.psi(j, c), want = psi1(ex, run.b, j / grid)[c];
      worst = std::max(worst, std::abs(got - want));
      bad += !close(got, want, ex.ulps, scale);
    }
  EXPECT_EQ(bad, 0) << "largest error " << worst / ulp(scale) << " ulps";
  EXPECT_GT(scale, 0.1);
}

// At t = m / d only the integer values enter: psi(m / d) = sum_k B_k phi(m - k).
TEST_P(Runs1IntegerValues, SamplesAtMultiplesOfOneOverDFollowFromTheIntegerValues) {
  const Example1& ex = GetParam();
  Line run(ex, 8);
  ASSERT_EQ(run.run.status, 0) << run.run.err;
  int step = ipow(ex.d, run.n - 1);
  for (int m = run.offset / step - 1; m * step <= run.offset + static_cast<int>(run.samples()); ++m)
    for (int c = 0; c < ex.r; ++c) {
      double want = 0;
      for (int k = run.b.lo; k <= run.b.hi; ++k)
        if (ex.atint.count(m - k)) want += run.b.at(k, ex.r)[c][0] * ex.atint.at(m - k)[0];
      EXPECT_NEAR(run.psi(m * step, c), want, 1e-13) << "psi_" << c << "(" << m << "/" << ex.d << ")";
    }
}

std::string name1(const ::testing::TestParamInfo<Example1>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Examples, Runs1, ::testing::ValuesIn(examples1()), name1);
INSTANTIATE_TEST_SUITE_P(Examples, Runs1ClosedForm,
                         ::testing::ValuesIn(where(examples1(), [](auto& ex) { return bool(ex.phi); })), name1);
INSTANTIATE_TEST_SUITE_P(Examples, Runs1IntegerValues,
                         ::testing::ValuesIn(where(examples1(), [](auto& ex) { return !ex.atint.empty(); })),
                         name1);

// ---------------------------------------------------------------- two dimensions

struct Grid {
  std::vector<double> x, y;
  std::vector<std::vector<std::vector<double>>> mat;  // mat[c][row = y][column = x]
  ProgramResult run;
};

// gridcasc (or gridjet) on an example at level n, from its PhiatInt file.
Grid rungrid(const char* program, const Example2& ex, int n, bool startfile = true) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("data"));
  std::vector<std::string> args = {examplefile("2d", ex.name, "scaling"),
                                   examplefile("2d", ex.name, "wavelet"), std::to_string(ex.r),
                                   std::to_string(n)};
  if (startfile) args.insert(args.end(), {"1", examplefile("2d", ex.name, "phiatint")});
  Grid g;
  g.run = runprogram(program, args, dir.path);
  if (g.run.status != 0) return g;
  for (auto& row : readtable(dir.file("data/x.dat"))) g.x.push_back(row[0]);
  for (auto& row : readtable(dir.file("data/y.dat"))) g.y.push_back(row[0]);
  for (int c = 0; c < ex.r; ++c) g.mat.push_back(readtable(dir.file(format("data/mat%d.dat", c))));
  return g;
}

class Runs2 : public ::testing::TestWithParam<Example2> {};
class Runs2ClosedForm : public Runs2 {};

TEST_P(Runs2, BothProgramsRunToStatusZero) {
  const Example2& ex = GetParam();
  for (const char* program : {GRIDCASC, GRIDJET}) {
    Grid g = rungrid(program, ex, 5);
    ASSERT_EQ(g.run.status, 0) << program << "\n" << g.run.err;
    ASSERT_EQ(g.mat.size(), static_cast<size_t>(ex.r));
    for (auto& m : g.mat) {
      ASSERT_EQ(m.size(), g.y.size()) << program;
      for (auto& row : m) ASSERT_EQ(row.size(), g.x.size()) << program;
    }
  }
}

TEST_P(Runs2ClosedForm, DeepLevelMatchesTheClosedForm) {
  const Example2& ex = GetParam();
  Mask2 q = readmask2(examplefile("2d", ex.name, "wavelet"), ex.r, ex.r * ex.r);
  Grid g = rungrid(GRIDCASC, ex, 7);
  ASSERT_EQ(g.run.status, 0) << g.run.err;
  double scale = 0, worst = 0;
  for (size_t i = 0; i < g.y.size(); ++i)
    for (size_t j = 0; j < g.x.size(); ++j) {
      Values want = psi2(ex, q, g.x[j], g.y[i]);
      for (int c = 0; c < ex.r; ++c) scale = std::max(scale, std::abs(want[c]));
    }
  int bad = 0;
  for (size_t i = 0; i < g.y.size(); ++i)
    for (size_t j = 0; j < g.x.size(); ++j) {
      Values want = psi2(ex, q, g.x[j], g.y[i]);
      for (int c = 0; c < ex.r; ++c) {
        worst = std::max(worst, std::abs(g.mat[c][i][j] - want[c]));
        bad += !close(g.mat[c][i][j], want[c], ex.ulps, scale);
      }
    }
  EXPECT_EQ(bad, 0) << "largest error " << worst / ulp(scale) << " ulps";
  EXPECT_GT(scale, 0.1);
}

std::string name2(const ::testing::TestParamInfo<Example2>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Examples, Runs2, ::testing::ValuesIn(examples2()), name2);
INSTANTIATE_TEST_SUITE_P(Examples, Runs2ClosedForm,
                         ::testing::ValuesIn(where(examples2(), [](auto& ex) { return bool(ex.phi); })), name2);

const Example2& example2(const std::string& name) {
  for (auto& ex : examples2())
    if (ex.name == name) return ex;
  throw std::runtime_error("no example " + name);
}

const Example1& example1(const std::string& name) {
  for (auto& ex : examples1())
    if (ex.name == name) return ex;
  throw std::runtime_error("no example " + name);
}

// The Hermite-hat pair is 1 at the origin and 0 at the other integers, gridjet's own start:
// its framed files hold the closed form inside a border of zeros at the support ends.
TEST(Gridjet, FramedSamplesOfTheHermiteHatPair) {
  const Example2& ex = example2("hermhat");
  Mask2 q = readmask2(examplefile("2d", ex.name, "wavelet"), ex.r, ex.r * ex.r);
  Grid g = rungrid(GRIDJET, ex, 6, false);
  ASSERT_EQ(g.run.status, 0) << g.run.err;
  ASSERT_GE(g.x.size(), 3u);
  EXPECT_EQ(g.x.front(), g.x[1]);  // the support end, then the first sample at the same place
  EXPECT_EQ(g.x.back(), g.x[g.x.size() - 2]);
  for (int c = 0; c < ex.r; ++c) {
    auto& m = g.mat[c];
    ASSERT_EQ(m.size(), g.y.size());
    for (size_t i = 0; i < m.size(); ++i) {
      ASSERT_EQ(m[i].size(), g.x.size());
      for (size_t j = 0; j < m[i].size(); ++j) {
        bool border = i == 0 || j == 0 || i + 1 == m.size() || j + 1 == m[i].size();
        EXPECT_EQ(m[i][j], border ? 0.0 : printed(psi2(ex, q, g.x[j], g.y[i])[c])) << c << " " << i << " " << j;
      }
    }
  }
}

// Daubechies-4 has no closed form; its tensor wavelet psi(x) psi(y) from gridcasc must be the
// product of linecasc's one-dimensional samples at the same level.
TEST(Daubechies4, TensorSamplesAreProductsOfTheLineSamples) {
  const int n = 7;
  Grid g = rungrid(GRIDCASC, example2("daub4"), n);
  ASSERT_EQ(g.run.status, 0) << g.run.err;
  Line line(example1("daub4"), n);
  ASSERT_EQ(line.run.status, 0) << line.run.err;
  double grid = std::pow(2.0, n), worst = 0, scale = 0;
  for (size_t i = 0; i < g.y.size(); ++i)
    for (size_t j = 0; j < g.x.size(); ++j) {
      double want = line.psi(static_cast<int>(std::lround(g.x[j] * grid)), 0) *
                    line.psi(static_cast<int>(std::lround(g.y[i] * grid)), 0);
      scale = std::max(scale, std::abs(want));
      worst = std::max(worst, std::abs(g.mat[0][i][j] - want));
    }
  EXPECT_LE(worst, 16 * ulp(scale) + 1e-16) << "largest error " << worst / ulp(scale) << " ulps";
  EXPECT_GT(scale, 1.0);
}

}  // namespace
