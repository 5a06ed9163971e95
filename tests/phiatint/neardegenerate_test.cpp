// The Sobolev exponent at the special masks a design search crosses: a sum rule about to
// appear (the cubic B-spline perturbed by 2^-14 times a mask keeping two of its four sum rules),
// dependent shifts (B4(x/2)), an eigenvalue 1 of T that is not simple (hat(x/3) at dilation 2)
// and a reached cluster the perturbed Schur form disagrees on. Each is checked against a value
// computed here independently: a closed form, or the growth of T^n v0 in 300-digit arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <boost/multiprecision/cpp_bin_float.hpp>

#include "tests/common/runprogram.h"
#include "tests/phiatint/masks.h"

namespace {

using Big = boost::multiprecision::number<boost::multiprecision::cpp_bin_float<300>>;

// The coefficients of c * prod of the factors (polynomials in z, lowest power first).
template <class T>
std::vector<T> product(T c, const std::vector<std::vector<T>>& factors) {
  std::vector<T> p = {c};
  for (const auto& f : factors) {
    std::vector<T> q(p.size() + f.size() - 1, T(0));
    for (std::size_t i = 0; i < p.size(); ++i)
      for (std::size_t j = 0; j < f.size(); ++j) q[i + j] += p[i] * f[j];
    p = q;
  }
  return p;
}

// nu = -log(rho) / (2 log d), rho the growth of T^n v0 for a mask of r x r blocks at dilation d
// (its exact coefficients, block k at lo + k, row by row), with v0 = (2 - z - 1/z)^K (delta I)
// (stable shifts), T applied as the sequence operation
// (T V)(a) = (1/d) sum_(j,k) P_j V(d a + k - j) P_k^T in 300 digits. Rounding at 1e-300 leaves
// the eigenvalues that w kills unreached for the steps taken (their growth over rho, to the power
// steps, stays below 1e300).
double powersobolev(const std::vector<std::vector<Big>>& P, int r, int lo, int d, int K, int steps) {
  const int n = int(P.size()) - 1, R = n / (d - 1), rr = r * r;  // the window [-R, R]
  std::vector<Big> V(std::size_t((2 * R + 1) * rr), Big(0));
  for (int j = -K; j <= K; ++j) {
    Big c = 1;
    for (int i = 1; i <= K + j; ++i) c = c * (2 * K - i + 1) / i;
    for (int p = 0; p < r; ++p) V[std::size_t((j + R) * rr + p * r + p)] = (j % 2 == 0 ? c : Big(-c));
  }
  Big last = 0;
  for (int s = 0; s < steps; ++s) {
    std::vector<Big> W(V.size(), Big(0));
    for (int a = -R; a <= R; ++a)
      for (int j = 0; j <= n; ++j)
        for (int k = 0; k <= n; ++k) {
          const int b = d * a + (k + lo) - (j + lo);
          if (b < -R || b > R) continue;
          const Big* v = &V[std::size_t((b + R) * rr)];
          Big* w = &W[std::size_t((a + R) * rr)];
          for (int x = 0; x < r; ++x)
            for (int y = 0; y < r; ++y)
              for (int p = 0; p < r; ++p)
                for (int q = 0; q < r; ++q)
                  w[x * r + y] += P[std::size_t(j)][std::size_t(x * r + p)] * v[p * r + q] *
                                  P[std::size_t(k)][std::size_t(y * r + q)] / d;
        }
    Big norm = 0;
    for (const Big& x : W) norm += x * x;
    norm = sqrt(norm);
    for (Big& x : W) x /= norm;
    V = W;
    last = norm;
  }
  return double(-log(last) / (2 * log(Big(d))));
}

double powersobolev(const std::vector<Big>& p, int K, int steps, int d = 2) {
  std::vector<std::vector<Big>> P;
  for (const Big& c : p) P.push_back({c});
  return powersobolev(P, 1, 0, d, K, steps);
}

// The exponent the report gives, and whether it is a bound.
struct Given {
  double value = std::nan("");
  bool bound = false;
  std::string line;
};

Given sobolevline(const Mask1& mask, int dilation = 2) {
  TempDir dir;
  writefile(dir.file("mask.txt"), masktext(mask));
  ProgramResult run =
      runprogram(PHIATINT, {"--1d", "mask.txt", std::to_string(mask.r), std::to_string(dilation)}, dir.path);
  EXPECT_EQ(run.status, 0) << run.err;
  Given g;
  const std::string key = "Sobolev exponent: ";
  const std::size_t at = run.out.find(key);
  if (at == std::string::npos) return g;
  g.line = run.out.substr(at + key.size(), run.out.find('\n', at) - at - key.size());
  g.bound = g.line.rfind("at least ", 0) == 0;
  g.value = std::strtod(g.line.c_str() + (g.bound ? 9 : 0), nullptr);
  return g;
}

Given sobolevline(const std::vector<double>& mask, int dilation = 2) { return sobolevline(scalar1(0, mask), dilation); }

// An exact value where it is one; a bound below the truth and near it, with its reason.
void expectrightorbound(const Given& g, double truth, double near, const std::string& name) {
  if (g.bound) {
    EXPECT_LE(g.value, truth) << name << ": " << g.line;
    EXPECT_GE(g.value, truth - near) << name << ": " << g.line;
    EXPECT_NE(g.line.find('('), std::string::npos) << name << ": " << g.line;
  } else {
    EXPECT_NEAR(g.value, truth, 1e-6) << name << ": " << g.line;
  }
}

TEST(NearDegenerate, PerturbedCubicBSplineKeepsTwoSumRules) {
  // (1 + z)^4 / 8 + 2^-14 (1 - z^2)(1 + z)(1 + z/2): two sum rules, the exponent drops to 2.
  const std::vector<double> b3 = product<double>(0.125, {{1, 1}, {1, 1}, {1, 1}, {1, 1}});
  const std::vector<double> q = product<double>(std::ldexp(1.0, -14), {{1, 0, -1}, {1, 1}, {1, 0.5}});
  std::vector<double> p = b3;
  for (std::size_t i = 0; i < p.size(); ++i) p[i] += q[i];  // dyadic: exact
  const double truth = powersobolev(std::vector<Big>(p.begin(), p.end()), 3, 60);
  EXPECT_NEAR(truth, 2.0, 1e-6);  // the reference itself: rho = 1/16 up to the perturbation
  const Given g = sobolevline(p);
  EXPECT_FALSE(g.bound) << g.line;
  EXPECT_NEAR(g.value, truth, 1e-6) << g.line;
}

TEST(NearDegenerate, DependentShiftsOfAStretchedSpline) {
  // B4(x/2): the cubic B-spline's mask in z^2; phi is in H^s for s < 3.5, as B4 is.
  const Given g = sobolevline({0.125, 0, 0.5, 0, 0.75, 0, 0.5, 0, 0.125});
  expectrightorbound(g, 3.5, 0.5, "B4(x/2)");
}

TEST(NearDegenerate, EigenvalueOneNotSimple) {
  // hat(x/3) at dilation 2: the eigenvalue 1 of T is double; the autocorrelation is the element
  // of its eigenspace whose differences avoid it, and phi is in H^s for s < 1.5.
  const Given g = sobolevline({0.5, 0, 0, 1, 0, 0, 0.5});
  expectrightorbound(g, 1.5, 0.5, "hat(x/3)");
}

TEST(NearDegenerate, ReachedClusterTheFormsDisagreeOn) {
  // ((1 + z)/2)^12 (a + b z): nu = 12 - log2(2 (a^2 + b^2)) / 2 (the transfer operator of
  // |a + b z|^2 on the trigonometric polynomials of degree 1 has the eigenvalues 2(a^2 + b^2) and
  // 2ab), and the growth of T^n v0 in 300 digits says the same.
  const Big a("0.54253"), b("0.45747");
  std::vector<std::vector<Big>> f(12, {Big(0.5), Big(0.5)});
  f.push_back({a, b});
  const std::vector<Big> p = product(Big(2), f);
  const double closed = double(12 - log(2 * (a * a + b * b)) / log(Big(2)) / 2);
  EXPECT_NEAR(powersobolev(p, 13, 36), closed, 1e-6);
  std::vector<double> file;
  for (const Big& c : p) file.push_back(double(c));
  expectrightorbound(sobolevline(file), closed, 1e-3, "long mask");
}

}  // namespace

namespace {

// The cubic B-spline's mask plus 2^-e times the factors (dyadic: exact in the file).
std::vector<double> perturbedcubic(int e, const std::vector<std::vector<double>>& factors) {
  std::vector<double> p = product<double>(0.125, {{1, 1}, {1, 1}, {1, 1}, {1, 1}});
  const std::vector<double> q = product<double>(std::ldexp(1.0, -e), factors);
  for (std::size_t i = 0; i < q.size(); ++i) p[i] += q[i];
  return p;
}

TEST(NearDegenerate, PerturbedCubicBSplineKeepsOneSumRule) {
  // (1 + z)^4 / 8 + 2^-13 (1 - z^2)(1 + z/2): one sum rule, the exponent drops to 1.
  const std::vector<double> p = perturbedcubic(13, {{1, 0, -1}, {1, 0.5}});
  const double truth = powersobolev(std::vector<Big>(p.begin(), p.end()), 2, 60);
  EXPECT_NEAR(truth, 1.0, 1e-6);
  expectrightorbound(sobolevline(p), truth, 1e-3, "B3 + 2^-13");
}

TEST(NearDegenerate, PerturbedHermitePairKeepsOneSumRule) {
  // The Hermite pair with 2^-27 added to the slope row of A(-1): the value row is untouched, so
  // y = (1, 0) keeps the first sum rule, and no other. v0 reaches the eigenvalue 1/4 by 3e-17,
  // below the rounding of double precision: the exponent is 1, decided in 60 digits.
  Mask1 h = hermite();
  h.coef[0][2] += std::ldexp(1.0, -27);
  std::vector<std::vector<Big>> P;
  for (const auto& c : h.coef) P.push_back(std::vector<Big>(c.begin(), c.end()));
  const double truth = powersobolev(P, 2, h.lo, 2, 2, 60);
  EXPECT_NEAR(truth, 1.0, 1e-6);
  const Given g = sobolevline(h);
  EXPECT_FALSE(g.bound) << g.line;
  EXPECT_NEAR(g.value, truth, 1e-6) << g.line;
}

TEST(NearDegenerate, CosetSumsApartLeaveNoEigenvalueOne) {
  // The cubic B-spline with 5e-7 moved from the odd to the even coefficients: no sum rule, and
  // T's largest eigenvalue is 1 + 5e-14, not 1 (the growth of T^n (delta I) in 300 digits).
  std::vector<double> p = {0.125, 0.5, 0.75, 0.5, 0.125};
  p[0] += 5e-7, p[4] += 5e-7, p[1] -= 5e-7, p[3] -= 5e-7;
  EXPECT_LT(powersobolev(std::vector<Big>(p.begin(), p.end()), 0, 200), -1e-15);
  const Given g = sobolevline(p);
  EXPECT_EQ(g.line.rfind("none (", 0), 0u) << g.line;
  EXPECT_NE(g.line.find("no eigenvalue 1"), std::string::npos) << g.line;
}

TEST(NearDegenerate, RoundedPerturbationsBoundedBySumRules) {
  // ((1 + z + z^2)/3)^3 * 3 + 2^-29 (1 + z + z^2)^2 (1 - z)(1 + z/2) at dilation 3: two of its three
  // sum rules kept, coefficients rounded to double, and v0 reaches the eigenvalue near 1/81 by
  // about 1e-18, hidden by that rounding: the exponent is 2, or a bound below it.
  std::vector<std::vector<Big>> f(3, {Big(1) / 3, Big(1) / 3, Big(1) / 3});
  std::vector<Big> p = product(Big(3), f);
  const Big e = pow(Big(2), -29);
  const std::vector<Big> q = product(e, std::vector<std::vector<Big>>{{1, 1, 1}, {1, 1, 1}, {1, -1}, {1, Big(0.5)}});
  for (std::size_t i = 0; i < q.size(); ++i) p[i] += q[i];
  const double truth = powersobolev(p, 3, 80, 3);
  EXPECT_NEAR(truth, 2.0, 1e-6);
  std::vector<double> file;
  for (const Big& c : p) file.push_back(double(c));
  expectrightorbound(sobolevline(file, 3), truth, 1e-3, "rounded B3 at dilation 3");
}

}  // namespace
