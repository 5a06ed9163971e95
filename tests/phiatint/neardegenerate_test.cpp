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

// nu = -log(rho) / (2 log 2), rho the growth of T^n v0 for a scalar mask at dilation 2 (its
// exact coefficients), with
// v0 = (2 - z - 1/z)^K (stable shifts), T applied as the sequence operation
// (T V)(a) = (1/2) sum_(j,k) p_j p_k V(2a + k - j) in 300 digits. Rounding at 1e-300 leaves the
// eigenvalues that w kills unreached for the steps taken (their growth over rho, to the power
// steps, stays below 1e300).
double powersobolev(const std::vector<Big>& p, int K, int steps) {
  const int n = int(p.size()) - 1, R = n;  // the window [-R, R]
  std::vector<Big> V(std::size_t(2 * R + 1), Big(0));
  for (int j = -K; j <= K; ++j) {
    Big c = 1;
    for (int i = 1; i <= K + j; ++i) c = c * (2 * K - i + 1) / i;
    V[std::size_t(j + R)] = (j % 2 == 0 ? c : Big(-c));
  }
  // The autocorrelation of the mask: h_m = sum_k p_k p_(k+m).
  std::vector<Big> h(std::size_t(2 * n + 1), Big(0));
  for (int k = 0; k <= n; ++k)
    for (int l = 0; l <= n; ++l) h[std::size_t(l - k + n)] += p[std::size_t(k)] * p[std::size_t(l)];
  Big ratio = 0, last = 0;
  for (int s = 0; s < steps; ++s) {
    std::vector<Big> W(V.size(), Big(0));
    for (int a = -R; a <= R; ++a)
      for (int m = -n; m <= n; ++m) {
        const int b = 2 * a + m;
        if (b >= -R && b <= R) W[std::size_t(a + R)] += h[std::size_t(m + n)] * V[std::size_t(b + R)] / 2;
      }
    Big norm = 0;
    for (const Big& x : W) norm += x * x;
    norm = sqrt(norm);
    for (Big& x : W) x /= norm;
    ratio = norm;
    V = W;
    last = ratio;
  }
  return double(-log(last) / (2 * log(Big(2))));
}

// The exponent the report gives, and whether it is a bound.
struct Given {
  double value = std::nan("");
  bool bound = false;
  std::string line;
};

Given sobolevline(const std::vector<double>& mask, int dilation = 2) {
  TempDir dir;
  writefile(dir.file("mask.txt"), masktext(scalar1(0, mask)));
  ProgramResult run = runprogram(PHIATINT, {"--1d", "mask.txt", "1", std::to_string(dilation)}, dir.path);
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
