// The Sobolev exponent from the transition operator: masks whose exponent is known, an
// independent estimate from the decay of phi's Fourier transform for matrix masks, and masks
// whose cascade does not converge, which are reported as such with status 0.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/phiatint/boxspline.h"
#include "tests/phiatint/masks.h"
#include "tests/common/runprogram.h"

namespace {

struct Report {
  int status = -1;
  std::string text;  // the report
  double exponent = std::nan("");
  std::string converges;  // the rest of the line "The cascade converges in L2: "
};

std::string lineafter(const std::string& text, const std::string& key) {
  std::size_t at = text.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  return text.substr(at, text.find('\n', at) - at);
}

// phiatint on a 2-D mask (writing its values to phi.txt; with a dilation matrix when given) or,
// with a dilation, on a 1-D mask.
Report report(const std::string& mask, int r, int dilation = 0, const std::vector<std::string>& matrix = {}) {
  TempDir dir;
  writefile(dir.file("mask.txt"), mask);
  std::vector<std::string> args = dilation ? std::vector<std::string>{"--1d", "mask.txt", std::to_string(r),
                                                                      std::to_string(dilation)}
                                           : std::vector<std::string>{"mask.txt", std::to_string(r), "phi.txt"};
  if (!matrix.empty()) {
    args.insert(args.begin(), matrix.begin(), matrix.end());
    args.insert(args.begin(), "--matrix");
  }
  ProgramResult run = runprogram(PHIATINT, args, dir.path);
  Report rep;
  rep.status = run.status;
  rep.text = run.out + run.err;
  // The 1-D report goes to standard error, standard output carrying the values.
  std::string value = lineafter(rep.text, "Sobolev exponent: ");
  if (!value.empty()) rep.exponent = std::strtod(value.c_str(), nullptr);
  rep.converges = lineafter(rep.text, "The cascade converges in L2: ");
  return rep;
}

struct ExponentCase {
  const char* name;
  std::string mask;
  int r;
  int dilation;  // 0: a 2-D mask
  double exponent;
  std::vector<std::string> matrix = {};  // a dilation matrix other than 2I
};

// The B-spline of order m: C(m, k) / 2^(m-1) on 0..m.
Mask1 bspline(int m) {
  std::vector<double> a(std::size_t(m + 1));
  double c = 1;
  for (int k = 0; k <= m; ++k) {
    a[std::size_t(k)] = std::ldexp(c, 1 - m);
    c = c * (m - k) / (k + 1);
  }
  return scalar1(0, a);
}

Mask1 readmask1(const std::string& path, int r);

std::vector<ExponentCase> exponentcases() {
  const double third = 1.0 / 3;
  const Mask1 ghm = readmask1(EXAMPLES "/1d/ghm_scaling.txt", 2);
  std::vector<std::pair<int, int>> zp2 = zwartpowell;
  zp2.insert(zp2.end(), zwartpowell.begin(), zwartpowell.end());
  return {
      {"GHM", masktext(ghm), 2, 2, 1.5},
      {"GHM times the hat", masktext(tensor(ghm, hat1())), 2, 0, 1.5},
      {"Zwart-Powell element", masktext(boxspline(zwartpowell)), 1, 0, 2.5},
      {"Zwart-Powell element, every direction twice", masktext(boxspline(zp2)), 1, 0, 5.5},
      {"Zwart-Powell element, quincunx", masktext(scalar2(0, 0, {{0.5, 0.5}, {0.5, 0.5}})), 1, 0, 2.5,
       {"1", "1", "1", "-1"}},
      {"Zwart-Powell element, rotating quincunx", masktext(scalar2(0, 0, {{0.5, 0.5}, {0.5, 0.5}})), 1, 0, 2.5,
       {"1", "-1", "1", "1"}},
      {"tensor hat, 2I given", masktext(tensor(hat1(), hat1())), 1, 0, 1.5, {"2", "0", "0", "2"}},
      {"B-spline of order 8", masktext(bspline(8)), 1, 2, 7.5},
      {"B-spline of order 9", masktext(bspline(9)), 1, 2, 8.5},
      {"B-spline of order 10", masktext(bspline(10)), 1, 2, 9.5},
      {"hat", masktext(hat1()), 1, 2, 1.5},
      {"hat, dilation -2", masktext(hat1()), 1, -2, 1.5},
      {"cubic B-spline", masktext(cubic1()), 1, 2, 3.5},
      {"Daubechies 4", masktext(daubechies4()), 1, 2, 1.0},
      {"cubic Hermite pair", masktext(hermite()), 2, 2, 2.5},
      {"hat, dilation 3", masktext(scalar1(0, {third, 2 * third, 1, 2 * third, third})), 1, 3, 1.5},
      {"tensor hat", masktext(tensor(hat1(), hat1())), 1, 0, 1.5},
      {"tensor cubic B-spline", masktext(tensor(cubic1(), cubic1())), 1, 0, 3.5},
      {"tensor Daubechies 4", masktext(tensor(daubechies4(), daubechies4())), 1, 0, 1.0},
      {"Daubechies 4 times the cubic B-spline", masktext(tensor(daubechies4(), cubic1())), 1, 0, 1.0},
      {"cubic Hermite times the cubic B-spline", masktext(tensor(hermite(), cubic1())), 2, 0, 2.5},
      {"cubic Hermite times the hat", masktext(tensor(hermite(), hat1())), 2, 0, 1.5},
      {"Courant hat", masktext(courant()), 1, 0, 1.5},
      {"three-direction quartic box spline", masktext(box4()), 1, 0, 3.5},
  };
}

void PrintTo(const ExponentCase& k, std::ostream* os) { *os << k.name; }

class Exponents : public testing::TestWithParam<ExponentCase> {};

TEST_P(Exponents, KnownValue) {
  const ExponentCase& k = GetParam();
  Report rep = report(k.mask, k.r, k.dilation, k.matrix);
  ASSERT_EQ(rep.status, 0) << rep.text;
  EXPECT_NEAR(rep.exponent, k.exponent, 1e-6) << rep.text;
  EXPECT_EQ(rep.converges, "yes") << rep.text;
}

INSTANTIATE_TEST_SUITE_P(Masks, Exponents, testing::ValuesIn(exponentcases()),
                         [](const auto& i) { return testname(i.param.name); });

// The energy of phi's Fourier transform over the band 2^j pi <= w < 2^(j+1) pi, with
// phi^(w) = prod over i >= 1 of Phat(w / 2^i) phi^(0) and Phat(w) = (1/2) sum_k P_k e^(-ikw),
// by the midpoint rule. For phi in H^s exactly for s < nu, E_j decays like 2^(-2 nu j).
double bandenergy(const Mask1& m, int j) {
  using C = std::complex<double>;
  const int r = m.r;
  auto phat = [&](double w) {
    std::vector<C> P(std::size_t(r * r), 0.0);
    for (std::size_t k = 0; k < m.coef.size(); ++k) {
      const C e = std::polar(0.5, -double(m.lo + int(k)) * w);
      for (int c = 0; c < r * r; ++c) P[std::size_t(c)] += m.coef[k][std::size_t(c)] * e;
    }
    return P;
  };
  // phi^(0): the right eigenvector of Phat(0) for 1, by powers of Phat(0).
  std::vector<C> p0 = phat(0.0), v(std::size_t(r), 1.0);
  for (int it = 0; it < 200; ++it) {
    std::vector<C> next(std::size_t(r), 0.0);
    for (int a = 0; a < r; ++a)
      for (int b = 0; b < r; ++b) next[std::size_t(a)] += p0[std::size_t(a * r + b)] * v[std::size_t(b)];
    v = next;
  }
  const double lo = std::ldexp(M_PI, j), width = lo;
  const int samples = 64 << j;
  double sum = 0.0;
  for (int s = 0; s < samples; ++s) {
    const double w = lo + (s + 0.5) * width / samples;
    std::vector<C> x = v;
    for (int i = 48; i >= 1; --i) {
      std::vector<C> P = phat(std::ldexp(w, -i)), next(std::size_t(r), 0.0);
      for (int a = 0; a < r; ++a)
        for (int b = 0; b < r; ++b) next[std::size_t(a)] += P[std::size_t(a * r + b)] * x[std::size_t(b)];
      x = next;
    }
    for (const C& c : x) sum += std::norm(c);
  }
  return sum * width / samples;
}

Mask1 readmask1(const std::string& path, int r) {
  std::ifstream in(path);
  Mask1 m;
  m.r = r;
  int hi = 0;
  in >> m.lo >> hi;
  for (int k = m.lo; k <= hi; ++k) {
    std::vector<double> c(std::size_t(r * r));
    for (double& v : c) in >> v;
    m.coef.push_back(c);
  }
  return m;
}

// The mean decay over the bands 5..9, so that the periodic factors of phi^ average out.
double fourierdecay(const Mask1& mask) { return std::log2(bandenergy(mask, 5) / bandenergy(mask, 9)) / (2 * 4); }

void expectfourieragreement(const char* name, const Mask1& mask) {
  Report rep = report(masktext(mask), mask.r, 2);
  ASSERT_EQ(rep.status, 0) << rep.text;
  EXPECT_NEAR(fourierdecay(mask), rep.exponent, 0.05) << name << "\n" << rep.text;
}

// For a matrix mask the report's exponent agrees with the decay of the band energies.
TEST(Exponents, AgreeWithTheFourierDecay) { expectfourieragreement("cubic Hermite", hermite()); }

// For GHM the bands decay like 2^(-2 * 1.5 j): the eigenvalue -0.2 of T, whose left eigenvector
// is of the u-times-y kind, is not reached from the autocorrelation's differences.
TEST(Exponents, GhmAgreesWithTheFourierDecay) {
  expectfourieragreement("GHM", readmask1(EXAMPLES "/1d/ghm_scaling.txt", 2));
}

// Where rounding decides the eigenvalues below rho the report gives a bound that holds, never
// "infinite"; the B-splines of high order have as many sum rules as their order.
TEST(Exponents, HighOrderSplinesBoundedHonestly) {
  for (int m : {12, 15, 20}) {
    TempDir dir;
    writefile(dir.file("mask.txt"), masktext(bspline(m)));
    ProgramResult run = runprogram(PHIATINT, {"--1d", "mask.txt", "1"}, dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Sum rules of order " + std::to_string(m) + ":"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("infinite"), std::string::npos) << run.out;
    const std::string value = lineafter(run.out, "Sobolev exponent: ");
    double nu = 0;
    if (value.rfind("at least ", 0) == 0) nu = std::strtod(value.c_str() + 9, nullptr);
    else nu = std::strtod(value.c_str(), nullptr);
    EXPECT_LE(nu, m - 0.5 + 1e-6) << run.out;
    EXPECT_GE(nu, 7.0) << run.out;
    if (value.rfind("at least ", 0) != 0) {
      EXPECT_NEAR(nu, m - 0.5, 1e-6) << run.out;
    }
  }
}

// No exponent for a mask whose sum lacks |det M|, and none for a dilation matrix that is not
// isotropic (the values are still written).
TEST(Exponents, NoNumberWhereThereIsNone) {
  struct {
    const char* name;
    std::string mask;
    int dilation;
    std::vector<std::string> matrix;
    int status;  // 2: no values at the integers either
    std::string why;
  } table[] = {
      {"the hat scaled to sum 1", masktext(scalar1(0, {0.25, 0.5, 0.25})), 2, {}, 0,
       "none (the sum of the scaling mask does not have the eigenvalue 2"},
      {"the tensor hat scaled to sum 1", masktext(scaled(tensor(hat1(), hat1()), 0.25)), 0, {}, 2,
       "none (the sum of the scaling mask does not have the eigenvalue 4"},
      {"a shear", masktext(scalar2(0, 0, {{1, 1}, {1, 1}})), 0, {"2", "1", "0", "2"}, 0,
       "none (the dilation matrix is not isotropic"},
  };
  for (const auto& t : table) {
    Report rep = report(t.mask, 1, t.dilation, t.matrix);
    EXPECT_EQ(rep.status, t.status) << t.name << "\n" << rep.text;
    EXPECT_EQ(lineafter(rep.text, "Sobolev exponent: ").rfind(t.why, 0), 0u) << t.name << "\n" << rep.text;
  }
}

// Without sum rules an exponent above 0 stands only on shifts that are not stable, and where the
// Gram symbol is 0 only within rounding in double that is decided in 60 digits. A positive mask of
// 150 coefficients has no sum rule and a Gram symbol of about 1e-17 at pi: its shifts are stable,
// phi is not in L2 and in H^s for every s < 0 (it got "at least 1.999999" from a double decision).
// The box of width 2 (1, 0, 1), the hat of width 4 (1/2, 0, 1, 0, 1/2) and g(x/2) for the mask
// g = (1/3, 1, 2/3) have dependent shifts and no sum rule; g(x/2) has g's exponent, found from
// g's stable shifts.
TEST(Exponents, StabilityWithinRoundingOnlyWithoutSumRules) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::vector<double> positive(150);
  for (double& c : positive) c = uniform(random);
  double sum = 0;
  for (double c : positive) sum += c;
  for (double& c : positive) c *= 2 / sum;
  const Report far = report(masktext(scalar1(0, positive)), 1, 2);
  EXPECT_EQ(far.status, 0) << far.text;
  EXPECT_EQ(lineafter(far.text, "Sum rules"), ": none; y P_e = y fails for a coset sum P_e, so there is no partition of unity.");
  EXPECT_NE(far.text.find("(in 60 digits): the shifts of phi are stable."), std::string::npos) << far.text;
  EXPECT_EQ(lineafter(far.text, "Sobolev exponent: "), "0.000000") << far.text;
  const double third = 1.0 / 3, twothirds = 2.0 / 3;
  const Report g = report(masktext(scalar1(0, {third, 1, twothirds})), 1, 2);
  ASSERT_NE(g.text.find("the shifts of phi are stable."), std::string::npos) << g.text;
  const struct {
    Mask1 mask;
    double exponent;
  } unstable[] = {{scalar1(0, {1, 0, 1}), 0.5},
                  {scalar1(0, {0.5, 0, 1, 0, 0.5}), 1.5},
                  {scalar1(0, {third, 0, 1, 0, twothirds}), g.exponent}};
  for (const auto& t : unstable) {
    const Report rep = report(masktext(t.mask), 1, 2);
    EXPECT_NE(rep.text.find("(in 60 digits): the shifts of phi are not stable."), std::string::npos) << rep.text;
    EXPECT_NEAR(rep.exponent, t.exponent, 1e-6) << rep.text;
  }
}

// A mask whose sum and sum rules are right but whose cascade diverges, and masks without sum
// rules: reported as not converging, with status 0.
TEST(Exponents, NonConvergingMasksReported) {
  const Mask1 spread = scalar1(0, {1, 0, 0, 1});  // phi = chi[0,3] / 3; the cascade oscillates
  const Mask1 lopsided = scalar1(0, {1, 0.5, 0.5});  // sum 2, coset sums 1.5 and 0.5
  struct {
    const char* name;
    std::string mask;
    int r, dilation;
    std::string converges;  // the start of the line
  } table[] = {
      {"rho 1 in 1-D", masktext(spread), 1, 2, "no (T has an eigenvalue of modulus "},
      {"rho 1 in 2-D", masktext(tensor(spread, hat1())), 1, 0, "no (T has an eigenvalue of modulus "},
      {"no sum rule in 1-D", masktext(lopsided), 1, 2, "no (no sum rule)"},
      {"no sum rule in 2-D", masktext(tensor(lopsided, hat1())), 1, 0, "no (no sum rule)"},
  };
  for (const auto& t : table) {
    Report rep = report(t.mask, t.r, t.dilation);
    EXPECT_EQ(rep.status, 0) << t.name << "\n" << rep.text;
    EXPECT_EQ(rep.converges.rfind(t.converges, 0), 0u) << t.name << "\n" << rep.text;
    EXPECT_FALSE(std::isnan(rep.exponent)) << t.name;
  }
}

TEST(LineMasks, CommandLineAndFiles) {
  TempDir dir;
  writefile(dir.file("hat.txt"), masktext(hat1()));
  writefile(dir.file("inf.txt"), "0 2 0.5 inf 0.5\n");
  writefile(dir.file("short.txt"), "0 2 0.5 1\n");
  struct {
    std::vector<std::string> args;
    std::string err;
  } table[] = {
      {{"--1d", "hat.txt"}, "Usage: phiatint [--matrix a b c d] scalingmask multiplicity [output]\n"},
      {{"--1d", "hat.txt", "1", "1"}, "Bad dilation \"1\": it must be an integer from 2 to 32768 in magnitude.\n"},
      {{"--1d", "hat.txt", "1", "2x"}, "Bad dilation \"2x\": it must be an integer from 2 to 32768 in magnitude.\n"},
      {{"--1d", "hat.txt", "0"}, "Bad multiplicity \"0\": it must be an integer from 1 to 79.\n"},
      {{"--1d", "missing.txt", "1"}, "phiatint: cannot open missing.txt for reading: No such file or directory.\n"},
      {{"--1d", "inf.txt", "1"},
       "Bad mask file \"inf.txt\": row 0, column 0 of coefficient 1 is inf; every value of a mask must be a finite "
       "number.\n"},
      // linecasc's reader and its message.
      {{"--1d", "short.txt", "1"},
       "Bad mask file \"short.txt\": the file ends where row 0, column 0 of coefficient 2 is due.\n"},
  };
  for (const auto& t : table) {
    ProgramResult run = runprogram(PHIATINT, t.args, dir.path);
    EXPECT_EQ(run.status, 255) << t.args[1];
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind(t.err, 0), 0u) << run.err;
  }
}

// The exponents do not see where the support lies: the quadratic B-spline at the ends of the
// index range (its last index the largest int) reports what it reports on 0..3.
TEST(Exponents, SupportAtTheEndsOfTheIndexRange) {
  const std::string coefficients = "0.25\n0.75\n0.75\n0.25\n";
  const Report at0 = report("0 3\n" + coefficients, 1, 2);
  ASSERT_EQ(at0.status, 0) << at0.text;
  for (const char* support : {"2147483644 2147483647\n", "-2147483648 -2147483645\n"}) {
    const Report far = report(support + coefficients, 1, 2);
    EXPECT_EQ(far.status, 0) << support << far.text;
    for (const char* key : {"Sum rules", "Sobolev exponent: ", "Hölder exponent: "})
      EXPECT_EQ(lineafter(far.text, key), lineafter(at0.text, key)) << support << key;
  }
  EXPECT_EQ(lineafter(at0.text, "Sobolev exponent: "), "2.500000");
}

// The transition operator of a mask too large for the dense eigenproblems is refused up front.
TEST(Exponents, TooLargeRefused) {
  Mask1 wide = scalar1(0, std::vector<double>(60, 0.05));  // window [-59, 59] with r = 5: 2975 unknowns
  wide.r = 5;
  for (auto& c : wide.coef) c = std::vector<double>(25, 0.01);
  Report rep = report(masktext(wide), 5, 2);
  EXPECT_EQ(rep.status, 255) << rep.text;
  EXPECT_NE(rep.text.find("phiatint: the transition operator of the mask has 2975 unknowns"), std::string::npos)
      << rep.text;
}

}  // namespace

namespace {

// The values of phi at the integers 0..n-1 of a 1-D mask on 0..n-1 with dilation 2: the null
// vector of T - I, (T v)(j) = sum_k P_k v(2j - k), with y . sum_j v(j) = 1, from the normal
// equations by Gaussian elimination (a handful of unknowns).
std::vector<double> integervalues(const Mask1& m, const std::vector<double>& y) {
  const int r = m.r, n = int(m.coef.size()), N = n * r;
  std::vector<std::vector<double>> A(std::size_t(N + 1), std::vector<double>(std::size_t(N), 0.0));
  std::vector<double> b(std::size_t(N + 1), 0.0);
  for (int j = 0; j < n; ++j) {
    for (int c = 0; c < r; ++c) A[std::size_t(j * r + c)][std::size_t(j * r + c)] -= 1;
    for (int k = 0; k < n; ++k) {
      const int x = 2 * j - k;
      if (x < 0 || x >= n) continue;
      for (int c = 0; c < r; ++c)
        for (int d = 0; d < r; ++d) A[std::size_t(j * r + c)][std::size_t(x * r + d)] += m.coef[std::size_t(k)][std::size_t(c * r + d)];
    }
  }
  for (int j = 0; j < n; ++j)
    for (int c = 0; c < r; ++c) A[std::size_t(N)][std::size_t(j * r + c)] = y[std::size_t(c)];
  b[std::size_t(N)] = 1;
  // A^T A v = A^T b.
  std::vector<std::vector<double>> G(std::size_t(N), std::vector<double>(std::size_t(N + 1), 0.0));
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j)
      for (int k = 0; k <= N; ++k) G[std::size_t(i)][std::size_t(j)] += A[std::size_t(k)][std::size_t(i)] * A[std::size_t(k)][std::size_t(j)];
    for (int k = 0; k <= N; ++k) G[std::size_t(i)][std::size_t(N)] += A[std::size_t(k)][std::size_t(i)] * b[std::size_t(k)];
  }
  for (int i = 0; i < N; ++i) {
    int p = i;
    for (int k = i + 1; k < N; ++k)
      if (std::fabs(G[std::size_t(k)][std::size_t(i)]) > std::fabs(G[std::size_t(p)][std::size_t(i)])) p = k;
    std::swap(G[std::size_t(i)], G[std::size_t(p)]);
    for (int k = 0; k < N; ++k) {
      if (k == i) continue;
      const double f = G[std::size_t(k)][std::size_t(i)] / G[std::size_t(i)][std::size_t(i)];
      for (int j = i; j <= N; ++j) G[std::size_t(k)][std::size_t(j)] -= f * G[std::size_t(i)][std::size_t(j)];
    }
  }
  std::vector<double> v(static_cast<std::size_t>(N));
  for (int i = 0; i < N; ++i) v[std::size_t(i)] = G[std::size_t(i)][std::size_t(N)] / G[std::size_t(i)][std::size_t(i)];
  return v;
}

// The L2 norms of the second differences of phi's values at the levels from..to, the values
// refined level by level: phi(j / 2^l) = sum_k P_k phi((j - k 2^(l-1)) / 2^(l-1)).
std::vector<double> seconddifferences(const Mask1& m, std::vector<double> v, int from, int to) {
  const int r = m.r, n = int(m.coef.size());
  std::vector<double> norms;
  for (int l = 1; l <= to; ++l) {
    const long long points = (long long)(n - 1) * (1LL << l) + 1, half = 1LL << (l - 1);
    std::vector<double> next(std::size_t(points * r), 0.0);
    for (long long j = 0; j < points; ++j)
      for (int k = 0; k < n; ++k) {
        const long long i = j - k * half;
        if (i < 0 || i >= (long long)(v.size() / std::size_t(r))) continue;
        for (int c = 0; c < r; ++c)
          for (int d = 0; d < r; ++d)
            next[std::size_t(j * r + c)] += m.coef[std::size_t(k)][std::size_t(c * r + d)] * v[std::size_t(i * r + d)];
      }
    v = std::move(next);
    if (l < from) continue;
    double sum = 0;
    for (long long j = 1; j + 1 < points; ++j)
      for (int c = 0; c < r; ++c) {
        const double d2 = v[std::size_t((j + 1) * r + c)] - 2 * v[std::size_t(j * r + c)] + v[std::size_t((j - 1) * r + c)];
        sum += d2 * d2;
      }
    norms.push_back(std::sqrt(sum * std::ldexp(1.0, -l)));
  }
  return norms;
}

}  // namespace

// Random r = 2 masks on 0..3 with one sum rule (y = (1, 0): the first rows of the two coset sums
// are (1, 0)): where the decay of the second differences of the exact values, like 2^(-nu l)
// for nu < 2, has settled by the levels 6..17, it agrees with the report.
TEST(Exponents, RandomMasksAgreeWithTheDecayOfTheValues) {
  std::mt19937 random(19);
  std::uniform_real_distribution<double> entry(-0.6, 0.6);
  int compared = 0;
  for (int trial = 0; trial < 40 && compared < 8; ++trial) {
    Mask1 m;
    m.r = 2;
    m.coef.assign(4, std::vector<double>(4));
    for (auto& c : m.coef)
      for (double& x : c) x = entry(random);
    for (int e = 0; e < 2; ++e)  // first row of P_e + P_(e+2) is (1, 0)
      for (int d = 0; d < 2; ++d) m.coef[std::size_t(e)][std::size_t(d)] = (d == 0 ? 1.0 : 0.0) - m.coef[std::size_t(e + 2)][std::size_t(d)];
    Report rep = report(masktext(m), 2, 2);
    if (rep.status != 0 || rep.converges != "yes" || !(rep.exponent > 0.2 && rep.exponent < 1.8)) continue;
    if (rep.text.find("Sum rules of order 1:") == std::string::npos) continue;
    const std::vector<double> norms = seconddifferences(m, integervalues(m, {1.0, 0.0}), 6, 17);
    std::vector<double> slope;
    for (std::size_t i = 0; i + 1 < norms.size(); ++i) slope.push_back(std::log2(norms[i] / norms[i + 1]));
    const double last = slope.back(), before = slope[slope.size() - 3];
    if (!(std::fabs(last - before) < 0.005)) continue;  // not settled
    EXPECT_NEAR(last, rep.exponent, 0.01) << "trial " << trial << "\n" << rep.text;
    ++compared;
  }
  EXPECT_GE(compared, 4);
}

// The order of the sum rules at high orders and where rounding is in the coefficients: the
// B-spline of order m has m, wherever its support lies; dependent shifts (the Zwart-Powell
// element, whose symbol vanishes to order 2 at (pi, pi)) have fewer than the box spline's
// polynomial reproduction suggests.
TEST(SumRules, CountedRightAtHighOrders) {
  Mask1 shifted = bspline(8);
  shifted.lo = -4;
  std::vector<std::pair<int, int>> zp2 = zwartpowell;
  zp2.insert(zp2.end(), zwartpowell.begin(), zwartpowell.end());
  struct {
    const char* name;
    std::string mask;
    int r, dilation;
    std::vector<std::string> matrix;
    int order;
  } table[] = {
      {"B-spline of order 8", masktext(bspline(8)), 1, 2, {}, 8},
      {"B-spline of order 8 on -4..4", masktext(shifted), 1, 2, {}, 8},
      {"B-spline of order 9, dilation -2", masktext(bspline(9)), 1, -2, {}, 9},
      {"B-spline of order 20", masktext(bspline(20)), 1, 2, {}, 20},
      {"tensor B-spline of order 8", masktext(tensor(bspline(8), bspline(8))), 1, 0, {}, 8},
      {"cubic Hermite pair", masktext(hermite()), 2, 2, {}, 4},
      {"GHM", masktext(readmask1(EXAMPLES "/1d/ghm_scaling.txt", 2)), 2, 2, {}, 2},
      {"Zwart-Powell element", masktext(boxspline(zwartpowell)), 1, 0, {}, 2},
      {"Zwart-Powell element, every direction twice", masktext(boxspline(zp2)), 1, 0, {}, 4},
      {"Zwart-Powell element, quincunx", masktext(scalar2(0, 0, {{0.5, 0.5}, {0.5, 0.5}})), 1, 0, {"1", "1", "1", "-1"}, 2},
      {"the hat, one coefficient off by 1e-9", masktext(scalar1(0, {0.5, 1 + 1e-9, 0.5 - 1e-9})), 1, 2, {}, 0},
  };
  for (const auto& t : table) {
    Report rep = report(t.mask, t.r, t.dilation, t.matrix);
    const std::string want = t.order ? "Sum rules of order " + std::to_string(t.order) + ":" : "Sum rules: none;";
    EXPECT_NE(rep.text.find(want), std::string::npos) << t.name << "\n" << rep.text;
  }
}

TEST(MatrixDilation, CommandLine) {
  TempDir dir;
  writefile(dir.file("mask.txt"), masktext(scalar2(0, 0, {{0.5, 0.5}, {0.5, 0.5}})));
  struct {
    std::vector<std::string> args;
    std::string err;
  } table[] = {
      {{"--matrix", "1", "0", "0", "2", "mask.txt", "1"},
       "Bad dilation matrix [[1, 0], [0, 2]]: every eigenvalue must have modulus above 1.\n"},
      {{"--matrix", "1", "1", "1", "1x", "mask.txt", "1"},
       "Bad dilation matrix entry \"1x\": it must be an integer up to 32768 in magnitude.\n"},
      {{"--matrix", "1", "1", "1", "mask.txt", "1"}, "Usage: phiatint [--matrix a b c d] scalingmask multiplicity"},
  };
  for (const auto& t : table) {
    ProgramResult run = runprogram(PHIATINT, t.args, dir.path);
    EXPECT_EQ(run.status, 255) << t.args[4];
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind(t.err, 0), 0u) << run.err;
  }
  // The quincunx: the values at the integers of the box around the support, and the report.
  ProgramResult run = runprogram(PHIATINT, {"--matrix", "1", "1", "1", "-1", "mask.txt", "1", "phi.txt"}, dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Dilation matrix M = [[1, 1], [1, -1]] (|det M| = 2, isotropic)"), std::string::npos) << run.out;
  EXPECT_EQ(readfile(dir.file("phi.txt")), "0 3 -1 2\n1 1 0.25\n1 2 0.25\n2 1 0.25\n2 2 0.25\n-1\n");
}
