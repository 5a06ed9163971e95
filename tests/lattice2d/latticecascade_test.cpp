// The cascade under a dilation matrix M at the lattice points M^-n Z^2: its samples satisfy the
// refinement equation phi(x) = sum_k P_k phi(M x - k) among themselves (M x - k is a sample of
// the same level), for the quincunx, its rotating twin and a matrix of determinant 3; under 2I
// the tensor hat is hat(x) hat(y) exactly; psi is the wavelet step of the same samples.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "lattice2d/latticecascade.h"
#include "phiatint/mask/maskfile.h"
#include "phiatint/run.h"
#include "program/runcontext.h"
#include "tests/common/runprogram.h"

using namespace phiatint;

namespace {

struct LatticeRun {
  Analysis a;
  LatticeMask Q;
  lattice2d::LatticeSamples s;
};

LatticeRun cascade(const std::string& scaling, const std::string& wavelet, int r, const DilationMatrix& M, int n) {
  TempDir dir;
  writefile(dir.file("s.txt"), scaling);
  writefile(dir.file("w.txt"), wavelet);
  Options o;
  o.mask = dir.file("s.txt");
  o.r = r;
  o.matrix = M;
  textio::RunContext context;
  LatticeRun run;
  run.a = phiatint::run(o, std::nullopt, context).analysis;
  EXPECT_TRUE(run.a.ints.values.found) << run.a.ints.values.failure;
  const textio::RunScope scope(context);
  run.Q = readscalingmask(dir.file("w.txt").c_str(), r);
  run.Q.m = M;
  run.s = lattice2d::latticecascade(run.a.P, run.Q, run.a.ints.pts, run.a.ints.values.v, n);
  return run;
}

using Samples = std::map<lattice2d::Point, std::vector<double>>;

Samples samples(const lattice2d::LatticeSamples& s, const std::vector<double>& v) {
  Samples out;
  for (std::size_t i = 0; i < s.points.size(); ++i)
    out[s.points[i]] = std::vector<double>(v.begin() + long(i) * s.r, v.begin() + long(i + 1) * s.r);
  return out;
}

// The largest |lhs(j) - sum_k A_k phi(M j - M^n k)| over the samples j, relative to the largest
// sample of phi; phi is zero at the points the samples do not reach (outside the supports' box).
double refinementresidual(const LatticeRun& run, const LatticeMask& A, const std::vector<double>& lhs) {
  const auto& s = run.s;
  const Samples phi = samples(s, s.phi), left = samples(s, lhs);
  std::array<long long, 4> Mn{1, 0, 0, 1};
  for (int i = 0; i < s.n; ++i)
    Mn = {Mn[0] * s.m[0] + Mn[1] * s.m[2], Mn[0] * s.m[1] + Mn[1] * s.m[3], Mn[2] * s.m[0] + Mn[3] * s.m[2],
          Mn[2] * s.m[1] + Mn[3] * s.m[3]};
  double top = 0, worst = 0;
  for (double v : s.phi) top = std::max(top, std::fabs(v));
  for (const auto& [j, value] : left) {
    const auto Mj = A.apply(j[0], j[1]);
    std::vector<double> sum(std::size_t(s.r), 0.0);
    for (int k1 = A.box.xlo; k1 <= A.box.xhi; ++k1)
      for (int k2 = A.box.ylo; k2 <= A.box.yhi; ++k2) {
        const auto it = phi.find({Mj[0] - (Mn[0] * k1 + Mn[1] * k2), Mj[1] - (Mn[2] * k1 + Mn[3] * k2)});
        if (it == phi.end()) continue;
        const double* Ak = A.at(k1, k2);
        for (int c = 0; c < s.r; ++c)
          for (int d = 0; d < s.r; ++d) sum[std::size_t(c)] += Ak[c * s.r + d] * it->second[std::size_t(d)];
      }
    for (int c = 0; c < s.r; ++c) worst = std::max(worst, std::fabs(sum[std::size_t(c)] - value[std::size_t(c)]));
  }
  return worst / top;
}

struct MatrixCase {
  const char* name;
  std::string scaling, wavelet;
  DilationMatrix M;
  int n;
};

// The Zwart-Powell element under the quincunx (1/2 at the unit square's corners), a Haar-like
// wavelet on the same points; under [[2, 1], [-1, 1]] the autocorrelation of the tile's
// indicator along the digits (0, 0), (1, 0), (2, 0).
const std::string zp = "0 1 0 1\n0 0 0.5\n0 1 0.5\n1 0 0.5\n1 1 0.5\n-1\n";
const std::string zpwavelet = "0 1 0 1\n0 0 0.5\n0 1 -0.5\n1 0 -0.5\n1 1 0.5\n-1\n";
const std::string tile3 = "0 4 0 0\n0 0 0.33333333333333331\n1 0 0.66666666666666663\n2 0 1\n3 0 0.66666666666666663\n"
                          "4 0 0.33333333333333331\n-1\n";
const std::string tile3wavelet = "0 2 0 0\n0 0 1\n1 0 -1\n2 0 0\n-1\n";

std::vector<MatrixCase> matrixcases() {
  return {
      {"quincunx", zp, zpwavelet, {1, 1, 1, -1}, 12},
      {"rotating quincunx", zp, zpwavelet, {1, -1, 1, 1}, 11},
      {"determinant 3", tile3, tile3wavelet, {2, 1, -1, 1}, 6},
  };
}

void PrintTo(const MatrixCase& k, std::ostream* os) { *os << k.name; }

class Refinement : public testing::TestWithParam<MatrixCase> {};

TEST_P(Refinement, HoldsAtTheSamples) {
  const MatrixCase& k = GetParam();
  const LatticeRun run = cascade(k.scaling, k.wavelet, 1, k.M, k.n);
  ASSERT_GT(run.s.points.size(), 100u);
  EXPECT_LT(refinementresidual(run, run.a.P, run.s.phi), 1e-13);
  // psi(x) = sum_k Q_k phi(M x - k) with phi's samples of the same level.
  EXPECT_LT(refinementresidual(run, run.Q, run.s.psi), 1e-13);
  // The points are M^-n j.
  for (std::size_t i = 0; i < run.s.points.size(); i += 97) {
    const auto& j = run.s.points[i];
    double x = double(j[0]), y = double(j[1]);
    for (int m = 0; m < k.n; ++m) {
      const double det = double(k.M[0] * k.M[3] - k.M[1] * k.M[2]);
      const double u = (k.M[3] * x - k.M[1] * y) / det, v = (-k.M[2] * x + k.M[0] * y) / det;
      x = u;
      y = v;
    }
    EXPECT_NEAR(run.s.x[i], x, 1e-12);
    EXPECT_NEAR(run.s.y[i], y, 1e-12);
  }
}

INSTANTIATE_TEST_SUITE_P(Matrices, Refinement, testing::ValuesIn(matrixcases()),
                         [](const auto& i) { return testname(i.param.name); });

TEST(LatticeCascade, TensorHatUnderTwoIIsTheProductOfHats) {
  const std::string hat = "0 2 0 2\n0 0 0.25\n0 1 0.5\n0 2 0.25\n1 0 0.5\n1 1 1\n1 2 0.5\n2 0 0.25\n2 1 0.5\n2 2 0.25\n-1\n";
  const LatticeRun run = cascade(hat, hat, 1, {2, 0, 0, 2}, 5);
  auto h = [](double t) { return std::max(0.0, 1 - std::fabs(t - 1)); };
  for (std::size_t i = 0; i < run.s.points.size(); ++i) {
    EXPECT_DOUBLE_EQ(run.s.phi[i], h(run.s.x[i]) * h(run.s.y[i]));
    EXPECT_DOUBLE_EQ(run.s.psi[i], run.s.phi[i]);
  }
}

}  // namespace
