#include "tests/linecasc/model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Entry [j][k] of the matrix at position p of a sequence of r x r matrices.
double& entry(std::vector<double>& s, int r, long p, int j, int k) {
  return s[std::size_t(p) * std::size_t(r * r) + std::size_t(j * r + k)];
}

// One term, sum + left * right, with the nan the data files carry where both operands of the
// product or of the addition are nans: the right factor's and the running sum's.
double addterm(double sum, double left, double right) {
  const double product = std::isnan(right) ? right : left * right;
  return std::isnan(sum) ? sum : product + sum;
}

double supportend(int sbound, int wbound, int D) {
  return double(sbound + (D - 1) * wbound) / double(D * (D - 1));
}

}  // namespace

ModelOutput modelrun(const RunInput& s) {
  const int r = s.r, n = s.n;
  const int d = s.d.empty() ? 2 : std::atoi(s.d.c_str());
  const int D = d < 0 ? -d : d;
  const int La = s.scal.high - s.scal.low, Lb = s.wav.high - s.wav.low;
  std::vector<double> a = s.scal.values, b = s.wav.values;

  std::vector<long> N(std::size_t(n) + 1, 0);
  N[1] = La;
  for (int q = 2; q <= n - 1; ++q) N[std::size_t(q)] = D * N[std::size_t(q) - 1] + La;
  long G = 1;
  for (int q = 1; q <= n - 1; ++q) G *= D;
  N[std::size_t(n)] = G * Lb + N[std::size_t(n) - 1];
  const long top = N[std::size_t(n)];

  std::vector<double> c(std::size_t(top + 1) * std::size_t(r * r), 0.0), cnext = c;
  for (std::size_t e = 0; e < a.size(); ++e) c[e] = a[e];
  for (int q = 2; q <= n - 1; ++q) {
    for (long i = 0; i <= N[std::size_t(q)]; ++i)
      for (int j = 0; j < r; ++j)
        for (int k = 0; k < r; ++k) {
          double& out = entry(cnext, r, i, j, k);
          out = 0.0;
          // Every m with 0 <= i - d*m <= La lies in this range; the test below picks them.
          long mlo = 0, mhi = N[std::size_t(q) - 1];
          if (d > 0) {
            mlo = std::max(0L, (i - La) / d - 1);
            mhi = std::min(mhi, i / d + 1);
          } else {
            mhi = std::min(mhi, long(La));
          }
          for (long m = mlo; m <= mhi; ++m) {
            long t = i - d * m;
            if (t < 0 || t > La) continue;
            for (int l = 0; l < r; ++l) out = addterm(out, entry(c, r, m, j, l), entry(a, r, t, l, k));
          }
        }
    std::swap(c, cnext);
  }

  ModelOutput out;
  for (int q = 1; q <= n; ++q) out.N.push_back(int(N[std::size_t(q)]));
  out.grid = int(G * D);
  out.x0 = supportend(s.scal.low, s.wav.low, D);
  out.x1 = supportend(s.scal.high, s.wav.high, D);
  const long clast = N[std::size_t(n) - 1];
  for (long i = 0; i <= top; ++i) {
    std::vector<double> row(static_cast<std::size_t>(r));
    long lo = (i - clast) / G, hi = i / G;
    if (lo <= 0) lo = 0;
    if (hi >= Lb) hi = Lb;
    for (int j = 0; j < r; ++j) {
      double w = 0.0;
      for (long p = lo; p <= hi; ++p)
        for (int l = 0; l < r; ++l) w = addterm(w, entry(b, r, p, j, l), entry(c, r, i - G * p, l, 0));
      row[std::size_t(j)] = w;
    }
    out.rows.push_back(row);
  }
  return out;
}
