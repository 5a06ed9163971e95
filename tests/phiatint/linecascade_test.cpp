// The 1-D workflow: phiatint --1d writes phi at the integers, linecasc reads the file and
// writes psi itself at the grid points j / d^n of its support. Every line is checked against
// psi(x) = sum_p B_p phi(d x - wLow - p) evaluated in long double from phi's closed form (the
// hat, the cubic B-spline, the ternary hat, the cubic Hermite pair) or, for Daubechies' phi,
// from the refinement equation itself down to its exact values at the integers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "tests/phiatint/masks.h"
#include "tests/common/runprogram.h"

namespace {

using Values = std::vector<long double>;  // the r components at one point
using Phi = std::function<Values(long double x)>;

struct Mask {
  int lo = 0;
  std::vector<std::vector<long double>> coef;  // r * r per index, row by row
};

// A 1-D mask file as linecasc reads it.
Mask readmask(const std::string& path, int r) {
  std::ifstream in(path);
  Mask m;
  int hi = 0;
  in >> m.lo >> hi;
  for (int k = m.lo; k <= hi; ++k) {
    std::vector<long double> c(std::size_t(r * r));
    for (long double& v : c) {
      double d = 0;
      in >> d;
      v = d;
    }
    m.coef.push_back(c);
  }
  return m;
}

// sum_k M_k f(d x - k).
Values refine(const Mask& m, int r, int d, long double x, const Phi& f) {
  Values out(std::size_t(r), 0.0L);
  for (std::size_t p = 0; p < m.coef.size(); ++p) {
    Values v = f(d * x - (m.lo + int(p)));
    for (int a = 0; a < r; ++a)
      for (int b = 0; b < r; ++b) out[std::size_t(a)] += m.coef[p][std::size_t(a * r + b)] * v[std::size_t(b)];
  }
  return out;
}

long double hat(long double x) { return std::max(0.0L, 1 - std::fabs(x - 1)); }

long double cubic(long double t) {
  if (t <= 0 || t >= 4) return 0;
  if (t < 1) return t * t * t / 6;
  if (t < 2) return (-3 * t * t * t + 12 * t * t - 12 * t + 4) / 6;
  if (t < 3) return (3 * t * t * t - 24 * t * t + 60 * t - 44) / 6;
  return (4 - t) * (4 - t) * (4 - t) / 6;
}

Values hermite(long double x) {
  const long double a = std::fabs(x);
  if (a >= 1) return {0, 0};
  return {(1 - a) * (1 - a) * (1 + 2 * a), x * (1 - a) * (1 - a)};
}

// Daubechies' phi at dyadic points by its refinement equation, from phi(1) and phi(2) of the
// mask as read: phi(1) = a0 phi(2) + a1 phi(1) and phi(1) + phi(2) = 1.
Phi daubechies(const Mask& a) {
  auto memo = std::make_shared<std::map<long double, long double>>();
  // The recursion reaches the function through a weak pointer; the returned function holds it.
  auto self = std::make_shared<Phi>();
  std::weak_ptr<Phi> weak = self;
  *self = [a, memo, weak](long double x) -> Values {
    if (x <= 0 || x >= 3) return {0};
    if (x == std::floor(x)) {
      const long double a0 = a.coef[0][0], a1 = a.coef[1][0];
      const long double phi2 = (1 - a1) / (1 - a1 + a0);
      return {x == 1 ? 1 - phi2 : phi2};
    }
    auto at = memo->find(x);
    if (at != memo->end()) return {at->second};
    const long double v = refine(a, 1, 2, x, *weak.lock())[0];
    (*memo)[x] = v;
    return {v};
  };
  return [self](long double x) { return (*self)(x); };
}

struct ExactCase {
  const char* name;
  const char* example;  // examples/1d/<example>_scaling.txt and _wavelet.txt
  int r, d;
  std::vector<int> levels;
  std::function<Phi(const Mask& scaling)> phi;
  // Units in the last place of the values' scale allowed. The dyadic masks are exact to the
  // printed decimals; Daubechies' coefficients have both signs and are no dyadic numbers, and
  // the rounding of the cascade's sums grows with the depth (6.6 units measured at n = 10).
  double ulps = 2;
};

void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }

std::vector<ExactCase> cases() {
  return {
      {"hat", "hat", 1, 2, {2, 5, 9}, [](const Mask&) -> Phi { return [](long double x) { return Values{hat(x)}; }; }},
      {"cubic B-spline", "bspline3", 1, 2, {2, 4, 8},
       [](const Mask&) -> Phi { return [](long double x) { return Values{cubic(x)}; }; }},
      {"ternary hat", "hat3", 1, 3, {2, 4, 6},
       [](const Mask&) -> Phi { return [](long double x) { return Values{hat(x)}; }; }},
      {"cubic Hermite pair", "hermite", 2, 2, {2, 5, 8}, [](const Mask&) -> Phi { return hermite; }},
      {"Daubechies 4", "daub4", 1, 2, {2, 6, 10}, daubechies, 8},
  };
}

std::vector<double> numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (double x; in >> x;) v.push_back(x);
  return v;
}

std::string example(const char* name, const char* kind) {
  return std::string(EXAMPLES) + "/1d/" + name + "_" + kind + ".txt";
}

class ExactLine : public testing::TestWithParam<ExactCase> {};

TEST_P(ExactLine, PsiAtTheGridPointsOfItsSupport) {
  const ExactCase& c = GetParam();
  TempDir dir;
  const std::string scal = example(c.example, "scaling"), wav = example(c.example, "wavelet");
  ProgramResult values = runprogram(PHIATINT, {"--1d", scal, std::to_string(c.r), std::to_string(c.d), "phi.txt"}, dir.path);
  ASSERT_EQ(values.status, 0) << values.err;
  const Mask a = readmask(scal, c.r), b = readmask(wav, c.r);
  const Phi phi = c.phi(a);
  const int ahi = a.lo + int(a.coef.size()) - 1, bhi = b.lo + int(b.coef.size()) - 1;
  for (int n : c.levels) {
    ProgramResult run = runprogram(LINECASC, {std::to_string(c.r), scal, wav, "psi.dat", std::to_string(n),
                                              std::to_string(c.d), "phi.txt"}, dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream in(readfile(dir.file("psi.dat")));
    std::vector<std::vector<double>> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(numbers(line));
    // The grid points of [x0, x1], x0 = (aLow / (d - 1) + bLow) / d and x1 likewise, as j / d^n.
    long long Gout = 1;
    for (int q = 0; q < n; ++q) Gout *= c.d;
    const long double lo = (long double)(a.lo + (c.d - 1) * b.lo) * Gout / (c.d * (c.d - 1));
    const long double hi = (long double)(ahi + (c.d - 1) * bhi) * Gout / (c.d * (c.d - 1));
    const long long first = (long long)std::ceil(lo), last = (long long)std::floor(hi);
    ASSERT_EQ(lines.size(), std::size_t(last - first + 3)) << n;
    EXPECT_NE(run.out.find(format("Size=[%lld %lld] Grid=%lld", first, last, Gout)), std::string::npos) << run.out;
    EXPECT_DOUBLE_EQ(lines.front()[0], double(lo / Gout));
    EXPECT_DOUBLE_EQ(lines.back()[0], double(hi / Gout));
    for (std::size_t k = 1; k <= std::size_t(c.r); ++k) {
      EXPECT_EQ(lines.front()[k], 0.0);
      EXPECT_EQ(lines.back()[k], 0.0);
    }
    double worst = 0, scale = 1;
    for (long long jj = first; jj <= last; ++jj) {
      const std::vector<double>& line = lines[std::size_t(jj - first) + 1];
      const long double x = (long double)jj / Gout;
      ASSERT_EQ(line.size(), std::size_t(c.r) + 1);
      EXPECT_LE(std::fabs(line[0] - double(x)), 1e-16) << jj;  // the abscissa of the point itself
      const Values psi = refine(b, c.r, c.d, x, phi);
      for (int k = 0; k < c.r; ++k) {
        worst = std::max(worst, double(std::fabs(line[std::size_t(k) + 1] - psi[std::size_t(k)])));
        scale = std::max(scale, double(std::fabs(psi[std::size_t(k)])));
      }
    }
    // A few units in the last place of the values' scale, beside the printed 16 decimals.
    const double ulp = 2.220446049250313e-16 * scale;
    EXPECT_LE(worst, c.ulps * ulp + 0.5e-16) << c.name << " n=" << n << ": " << worst / ulp << " units";
  }
}

INSTANTIATE_TEST_SUITE_P(Masks, ExactLine, testing::ValuesIn(cases()),
                         [](const auto& i) { return testname(i.param.name); });

// The bytes do not depend on the thread count, and a run without the file keeps its bytes.
TEST(ExactLineRuns, SameBytesForAnyThreadCount) {
  TempDir dir;
  const std::string scal = example("daub4", "scaling"), wav = example("daub4", "wavelet");
  ASSERT_EQ(runprogram(PHIATINT, {"--1d", scal, "1", "2", "phi.txt"}, dir.path).status, 0);
  std::string first;
  for (const char* threads : {"1", "2", "3"}) {
    setenv("OMP_NUM_THREADS", threads, 1);
    ProgramResult run = runprogram(LINECASC, {"1", scal, wav, "psi.dat", "13", "2", "phi.txt"}, dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = readfile(dir.file("psi.dat"));
    if (first.empty()) first = text;
    EXPECT_TRUE(text == first) << threads << " threads";
  }
  unsetenv("OMP_NUM_THREADS");
}

// What linecasc refuses in a PhiatInt file, each with one line on standard error, status 255.
TEST(ExactLineRuns, BadFilesRefused) {
  TempDir dir;
  writefile(dir.file("hat.txt"), "0 2 0.5 1 0.5\n");
  writefile(dir.file("wav.txt"), "0 1 1 -1\n");
  const std::string name = "Bad PhiatInt file \"phi.txt\": ";
  struct {
    const char* what;
    std::string file;
    std::vector<std::string> args;  // after the mask files
    std::string err;
  } table[] = {
      {"another multiplicity", "0 2\n1 1 0\n-1\n", {},
       name + "line 2 holds 2 values after its offset where the multiplicity 1 needs 1: the file is not one for "
              "this multiplicity.\n"},
      {"no range", "", {}, name + "the file ends where its range \"lo hi\" is due.\n"},
      {"a range of one number", "0\n", {}, name + "line 1 holds 1 numbers where the two of its range \"lo hi\" are due.\n"},
      {"a reversed range", "2 0\n-1\n", {}, name + "its range [2 0] has a high end below its low end.\n"},
      {"a range beyond the support", "0 3\n1 1\n-1\n", {},
       name + "its range [0 3] reaches outside [0 2], the integers of the support of phi for this scaling mask and "
              "dilation.\n"},
      {"an offset beyond the range", "0 2\n3 1\n-1\n", {}, name + "line 2 has the offset 3, outside its range [0 2].\n"},
      {"an offset that is no integer", "0 2\n1.0 1\n-1\n", {}, name + "line 2 holds \"1.0\" where an offset is due.\n"},
      {"a value that is no number", "0 2\n\n1 one\n-1\n", {}, name + "line 3 holds \"one\" where a value is due.\n"},
      {"an infinite value", "0 2\n1 inf\n-1\n", {},
       name + "line 2 holds the value inf; every value must be a finite number.\n"},
      {"a negative dilation", "0 2\n1 1\n-1\n", {"-2"},
       "Bad dilation \"-2\": the values of psi from a PhiatInt file need the cascade of the refinement equation, "
       "which linecasc runs only for a positive dilation.\n"},
      {"no file", "", {"missing"}, "Can not open the PhiatInt file for reading!\n"},
  };
  for (const auto& t : table) {
    writefile(dir.file("phi.txt"), t.file);
    std::vector<std::string> args{"1", "hat.txt", "wav.txt", "psi.dat", "4", "2", "phi.txt"};
    if (!t.args.empty() && t.args[0] == "missing") args[6] = "missing.txt";
    else if (!t.args.empty()) args[5] = t.args[0];
    ProgramResult run = runprogram(LINECASC, args, dir.path);
    EXPECT_EQ(run.status, 255) << t.what;
    EXPECT_EQ(run.err, t.err) << t.what;
    EXPECT_FALSE(fileexists(dir.file("psi.dat"))) << t.what;
  }
}

// phiatint --1d: the values go to the output file named after the dilation, the report to
// standard output; without an output name the run is the report alone, as it always was, and
// no file is written. No file and status 2 where there are no values to vouch for.
TEST(ExactLineRuns, PhiatintWritesTheValues) {
  TempDir dir;
  writefile(dir.file("cubic.txt"), "0 4 0.125 0.5 0.75 0.5 0.125\n");
  ProgramResult run = runprogram(PHIATINT, {"--1d", "cubic.txt", "1", "2", "phi.txt"}, dir.path);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readfile(dir.file("phi.txt")), "0 4\n1 0.16666666666666666\n2 0.66666666666666663\n3 0.16666666666666666\n-1\n");
  EXPECT_NE(run.out.find("Eigenvalue 1: 1 eigenvalues at 1, 1 independent eigenvectors: simple.\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("The values at the integer points are in phi.txt.\n"), std::string::npos) << run.out;
  run = runprogram(PHIATINT, {"--1d", "cubic.txt", "1"}, dir.path);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Sobolev exponent"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("\n-1\n"), std::string::npos) << run.out;
  // The hat's mask with the dilation 3 sums to 2: T at the integers has no eigenvalue 1.
  writefile(dir.file("hat.txt"), "0 2 0.5 1 0.5\n");
  run = runprogram(PHIATINT, {"--1d", "hat.txt", "1", "3", "hat3.txt"}, dir.path);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("phiatint: the operator at the integer points has no eigenvector for the eigenvalue 1.\n"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(fileexists(dir.file("hat3.txt")));
}

}  // namespace
