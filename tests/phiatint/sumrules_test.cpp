// The sum rules of long scalar masks: the orthogonal Daubechies filters of N = 2..20 and
// filters of the same families with other roots of the same polynomial (as the symlets choose)
// have exactly N, whatever the rounding of their coefficients to double. The filters are made
// here by spectral factorisation: the roots y of sum_(k < N) C(N - 1 + k, k) y^k (Durand-Kerner
// in long double), z from y = (2 - z - 1/z) / 4, and P(z) = 2 ((1 + z)/2)^N prod (z - z_i) / norm.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "tests/common/runprogram.h"
#include "tests/phiatint/masks.h"

namespace {

using CL = std::complex<long double>;

// The roots of the polynomial with these coefficients (lowest power first), by Durand-Kerner.
std::vector<CL> roots(const std::vector<long double>& c) {
  const std::size_t n = c.size() - 1;
  std::vector<CL> z(n);
  for (std::size_t i = 0; i < n; ++i) z[i] = std::pow(CL(0.4L, 0.9L), (long double)i);
  auto value = [&](CL x) {
    CL v = c[n];
    for (std::size_t k = n; k-- > 0;) v = v * x + c[k];
    return v / c[n];
  };
  for (int it = 0; it < 5000; ++it) {
    long double change = 0;
    for (std::size_t i = 0; i < n; ++i) {
      CL den = 1;
      for (std::size_t j = 0; j < n; ++j)
        if (j != i) den *= z[i] - z[j];
      const CL step = value(z[i]) / den;
      z[i] -= step;
      change = std::max(change, std::abs(step));
    }
    if (change < 1e-17L) break;
  }
  return z;
}

// The filter of N vanishing moments with the roots inside the unit circle (Daubechies), or
// with every second root (by the real part of y) reflected outside (another phase).
std::vector<double> daubechies(int N, bool alternate) {
  std::vector<long double> c(static_cast<std::size_t>(N));
  for (int k = 0; k < N; ++k) {
    long double b = 1;
    for (int i = 1; i <= k; ++i) b = b * (N - 1 + i) / i;  // C(N - 1 + k, k)
    c[std::size_t(k)] = b;
  }
  std::vector<CL> ys = N > 1 ? roots(c) : std::vector<CL>{};
  std::sort(ys.begin(), ys.end(), [](CL a, CL b) { return a.real() < b.real() || (a.real() == b.real() && a.imag() < b.imag()); });
  std::vector<CL> p = {CL(1)};
  auto times = [&](CL a0, CL a1) {
    std::vector<CL> q(p.size() + 1, CL(0));
    for (std::size_t i = 0; i < p.size(); ++i) {
      q[i] += p[i] * a0;
      q[i + 1] += p[i] * a1;
    }
    p = q;
  };
  for (int i = 0; i < N; ++i) times(0.5L, 0.5L);
  int group = -1;
  long double last = -1e30L;
  for (const CL& y : ys) {
    if (std::fabs(y.real() - last) > 1e-9L) ++group, last = y.real();
    const CL b = 2.0L - 4.0L * y, disc = std::sqrt(b * b - 4.0L);
    CL z = (b + disc) / 2.0L;
    if ((std::abs(z) < 1) == (alternate && group % 2 == 1)) z = (b - disc) / 2.0L;
    times(-z, CL(1));
  }
  long double sum = 0;
  for (const CL& x : p) sum += x.real();
  std::vector<double> out;
  for (const CL& x : p) out.push_back(double(2 * x.real() / sum));
  return out;
}

std::string sumrulesline(const std::vector<double>& mask) {
  TempDir dir;
  writefile(dir.file("mask.txt"), masktext(scalar1(0, mask)));
  ProgramResult run = runprogram(PHIATINT, {"--1d", "mask.txt", "1"}, dir.path);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::size_t at = run.out.find("Sum rules");
  return at == std::string::npos ? "" : run.out.substr(at, run.out.find(':', at) - at);
}

TEST(SumRules, FamiliesCountedRight) {
  for (int N = 2; N <= 20; ++N)
    for (bool alternate : {false, true}) {
      if (alternate && N < 4) continue;
      const std::vector<double> h = daubechies(N, alternate);
      ASSERT_EQ(h.size(), std::size_t(2 * N));
      EXPECT_EQ(sumrulesline(h), "Sum rules of order " + std::to_string(N))
          << (alternate ? "other roots, N = " : "db") << N;
    }
}

}  // namespace
