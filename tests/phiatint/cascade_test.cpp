// The workflow: phiatint writes the values at the integers, gridcasc starts its cascade from
// them, and its data files hold the refinable function vector at the dyadic points exactly, up
// to the last printed place. The wavelet mask is the identity at (0, 0), so the vector written
// at level n is psi(t) = phi(2t): phi at the dyadic points of level n - 1. Its support box is
// the scaling mask's: gridcasc computes every level over the box (k + w) / 2 of the supports'
// ends, and only a wavelet box that holds the scaling box keeps all of phi inside it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <sys/stat.h>

#include "tests/phiatint/masks.h"
#include "tests/common/runprogram.h"

namespace {

constexpr int level = 6;

std::vector<double> column(const std::string& text) {
  std::vector<double> v;
  std::istringstream in(text);
  for (double x; in >> x;) v.push_back(x);
  return v;
}

std::vector<std::vector<double>> matrix(const std::string& text) {
  std::vector<std::vector<double>> m;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) m.push_back(column(line));
  return m;
}

// phi_c at (m1, m2) / D, D = 2^(level - 1), rounded once from exact integers.
using ClosedForm = std::function<double(int c, long long m1, long long m2, long long D)>;

// The cubic B-spline on [0, 4] times 6 D^3, at m / D: an integer.
long long cubic6(long long m, long long D) {
  if (m <= 0 || m >= 4 * D) return 0;
  if (m <= D) return m * m * m;
  if (m <= 2 * D) return -3 * m * m * m + 12 * D * m * m - 12 * D * D * m + 4 * D * D * D;
  if (m <= 3 * D) return 3 * m * m * m - 24 * D * m * m + 60 * D * D * m - 44 * D * D * D;
  return (4 * D - m) * (4 * D - m) * (4 * D - m);
}

// The cubic Hermite pair times D^3 at m / D, support [-1, 1].
long long hermite3(int c, long long m, long long D) {
  long long a = std::llabs(m);
  if (a >= D) return 0;
  return c == 0 ? (D - a) * (D - a) * (D + 2 * a) : m * (D - a) * (D - a);
}

struct CascadeCase {
  const char* name;
  Mask2 mask;
  ClosedForm phi;
  bool unitisexact;  // phi(j) is the unit value at the origin, so the default start is exact too
};

std::vector<CascadeCase> cases() {
  return {
      {"tensor cubic B-spline", tensor(cubic1(), cubic1()),
       [](int, long long m1, long long m2, long long D) {
         return double(cubic6(m1, D) * cubic6(m2, D)) / (36.0 * double(D * D * D) * double(D * D * D));
       },
       false},
      {"tensor cubic Hermite", tensor(hermite(), hermite()),
       [](int c, long long m1, long long m2, long long D) {
         return double(hermite3(c / 2, m1, D) * hermite3(c % 2, m2, D)) / (double(D * D * D) * double(D * D * D));
       },
       true},
  };
}

std::string identitymask(const Mask2& m) {
  const int r = m.r;
  std::string t = format("%d %d %d %d\n%d %d", m.xlo, m.xhi, m.ylo, m.yhi, -m.xlo, -m.ylo);
  for (int i = 0; i < r * r; ++i) t += i % (r + 1) == 0 ? " 1" : " 0";
  return t + "\n-1\n";
}

// The largest deviation of gridcasc's level-n data from the closed form, over all components.
double deviation(const TempDir& dir, const CascadeCase& k) {
  std::vector<double> xs = column(readfile(dir.file("data/x.dat")));
  std::vector<double> ys = column(readfile(dir.file("data/y.dat")));
  const long long D = 1LL << (level - 1);
  double worst = 0;
  for (int c = 0; c < k.mask.r; ++c) {
    std::vector<std::vector<double>> v = matrix(readfile(dir.file(format("data/mat%d.dat", c))));
    EXPECT_EQ(v.size(), ys.size());
    for (std::size_t iy = 0; iy < v.size(); ++iy) {
      EXPECT_EQ(v[iy].size(), xs.size());
      for (std::size_t ix = 0; ix < v[iy].size(); ++ix) {
        // t = index / 2^level, and psi(t) = phi(2t) = phi(index / D).
        long long m1 = std::llround(xs[ix] * 2 * double(D)), m2 = std::llround(ys[iy] * 2 * double(D));
        worst = std::max(worst, std::fabs(v[iy][ix] - k.phi(c, m1, m2, D)));
      }
    }
  }
  return worst;
}

void PrintTo(const CascadeCase& k, std::ostream* os) { *os << k.name; }

class Workflow : public testing::TestWithParam<CascadeCase> {};

TEST_P(Workflow, GridcascFromTheFileIsExactAtDyadicPoints) {
  const CascadeCase& k = GetParam();
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("data").c_str(), 0755), 0);
  writefile(dir.file("scal.txt"), masktext(k.mask));
  writefile(dir.file("wav.txt"), identitymask(k.mask));
  const std::string r = std::to_string(k.mask.r), n = std::to_string(level);

  ProgramResult phi = runprogram(PHIATINT, {"scal.txt", r, "phi.txt"}, dir.path);
  ASSERT_EQ(phi.status, 0) << phi.out << phi.err;
  ProgramResult exact = runprogram(GRIDCASC, {"scal.txt", "wav.txt", r, n, "1", "phi.txt"}, dir.path);
  ASSERT_EQ(exact.status, 0) << exact.out << exact.err;
  // The start values sum to a partition of unity for component 0.
  EXPECT_NE(exact.out.find("The sum of the refinable function vector at integer is\n1.00000000 "), std::string::npos);
  double fromfile = deviation(dir, k);
  // A few units of the printed last place, 1e-16.
  EXPECT_LE(fromfile, 4e-16);

  // Otherwise the unit start value at the origin gives only the cascade's approximation.
  ProgramResult unit = runprogram(GRIDCASC, {"scal.txt", "wav.txt", r, n}, dir.path);
  ASSERT_EQ(unit.status, 0) << unit.err;
  double fromunit = deviation(dir, k);
  if (k.unitisexact)
    EXPECT_LE(fromunit, 4e-16);
  else
    EXPECT_GT(fromunit, 1e-3);
  RecordProperty("deviation_from_file", format("%.3g", fromfile));
  RecordProperty("deviation_from_unit_start", format("%.3g", fromunit));
  std::printf("%s: largest deviation %.3g from the file, %.3g from the unit start\n", k.name, fromfile, fromunit);
}

INSTANTIATE_TEST_SUITE_P(Masks, Workflow, testing::ValuesIn(cases()), [](const auto& i) { return testname(i.param.name); });

}  // namespace
