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

// rho(T_0^m T_1) on the differences of an r = 2 mask on 0..3 with the sum rule of order 1 for
// y = (1, 0): a power iteration in long double on u^perp, u = (y, y, y) the common left
// eigenvector of the T_e on the window of three blocks, in the coordinates
// (x_2, x_4, x_6, x_1, -x_5) of x = ... + x_1 (e_1 - e_3) - x_5 (e_3 - e_5) there.
long double powerproduct(const std::vector<double>& mask, int m) {
  using Matrix = Eigen::Matrix<long double, 6, 6>;
  auto digit = [&](int e) {
    Matrix T = Matrix::Zero();
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const int k = 2 * i + e - j;
        if (k < 0 || k > 3) continue;
        for (int a = 0; a < 2; ++a)
          for (int b = 0; b < 2; ++b) T(2 * i + a, 2 * j + b) = mask[std::size_t(4 * k + 2 * a + b)];
      }
    return T;
  };
  Matrix product = digit(1);
  for (int i = 0; i < m; ++i) product = digit(0) * product;
  Eigen::Matrix<long double, 6, 5> basis = Eigen::Matrix<long double, 6, 5>::Zero();
  Eigen::Matrix<long double, 5, 6> coordinates = Eigen::Matrix<long double, 5, 6>::Zero();
  for (int c = 0; c < 3; ++c) {
    basis(2 * c + 1, c) = 1;
    coordinates(c, 2 * c + 1) = 1;
  }
  basis(0, 3) = 1, basis(2, 3) = -1, basis(2, 4) = 1, basis(4, 4) = -1;
  coordinates(3, 0) = 1, coordinates(4, 4) = -1;
  const Eigen::Matrix<long double, 5, 5> restricted = coordinates * product * basis;
  Eigen::Matrix<long double, 5, 1> x;
  x << 0.3L, 0.7L, -0.3L, 0.2L, -0.5L;
  long double growth = 0;
  for (int step = 0; step < 200; ++step) {
    const Eigen::Matrix<long double, 5, 1> next = restricted * x;
    growth = next.norm() / x.norm();
    x = next / next.norm();
  }
  return growth;
}

// Products the Lyndon search does not reach, and the long masks of the orthogonal families:
// the polytope closes and the exponent is exact.
TEST(Holder, LongProductsAndFamiliesClose) {
  // A random r = 2 mask whose extremal product is T_0^41 T_1.
  const std::vector<double> longmask = {
      0.83391352893527648, -0.2746683899787008, 0.29824778179916073, -0.26925731724699642,
      1.4261586943211786, -0.13055241947033505, -0.040104648859738051, 0.60675680111844066,
      0.16608647106472352, 0.2746683899787008, -0.52539657680346719, 0.20427017161702743,
      -0.42615869432117864, 0.13055241947033505, -0.092233619220674634, 0.15643984345752712
  };
  const int power = 41;
  const double longalpha = double(-std::log2(powerproduct(longmask, power)) / (power + 1));
  LatticeMask P;
  P.dims = 1;
  P.d = 2;
  P.r = 2;
  P.box = Box{0, 3, 0, 0};
  P.values = longmask;
  // The Coiflet of 30 coefficients (coif5, times 2), its exponent 3.4657073 as tabulated.
  const std::vector<double> coif5 = {
      -0.00029992904566919005, 0.0005071055047160669, 0.0030805734519904447, -0.005882156328071386,
      -0.014328224698820106, 0.033104366612985776, 0.03983803439596864, -0.1299967565094465,
      -0.07360510694893747, 0.5961918029174383, 1.0950165427080734, 0.6194005181568407,
      -0.08773462965647232, -0.14928884026567943, 0.05838938555056147, 0.046209144554133684,
      -0.02794258537276401, -0.012953499503011723, 0.009562233598261315, 0.003438766968771008,
      -0.0023498958688270752, -0.0009016444801392472, 0.00042689159501725833, 0.00019849382279747067,
      -5.8293687772442614e-05, -3.0080635963953716e-05, 5.233619320026236e-06, 2.9150058427103263e-06,
      -2.2963992998059595e-07, -1.3582121354644712e-07};
  const struct {
    const char* name;
    LatticeMask mask;
    double alpha, digits;
    int length;
  } cases[] = {
      {"T_0^41 T_1", P, longalpha, 1e-9, power + 1},
      {"coif5", lattice(scalar1(0, coif5), 2), 3.4657073, 1e-7, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Holder h = holderexponent(c.mask, sumrules(c.mask), true);
    ASSERT_TRUE(h.computed) << h.failure;
    EXPECT_TRUE(h.exact) << holderline(h);
    EXPECT_NEAR(h.upper, c.alpha, c.digits + 1e-9);
    EXPECT_LE(h.lower, c.alpha + c.digits + 1e-9);
    EXPECT_EQ(h.productlength, c.length);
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
    NormStart start;  // the revised simplex, from no basis
    const double inf = std::numeric_limits<double>::infinity();
    if (std::isinf(t.norm)) {
      EXPECT_TRUE(std::isinf(absconvnorm(t.V, t.x)));
      EXPECT_TRUE(std::isinf(absconvnorm(t.V, t.x, start, 0, inf, nullptr)));
    } else {
      EXPECT_NEAR(absconvnorm(t.V, t.x), t.norm, 1e-12);
      EXPECT_NEAR(absconvnorm(t.V, t.x, start, 0, inf, nullptr), t.norm, 1e-12);
    }
  }
}

// The warm-started norm against the tableau on a sequence of points in one polytope (the
// cross-polytope's images under a fixed matrix, plus random vertices), its early stops honest:
// at or below `inside` only when the norm is, above `outside` only when the norm is.
TEST(Holder, WarmStartedPolytopeNorms) {
  const int n = 6, m = 40;
  Eigen::MatrixXd V(n, m);
  unsigned state = 12345;
  auto uniform = [&] {
    state = state * 1103515245u + 12345u;
    return double((state >> 8) & 0xffff) / 65535.0 - 0.5;
  };
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) V(i, j) = uniform();
  NormStart start, early;
  const double inf = std::numeric_limits<double>::infinity();
  for (int t = 0; t < 60; ++t) {
    Eigen::VectorXd x(n);
    for (int i = 0; i < n; ++i) x(i) = (t % 3 + 1) * uniform();
    const double norm = absconvnorm(V, x);
    EXPECT_NEAR(absconvnorm(V, x, start, 0, inf, nullptr), norm, 1e-12 * norm);
    const double settled = absconvnorm(V, x, early, 1.0, 1.0 + 1e-9, nullptr);
    if (settled <= 1.0) {
      EXPECT_LE(norm, 1.0 + 1e-12);
    } else if (settled > 1.0 + 1e-9) {
      EXPECT_GT(norm, 1.0 + 1e-9 - 1e-12);
    } else {
      EXPECT_NEAR(settled, norm, 1e-12);
    }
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
  // A lower bound is rounded down, an upper one up, however close to a six-decimal number.
  open.lower = 11.9739367;
  open.upper = std::numeric_limits<double>::infinity();
  open.note = "why";
  EXPECT_EQ(holderline(open), "Hölder exponent: at least 11.973936 (why)");
  open.lower = std::nextafter(0.123457, 0.0);
  open.upper = std::nextafter(0.234567, 1.0);
  open.note = "";
  EXPECT_EQ(holderline(open), "Hölder exponent: between 0.123456 and 0.234568");
  open.lower = 0.5;
  open.upper = 0.75;
  EXPECT_EQ(holderline(open), "Hölder exponent: between 0.500000 and 0.750000");
  open.lower = 0.1234567;
  // A bracket wider than 1e-3 says why.
  open.upper = 0.2345671;
  open.note = "why not";
  EXPECT_EQ(holderline(open), "Hölder exponent: between 0.123456 and 0.234568 (why not)");
}

}  // namespace
