// The Hölder exponent of 1-D refinable functions whose exponent is known: the bracket must hold
// the known value (and close where the spectrum-maximising product is short), and the report
// line must say what the bracket is.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "phiatint/holder/absnorm.h"
#include "phiatint/holder/holder.h"
#include "phiatint/holder/jsr.h"
#include "phiatint/linalg/eigen.h"
#include "phiatint/mask/latticemask.h"
#include "linecasc/mask.h"
#include "tests/phiatint/masks.h"
#include "phiatint/mask/masksum.h"
#include "phiatint/mask/sumrules.h"

using namespace phiatint;

namespace {

LatticeMask lattice(const Mask1& m, int d) {
  LatticeMask P;
  P.dims = 1;
  P.d = d;
  P.r = m.r;
  P.box = Box{m.lo, m.lo + int(m.coef.size()) - 1, 0, 0};
  for (const auto& c : m.coef) P.values.insert(P.values.end(), c.begin(), c.end());
  return P;
}

// The file as phiatint --1d reads it.
LatticeMask lattice(const std::string& file, int r, int d) {
  const std::string path = std::string(EXAMPLES) + "/1d/" + file;
  return latticemask(linecasc::readmaskfile(path.c_str(), r, "cannot open", nullptr, nullptr), r, d);
}

int sumrules(const LatticeMask& P) {
  const MaskSum sum = checkmasksum(P);
  return sum.hasy ? sumruleorder(P, sum.y) : 0;
}

// Daubechies' extremal-phase mask with N vanishing moments (2N coefficients, sum 2):
// ((1 + z) / 2)^N times the factor of P(y) = sum_(j<N) C(N-1+j, j) y^j, y = (2 - z - 1/z) / 4,
// whose roots in z lie inside the unit circle.
Mask1 daubechies(int N) {
  using C = std::complex<double>;
  std::vector<C> h{1.0};
  auto times = [&](C a, C b) {  // h *= a + b z
    std::vector<C> out(h.size() + 1, 0.0);
    for (std::size_t i = 0; i < h.size(); ++i) {
      out[i] += a * h[i];
      out[i + 1] += b * h[i];
    }
    h = out;
  };
  for (int i = 0; i < N; ++i) times(0.5, 0.5);
  if (N > 1) {
    std::vector<double> p(static_cast<std::size_t>(N));  // coefficients of P, degree N - 1
    double c = 1;
    for (int j = 0; j < N; ++j) {
      p[std::size_t(j)] = c;
      c = c * (N + j) / (j + 1);
    }
    Eigen::MatrixXd companion = Eigen::MatrixXd::Zero(N - 1, N - 1);
    for (int j = 0; j < N - 1; ++j) companion(0, j) = -p[std::size_t(N - 2 - j)] / p[std::size_t(N - 1)];
    for (int j = 1; j < N - 1; ++j) companion(j, j - 1) = 1;
    const Eigen::VectorXcd y = eigenpairs(companion).values;
    for (Eigen::Index i = 0; i < y.size(); ++i) {
      const C b = 2.0 - 4.0 * y(i);
      C z = (b + std::sqrt(b * b - 4.0)) / 2.0;
      if (std::abs(z) > 1) z = 1.0 / z;
      times(-z, 1.0);
    }
  }
  double sum = 0;
  for (const C& v : h) sum += v.real();
  std::vector<double> a;
  for (const C& v : h) a.push_back(2 * v.real() / sum);
  return scalar1(0, a);
}

Mask1 ternaryhat() { return scalar1(0, {1.0 / 3, 2.0 / 3, 1, 2.0 / 3, 1.0 / 3}); }

struct HolderCase {
  const char* name;
  LatticeMask mask;
  double alpha;      // the known exponent
  double digits;     // ... to this accuracy
  bool closes;       // the bracket closes to 1e-6
  int sumrules = -1;  // the order passed (-1: the mask's own)
};

std::vector<HolderCase> holdercases() {
  const double d4 = 2 - std::log2(1 + std::sqrt(3.0));
  return {
      {"hat (file)", lattice("hat_scaling.txt", 1, 2), 1, 0, true},
      {"cubic B-spline (file)", lattice("bspline3_scaling.txt", 1, 2), 3, 0, true},
      {"Daubechies 4 (file)", lattice("daub4_scaling.txt", 1, 2), d4, 1e-9, true},
      {"Daubechies 4", lattice(daubechies(2), 2), d4, 1e-9, true},
      {"Daubechies 6", lattice(daubechies(3), 2), 1.0878, 5e-5, true},
      {"Daubechies 8", lattice(daubechies(4), 2), 1.6179, 5e-5, true},
      {"Daubechies 10", lattice(daubechies(5), 2), 1.9690, 5e-5, true},
      // T_1 is nilpotent and no polytope of 400 vertices closes: the bracket stays open.
      {"cubic Hermite pair (file)", lattice("hermite_scaling.txt", 2, 2), 2, 0, false},
      {"GHM pair (file)", lattice("ghm_scaling.txt", 2, 2), 1, 0, true},
      {"ternary hat (file)", lattice("hat3_scaling.txt", 1, 3), 1, 0, true},
      {"ternary hat", lattice(ternaryhat(), 3), 1, 0, true},
      {"ternary quadratic B-spline", lattice(scalar1(0, {1.0 / 9, 3.0 / 9, 6.0 / 9, 7.0 / 9, 6.0 / 9, 3.0 / 9, 1.0 / 9}), 3),
       2, 0, true},

  };
}

TEST(Holder, BracketsHoldTheKnownExponents) {
  for (const HolderCase& c : holdercases()) {
    SCOPED_TRACE(c.name);
    const Holder h = holderexponent(c.mask, c.sumrules >= 0 ? c.sumrules : sumrules(c.mask), true);
    ASSERT_TRUE(h.computed) << h.failure;
    EXPECT_LE(h.lower, c.alpha + c.digits + 1e-9);
    EXPECT_GE(h.upper, c.alpha - c.digits - 1e-9);
    EXPECT_LE(h.lower, h.upper);
    EXPECT_EQ(h.exact, c.closes) << h.lower << " " << h.upper;
    EXPECT_EQ(h.productlength, int(h.product.size()));
    EXPECT_GT(h.productlength, 0);
  }
}

TEST(Holder, PolytopeNorms) {
  const double c = std::cos(1.0), s = std::sin(1.0);
  Eigen::MatrixXd square = Eigen::MatrixXd::Identity(2, 2), three(2, 3), line(2, 1);
  three << 1, 0, c, 0, 1, s;
  line << 1, 1;
  auto vec = [](double a, double b) { return Eigen::Vector2d(a, b).eval(); };
  const struct {
    const char* name;
    Eigen::MatrixXd V;
    Eigen::VectorXd x;
    double norm;
  } cases[] = {
      {"the l1 ball", square, vec(c, s), c + s},
      {"the l1 ball, scaled point", square, vec(-3 * c, 0.5 * s), 3 * c + 0.5 * s},
      {"a third vertex on the circle", three, vec(0.5, 0.5), 0.5 / s + (0.5 - 0.5 * c / s)},
      {"outside the span", line, vec(1, 2), std::numeric_limits<double>::infinity()},
      {"in the span", line, vec(-2, -2), 2},
      {"the origin", square, vec(0, 0), 0},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    if (std::isinf(t.norm))
      EXPECT_TRUE(std::isinf(absconvnorm(t.V, t.x)));
    else
      EXPECT_NEAR(absconvnorm(t.V, t.x), t.norm, 1e-12);
  }
}

struct JsrCase {
  const char* name;
  std::vector<Eigen::MatrixXd> B;
  double jsr;
  bool polytope;  // an invariant polytope closes
  int length;     // of the spectrum-maximising product
};

Eigen::MatrixXd matrix2(double a, double b, double c, double d) {
  Eigen::MatrixXd m(2, 2);
  m << a, b, c, d;
  return m;
}

TEST(Holder, JointSpectralRadiusBrackets) {
  const double golden = (1 + std::sqrt(5.0)) / 2;
  const std::vector<JsrCase> cases = {
      // JSR = rho(AB)^(1/2), reached by no single matrix.
      {"the two shears", {matrix2(1, 1, 0, 1), matrix2(1, 0, 1, 1)}, golden, true, 2},
      // A complex leading eigenvalue: no real polytope, the ellipsoid is exact.
      {"a rotation", {0.5 * matrix2(std::cos(1.0), -std::sin(1.0), std::sin(1.0), std::cos(1.0))}, 0.5, false, 1},
      // The leading eigenvector spans an invariant line: the polytope closes there, the
      // quotient is bracketed on its own.
      {"block triangular", {matrix2(0.9, 1, 0, 0.5), matrix2(0.8, 0.3, 0, 0.4)}, 0.9, true, 1},
      {"block triangular, the quotient larger", {matrix2(0.5, 1, 0, 0.9), matrix2(0.4, 0.3, 0, 0.8)}, 0.9, true, 1},
  };
  for (const JsrCase& c : cases) {
    SCOPED_TRACE(c.name);
    const JsrBracket j = jsrbracket(c.B);
    EXPECT_LE(j.lower, c.jsr * (1 + 1e-12));
    EXPECT_GE(j.upper, c.jsr * (1 - 1e-12));
    EXPECT_LE(j.upper - j.lower, 1e-6 * c.jsr);
    EXPECT_EQ(j.polytope, c.polytope);
    EXPECT_EQ(int(j.product.size()), c.length);
  }
}

TEST(Holder, RefusesWhatItCannotVouchFor) {
  LatticeMask plane = lattice(hat1(), 2);
  plane.dims = 2;
  const struct {
    const char* name;
    LatticeMask mask;
    int sumrules;
    const char* why;
  } cases[] = {
      {"negative dilation", lattice(hat1(), -2), 2, "negative dilation"},
      {"no sum rule", lattice(scalar1(0, {0.5, 1, 0.25}), 2), 0, "no sum rule"},
      // The hat has two: third differences do not fill the window less three.
      {"a sum rule too many", lattice(hat1(), 2), 3, "dimension"},
      {"two dimensions", plane, 2, "one-dimensional"},
      {"the Haar box: first differences do not decay", lattice(scalar1(0, {1, 1}), 2), 1, "at least 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Holder h = holderexponent(c.mask, c.sumrules, true);
    EXPECT_FALSE(h.computed);
    EXPECT_NE(h.failure.find(c.why), std::string::npos) << h.failure;
    EXPECT_EQ(holderline(h), "Hölder exponent: not computed (" + h.failure + ")");
  }
}

TEST(Holder, ReportLine) {
  const LatticeMask hat = lattice(hat1(), 2), d4 = lattice(daubechies4(), 2);
  EXPECT_EQ(holderline(holderexponent(hat, 2, true)), "Hölder exponent: 1.000000");
  EXPECT_EQ(holderline(holderexponent(d4, 2, true)), "Hölder exponent: 0.550016");
  EXPECT_EQ(holderline(holderexponent(hat, 2, false)),
            "Hölder exponent: 1.000000 (a lower bound: the shifts of phi are not stable)");
  // Fewer sum rules than the mask has: first differences see Lipschitz and no further.
  EXPECT_EQ(holderline(holderexponent(hat, 1, true)),
            "Hölder exponent: at least 1.000000 (differences of order 1 measure no further)");
  // An open bracket is rounded outwards.
  Holder open;
  open.computed = true;
  open.lower = 0.1234567;
  open.upper = 0.2345671;
  EXPECT_EQ(holderline(open), "Hölder exponent: between 0.123456 and 0.234568");
  open.upper = std::numeric_limits<double>::infinity();
  open.note = "why";
  EXPECT_EQ(holderline(open), "Hölder exponent: at least 0.123456 (why)");
  // A bracket wider than 1e-3 says why.
  open.upper = 0.2345671;
  open.note = "why not";
  EXPECT_EQ(holderline(open), "Hölder exponent: between 0.123456 and 0.234568 (why not)");
}

}  // namespace
