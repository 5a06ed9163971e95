#include <cstdint>
#include "phiatint/mask/sumrules.h"
#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include <boost/multiprecision/cpp_bin_float.hpp>

#include "phiatint/linalg/qr.h"
#include "phiatint/thresholds.h"

namespace phiatint {

namespace {

using C = std::complex<double>;


struct Monomial {
  int p, q;  // zeta1^p zeta2^q
};

// The monomials of degree below m, by degree; in one dimension only zeta1^p.
std::vector<Monomial> monomials(int m, int dims) {
  std::vector<Monomial> out;
  for (int deg = 0; deg < m; ++deg)
    for (int p = deg; p >= (dims == 2 ? 0 : deg); --p) out.push_back({p, deg - p});
  return out;
}

int indexof(const std::vector<Monomial>& mono, int p, int q) {
  for (std::size_t i = 0; i < mono.size(); ++i)
    if (mono[i].p == p && mono[i].q == q) return int(i);
  return -1;
}

// The dual cosets eta = 2 pi M^-T gamma, gamma over Z^s / M^T Z^s, eta = 0 first.
std::vector<std::array<double, 2>> dualcosets(const LatticeMask& P) {
  std::vector<std::array<double, 2>> out;
  if (P.dims == 1) {
    for (int g = 0; g < P.dilation(); ++g) out.push_back({2 * M_PI * g / P.d, 0});
    return out;
  }
  // M^T = [[m0, m2], [m1, m3]]; M^-T = adj(M^T) / det.
  const long long a = P.m[0], b = P.m[2], c = P.m[1], d = P.m[3], det = a * d - b * c;
  const long long D = std::llabs(det);
  std::vector<std::array<long long, 2>> reps;
  for (long long g1 = 0; g1 < D; ++g1)
    for (long long g2 = 0; g2 < D; ++g2) {
      bool fresh = true;
      for (const auto& h : reps) {
        const long long u = g1 - h[0], v = g2 - h[1];
        // adj(M^T) (u, v) divisible by det.
        if ((d * u - c * v) % det == 0 && (-b * u + a * v) % det == 0) fresh = false;
      }
      if (fresh) reps.push_back({g1, g2});
      if ((long long)reps.size() == D) break;
    }
  for (const auto& g : reps)
    out.push_back({2 * M_PI * double(d * g[0] - c * g[1]) / double(det), 2 * M_PI * double(-b * g[0] + a * g[1]) / double(det)});
  return out;
}

// The coefficients of (M^T zeta)^mu on the monomials of degree |mu|.
std::vector<double> powerofM(const LatticeMask& P, const Monomial& mu, const std::vector<Monomial>& mono) {
  std::vector<double> coef(mono.size(), 0.0);
  if (P.dims == 1) {
    coef[std::size_t(indexof(mono, mu.p, 0))] = std::pow(double(P.d), mu.p);
    return coef;
  }
  // (M^T zeta)_1 = m0 z1 + m2 z2, (M^T zeta)_2 = m1 z1 + m3 z2.
  auto binom = [](int n, int k) {
    double c = 1;
    for (int i = 1; i <= k; ++i) c = c * (n - i + 1) / i;
    return std::round(c);
  };
  const double a = double(P.m[0]), b = double(P.m[2]), c = double(P.m[1]), d = double(P.m[3]);
  for (int i = 0; i <= mu.p; ++i)
    for (int j = 0; j <= mu.q; ++j) {
      // (a z1)^i (b z2)^(p-i) (c z1)^j (d z2)^(q-j)
      const double v = binom(mu.p, i) * binom(mu.q, j) * std::pow(a, i) * std::pow(b, mu.p - i) * std::pow(c, j) *
                       std::pow(d, mu.q - j);
      if (v == 0.0) continue;
      coef[std::size_t(indexof(mono, i + j, mu.p + mu.q - i - j))] += v;
    }
  return coef;
}

struct Moments {
  std::vector<Eigen::MatrixXcd> Q;     // per monomial nu
  std::vector<Eigen::MatrixXd> size;   // the same sums over magnitudes
};

Moments moments(const LatticeMask& P, const std::array<double, 2>& eta, const std::vector<Monomial>& mono) {
  const int r = P.r;
  const double c1 = 0.5 * (double(P.box.xlo) + P.box.xhi), c2 = 0.5 * (double(P.box.ylo) + P.box.yhi);
  Moments m;
  m.Q.assign(mono.size(), Eigen::MatrixXcd::Zero(r, r));
  m.size.assign(mono.size(), Eigen::MatrixXd::Zero(r, r));
  std::vector<double> factorial(64, 1.0);
  for (int i = 1; i < 64; ++i) factorial[std::size_t(i)] = factorial[std::size_t(i - 1)] * i;
  const double det = double(P.det());
  // 64-bit counters: a box may end at INT_MAX.
  for (std::int64_t w1 = P.box.xlo; w1 <= P.box.xhi; ++w1)
    for (std::int64_t w2 = P.box.ylo; w2 <= P.box.yhi; ++w2) {
      const int k1 = int(w1), k2 = int(w2);
      const double* Pk = P.at(k1, k2);
      const double t1 = k1 - c1, t2 = P.dims == 2 ? k2 - c2 : 0.0;
      const C phase = std::polar(1.0, -(t1 * eta[0] + t2 * eta[1]));
      for (std::size_t n = 0; n < mono.size(); ++n) {
        const int p = mono[n].p, q = mono[n].q;
        const double mag = std::pow(std::fabs(t1), p) * std::pow(std::fabs(t2), q) / (factorial[std::size_t(p)] * factorial[std::size_t(q)] * det);
        const double real = std::pow(t1, p) * std::pow(t2, q) / (factorial[std::size_t(p)] * factorial[std::size_t(q)] * det);
        const C f = phase * std::pow(C(0, -1), p + q) * real;
        for (int a = 0; a < r; ++a)
          for (int b = 0; b < r; ++b) {
            m.Q[n](a, b) += f * Pk[a * r + b];
            m.size[n](a, b) += mag * std::fabs(Pk[a * r + b]);
          }
      }
    }
  return m;
}

// Whether the sum rules of order m hold.
bool orderholds(const LatticeMask& P, const Eigen::VectorXd& y, int m) {
  const int r = P.r;
  const std::vector<Monomial> mono = monomials(m, P.dims);
  const std::vector<std::array<double, 2>> etas = dualcosets(P);
  const Eigen::Index N = Eigen::Index(mono.size());
  const Eigen::Index unknowns = (N - 1) * r, rows = Eigen::Index(etas.size()) * N * r;
  Eigen::MatrixXcd G = Eigen::MatrixXcd::Zero(rows, unknowns);
  Eigen::VectorXcd b = Eigen::VectorXcd::Zero(rows);
  Eigen::MatrixXd Gsize = Eigen::MatrixXd::Zero(rows, unknowns);
  Eigen::VectorXd bsize = Eigen::VectorXd::Zero(rows);
  std::vector<std::vector<double>> A(mono.size());
  for (std::size_t mu = 0; mu < mono.size(); ++mu) A[mu] = powerofM(P, mono[mu], mono);
  for (std::size_t e = 0; e < etas.size(); ++e) {
    const Moments mom = moments(P, etas[e], mono);
    const Eigen::Index base = Eigen::Index(e) * N * r;
    for (std::size_t mu = 0; mu < mono.size(); ++mu)
      for (std::size_t lp = 0; lp < mono.size(); ++lp) {
        const double a = A[mu][lp];
        if (a == 0.0) continue;
        // zeta^lambda with lambda = lambda' + nu.
        for (std::size_t nu = 0; nu < mono.size(); ++nu) {
          const int lam = indexof(mono, mono[lp].p + mono[nu].p, mono[lp].q + mono[nu].q);
          if (lam < 0) continue;
          const Eigen::Index row = base + Eigen::Index(lam) * r;
          // y_mu (1 x r) times a Q_nu: entry t gets sum_s y_mu(s) a Q_nu(s, t).
          for (int s = 0; s < r; ++s)
            for (int t = 0; t < r; ++t) {
              const C v = a * mom.Q[nu](s, t);
              const double sz = std::fabs(a) * mom.size[nu](s, t);
              if (mu == 0) {
                b(row + t) -= y(s) * v;
                bsize(row + t) += std::fabs(y(s)) * sz;
              } else {
                G(row + t, Eigen::Index(mu - 1) * r + s) += v;
                Gsize(row + t, Eigen::Index(mu - 1) * r + s) += sz;
              }
            }
        }
      }
    if (e == 0)  // - y^(zeta)
      for (std::size_t mu = 0; mu < mono.size(); ++mu)
        for (int s = 0; s < r; ++s) {
          const Eigen::Index row = base + Eigen::Index(mu) * r + s;
          if (mu == 0) {
            b(row) += y(s);
            bsize(row) += std::fabs(y(s));
          } else {
            G(row, Eigen::Index(mu - 1) * r + s) -= 1.0;
            Gsize(row, Eigen::Index(mu - 1) * r + s) += 1.0;
          }
        }
  }
  Eigen::VectorXcd x = Eigen::VectorXcd::Zero(unknowns);
  if (unknowns > 0) x = minimumnormsolution(G, b);
  const double residual = (G * x - b).norm();
  const double size = (Gsize * x.cwiseAbs() + bsize).norm();
  return residual <= sumrulerounding * std::numeric_limits<double>::epsilon() * size;
}

// A scalar mask (r = 1): y is a number and the conditions at eta = 0 hold once the sum is |det M|,
// so the sum rules of order m hold exactly when every Taylor coefficient of degree below m of
// P^ at each eta != 0 vanishes. Those are the moments sum_k P_k e^(-i k~ . eta) k~^nu, formed in
// 50 digits from the file's doubles (dyadic rationals), so that the only rounding left is the
// file's own: a moment counts as zero within sumruletolerance of the same sum over magnitudes.
using Real = boost::multiprecision::cpp_bin_float_50;

struct Point {
  Real value, magnitude;          // P_k and |P_k|
  std::vector<Real> t1, t2;       // the powers of k~ = k - c up to maxsumrules
  std::vector<Real> a1, a2;       // ... of |k~|
};

// The dual cosets as rationals: eta = 2 pi (num1, num2) / den, eta = 0 first.
struct Coset {
  long long num1, num2, den;
};

std::vector<Coset> rationalcosets(const LatticeMask& P) {
  std::vector<Coset> out;
  if (P.dims == 1) {
    for (int g = 0; g < P.dilation(); ++g) out.push_back({g, 0, P.d});
    return out;
  }
  const long long a = P.m[0], b = P.m[2], c = P.m[1], d = P.m[3], det = a * d - b * c;
  const long long D = std::llabs(det);
  std::vector<std::array<long long, 2>> reps;
  for (long long g1 = 0; g1 < D; ++g1)
    for (long long g2 = 0; g2 < D; ++g2) {
      bool fresh = true;
      for (const auto& h : reps) {
        const long long u = g1 - h[0], v = g2 - h[1];
        if ((d * u - c * v) % det == 0 && (-b * u + a * v) % det == 0) fresh = false;
      }
      if (fresh) reps.push_back({g1, g2});
      if ((long long)reps.size() == D) break;
    }
  for (const auto& g : reps) out.push_back({d * g[0] - c * g[1], -b * g[0] + a * g[1], det});
  return out;
}

int scalarorder(const LatticeMask& P) {
  // The centre c of the support, doubled so that 2 k~ is an integer.
  const long long c1 = (long long)P.box.xlo + P.box.xhi, c2 = P.dims == 2 ? (long long)P.box.ylo + P.box.yhi : 0;
  std::vector<Point> pts;
  Real sum = 0, magnitudes = 0;
  for (std::int64_t w1 = P.box.xlo; w1 <= P.box.xhi; ++w1)
    for (std::int64_t w2 = P.box.ylo; w2 <= P.box.yhi; ++w2) {
      const double v = *P.at(int(w1), int(w2));
      if (v == 0.0) continue;
      Point p;
      p.value = v;
      p.magnitude = std::fabs(v);
      sum += p.value;
      magnitudes += p.magnitude;
      const Real t1 = Real(2 * w1 - c1) / 2, t2 = Real(P.dims == 2 ? 2 * w2 - c2 : 0) / 2;
      p.t1.assign(maxsumrules, Real(1));
      p.t2.assign(maxsumrules, Real(1));
      for (int j = 1; j < maxsumrules; ++j) {
        p.t1[std::size_t(j)] = p.t1[std::size_t(j - 1)] * t1;
        p.t2[std::size_t(j)] = p.t2[std::size_t(j - 1)] * t2;
      }
      p.a1 = p.t1;
      p.a2 = p.t2;
      for (Real& x : p.a1) x = abs(x);
      for (Real& x : p.a2) x = abs(x);
      pts.push_back(std::move(p));
    }
  const Real tolerance = sumruletolerance;
  if (abs(sum - Real(P.det())) > tolerance * magnitudes) return 0;
  // The phases e^(-i k~ . eta) at each eta != 0.
  const std::vector<Coset> cosets = rationalcosets(P);
  const Real pi = 4 * atan(Real(1));
  std::vector<std::vector<Real>> re(cosets.size()), im(cosets.size());
  for (std::size_t e = 1; e < cosets.size(); ++e) {
    std::size_t i = 0;
    for (std::int64_t w1 = P.box.xlo; w1 <= P.box.xhi; ++w1)
      for (std::int64_t w2 = P.box.ylo; w2 <= P.box.yhi; ++w2) {
        if (*P.at(int(w1), int(w2)) == 0.0) continue;
        // k~ . eta = 2 pi ((2 w1 - c1) num1 + (2 w2 - c2) num2) / (2 den), reduced exactly.
        const long long den2 = 2 * cosets[e].den;
        long long n = ((2 * w1 - c1) % den2) * (cosets[e].num1 % den2) % den2;
        if (P.dims == 2) n = (n + ((2 * w2 - c2) % den2) * (cosets[e].num2 % den2)) % den2;
        const Real angle = 2 * pi * Real(n) / Real(den2);
        re[e].push_back(pts[i].value * cos(angle));
        im[e].push_back(-pts[i].value * sin(angle));
        ++i;
      }
  }
  for (int order = 0; order < maxsumrules; ++order) {
    // The moments of degree order: k~1^p k~2^q, p + q = order.
    for (int p = order; p >= (P.dims == 2 ? 0 : order); --p) {
      const int q = order - p;
      Real size = 0;
      for (const Point& x : pts) size += x.magnitude * x.a1[std::size_t(p)] * x.a2[std::size_t(q)];
      for (std::size_t e = 1; e < cosets.size(); ++e) {
        Real mr = 0, mi = 0;
        for (std::size_t i = 0; i < pts.size(); ++i) {
          const Real t = pts[i].t1[std::size_t(p)] * pts[i].t2[std::size_t(q)];
          mr += re[e][i] * t;
          mi += im[e][i] * t;
        }
        if (sqrt(mr * mr + mi * mi) > tolerance * size) return order;
      }
    }
  }
  return maxsumrules;
}

}  // namespace

int sumruleorder(const LatticeMask& P, const Eigen::VectorXd& y) {
  if (P.r == 1) return scalarorder(P);
  int order = 0;
  while (order < maxsumrules && orderholds(P, y, order + 1)) ++order;
  return order;
}

}  // namespace phiatint
