#include "transition.h"

#include "masksum.h"

#include "intoperator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <complex>
#include <cstdio>
#include <limits>

namespace {

// Eigenvalues this close to d^-n form the cluster tested for polynomial eigenvectors.
constexpr double clustertolerance = 1e-5;
// A principal angle (its sine) below this between the extended eigenvectors and the
// polynomials counts as zero.
constexpr double polynomialtolerance = 1e-6;
constexpr int maxextensions = 8;

// Calls add(row, col, value) for every term of T from sequences on the window to (columns
// b) into sequences on the window from (rows a): the terms P_j[p][s] P_k[q][t] / |det M| with
// b = M a + k - j. With to = from this is T itself; with a larger to, it is the map that
// extends a left eigenvector.
template <class Add>
void transitionterms(const LatticeMask& P, const Window& from, const Window& to, Add add) {
  const Box& s = P.box;
  const int r = P.r, rr = r * r;
  const double det = P.det();
  for (int a1 = -from.rx; a1 <= from.rx; ++a1)
    for (int a2 = -from.ry; a2 <= from.ry; ++a2) {
      const Eigen::Index row = Eigen::Index(from.point(a1, a2)) * rr;
      for (std::int64_t j1 = s.xlo; j1 <= s.xhi; ++j1)
        for (int j2 = s.ylo; j2 <= s.yhi; ++j2) {
          const double* Pj = P.at(j1, j2);
          for (std::int64_t k1 = s.xlo; k1 <= s.xhi; ++k1)
            for (int k2 = s.ylo; k2 <= s.yhi; ++k2) {
              // In 64 bits, whatever the box's ends: d a + k - j may leave the 32-bit range.
              const std::int64_t b1 = std::int64_t(P.d) * a1 + k1 - j1,
                                 b2 = P.dims == 2 ? std::int64_t(P.d) * a2 + k2 - j2 : 0;
              if (!to.holds(b1, b2)) continue;
              const double* Pk = P.at(k1, k2);
              const Eigen::Index col = Eigen::Index(to.point(int(b1), int(b2))) * rr;
              for (int p = 0; p < r; ++p)
                for (int q = 0; q < r; ++q)
                  for (int u = 0; u < r; ++u)
                    for (int t = 0; t < r; ++t) {
                      const double v = Pj[p * r + u] * Pk[q * r + t];
                      if (v != 0.0) add(row + p * r + q, col + u * r + t, v / det);
                    }
            }
        }
    }
}

// The next window out: the largest whose sequences T maps into w.
Window extendedwindow(const LatticeMask& P, const Window& w) {
  const int D = P.dilation();
  Window next;
  next.rx = D * w.rx + D - 1 - (P.box.xhi - P.box.xlo);
  next.ry = P.dims == 2 ? D * w.ry + D - 1 - (P.box.yhi - P.box.ylo) : 0;
  return next;
}

using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// The left eigenvectors in the columns of L (a row per unknown), on w, extended through l = l T / lambda once and then
// until the window reaches radius reach in each direction; w becomes that window.
RowMatrix extend(const LatticeMask& P, RowMatrix L, double lambda, Window& w, int reach) {
  const int rr = P.r * P.r;
  for (int step = 0; step < maxextensions && (step == 0 || w.rx < reach || (P.dims == 2 && w.ry < reach)); ++step) {
    const Window next = extendedwindow(P, w);
    RowMatrix E = RowMatrix::Zero(Eigen::Index(next.points()) * rr, L.cols());
    transitionterms(P, w, next, [&](Eigen::Index row, Eigen::Index col, double v) {
      E.row(col) += (v / lambda) * L.row(row);
    });
    L = std::move(E);
    w = next;
  }
  return L;
}

// An orthonormal basis of the matrix-valued polynomials of total degree below degree on w
// (monomials in the coordinates scaled by the window's radius, one per entry (p, q)).
Eigen::MatrixXd polynomialbasis(const LatticeMask& P, const Window& w, int degree) {
  const int rr = P.r * P.r;
  std::vector<std::pair<int, int>> mono;
  for (int n = 0; n < degree; ++n)
    for (int e = n; e >= (P.dims == 2 ? 0 : n); --e) mono.push_back({e, n - e});
  Eigen::MatrixXd B = Eigen::MatrixXd::Zero(Eigen::Index(w.points()) * rr, Eigen::Index(mono.size()) * rr);
  const double sx = std::max(1, w.rx), sy = std::max(1, w.ry);
  for (int a1 = -w.rx; a1 <= w.rx; ++a1)
    for (int a2 = -w.ry; a2 <= w.ry; ++a2)
      for (std::size_t m = 0; m < mono.size(); ++m) {
        const double value = std::pow(a1 / sx, mono[m].first) * std::pow(a2 / sy, mono[m].second);
        for (int e = 0; e < rr; ++e)
          B(Eigen::Index(w.point(a1, a2)) * rr + e, Eigen::Index(m) * rr + e) = value;
      }
  Eigen::HouseholderQR<Eigen::MatrixXd> qr(B);
  return qr.householderQ() * Eigen::MatrixXd::Identity(B.rows(), B.cols());
}

// The dimension of the polynomial part of the span of the columns of E: the number of
// principal angles between span E and span Q (orthonormal columns) whose sine is zero.
int polynomialdimension(const Eigen::MatrixXd& E, const Eigen::MatrixXd& Q) {
  Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(E);
  qr.setThreshold(1e-10);
  const Eigen::Index rank = qr.rank();
  if (rank == 0) return 0;
  const Eigen::MatrixXd U = (qr.householderQ() * Eigen::MatrixXd::Identity(E.rows(), E.cols())).leftCols(rank);
  const Eigen::MatrixXd away = U - Q * (Q.transpose() * U);
  // The squared sines are the eigenvalues of away^T away.
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(away.transpose() * away, Eigen::EigenvaluesOnly);
  int count = 0;
  for (Eigen::Index i = 0; i < es.eigenvalues().size(); ++i)
    if (es.eigenvalues()(i) <= polynomialtolerance * polynomialtolerance) ++count;
  return count;
}

// The windows past W and the polynomial basis there, the same for every cluster.
struct Extension {
  Window window;
  Eigen::MatrixXd basis;
};

// How many eigenvalues of the cluster at lambda have polynomial left eigenvectors.
// Ts is T on the symmetric sequences, in the basis S.
int polynomialcount(const LatticeMask& P, const Eigen::MatrixXd& Ts, const Eigen::MatrixXd& S, const Window& w,
                    double lambda, int cluster, int degree, Extension& ext) {
  const Eigen::Index n = Ts.rows();
  Eigen::BDCSVD<Eigen::MatrixXd> svd(Ts - lambda * Eigen::MatrixXd::Identity(n, n), Eigen::ComputeFullU);
  // u^T (Ts - lambda I) = sigma v^T: the columns of U for the least sigma are left eigenvectors,
  // and S u is the same functional on all sequences (T commutes with V -> V(-.)^T).
  RowMatrix L = S * svd.matrixU().rightCols(cluster);
  Window big = w;
  const Eigen::MatrixXd E = extend(P, L, lambda, big, degree + 1);
  if (ext.basis.size() == 0) {
    ext.window = big;
    ext.basis = polynomialbasis(P, big, degree);
  }
  return polynomialdimension(E, ext.basis);
}

// An orthonormal basis (columns) of the symmetric sequences V(-a) = V(a)^T on w, which T maps
// into themselves; the autocorrelation of phi is one of them.
Eigen::MatrixXd symmetricbasis(const Window& w, int r) {
  const Eigen::Index n = Eigen::Index(w.points()) * r * r;
  std::vector<std::pair<Eigen::Index, Eigen::Index>> pairs;
  for (int a1 = -w.rx; a1 <= w.rx; ++a1)
    for (int a2 = -w.ry; a2 <= w.ry; ++a2)
      for (int p = 0; p < r; ++p)
        for (int q = 0; q < r; ++q) {
          const Eigen::Index i = Eigen::Index(w.point(a1, a2)) * r * r + p * r + q;
          const Eigen::Index j = Eigen::Index(w.point(-a1, -a2)) * r * r + q * r + p;
          if (i <= j) pairs.push_back({i, j});
        }
  Eigen::MatrixXd S = Eigen::MatrixXd::Zero(n, Eigen::Index(pairs.size()));
  for (std::size_t c = 0; c < pairs.size(); ++c) {
    const auto [i, j] = pairs[c];
    if (i == j) {
      S(i, Eigen::Index(c)) = 1.0;
    } else {
      S(i, Eigen::Index(c)) = S(j, Eigen::Index(c)) = std::sqrt(0.5);
    }
  }
  return S;
}

}  // namespace

Window transitionwindow(const LatticeMask& P) {
  const int D1 = P.dilation() - 1;
  Window w;
  w.rx = (P.box.xhi - P.box.xlo) / D1;
  w.ry = P.dims == 2 ? (P.box.yhi - P.box.ylo) / D1 : 0;
  return w;
}

Eigen::MatrixXd transitionoperator(const LatticeMask& P, const Window& w) {
  const Eigen::Index n = Eigen::Index(w.points()) * P.r * P.r;
  Eigen::MatrixXd T = Eigen::MatrixXd::Zero(n, n);
  transitionterms(P, w, w, [&](Eigen::Index row, Eigen::Index col, double v) { T(row, col) += v; });
  return T;
}

Sobolev sobolevexponent(const LatticeMask& P, int sumrules) {
  Sobolev s;
  s.sumrules = sumrules;
  s.window = transitionwindow(P);
  s.unknowns = s.window.points() * P.r * P.r;
  if (s.unknowns > maxtransitionunknowns) {
    s.toolarge = true;
    s.failure = "the transition operator on the window [" + std::to_string(-s.window.rx) + "," +
                std::to_string(s.window.rx) + "]" +
                (P.dims == 2 ? "[" + std::to_string(-s.window.ry) + "," + std::to_string(s.window.ry) + "]" : "") +
                " has " + std::to_string(s.unknowns) + " unknowns, more than the " +
                std::to_string(maxtransitionunknowns) + " its dense eigenproblems take on";
    return s;
  }
  const Eigen::MatrixXd T = transitionoperator(P, s.window);
  const double scale = operatorscale(T);
  if (scale > maxoperatorscale) {
    char text[300];
    std::snprintf(text, sizeof text,
                  "the transition operator has the scale %.6g (its largest row sum of magnitudes), beyond the "
                  "%.6g up to which its eigenvalues can be told apart from 1, so no exponent can be vouched for",
                  scale, maxoperatorscale);
    s.failure = text;
    return s;
  }
  const Eigen::MatrixXd S = symmetricbasis(s.window, P.r);
  const Eigen::MatrixXd Ts = S.transpose() * T * S;
  s.eigenvalues = bymodulus(Eigen::EigenSolver<Eigen::MatrixXd>(Ts, false).eigenvalues());
  const Eigen::Index n = s.eigenvalues.size();
  s.polynomial.assign(std::size_t(n), false);

  const int degree = 2 * sumrules;  // polynomial functionals of degree below 2k
  Extension ext;
  double lambda = 1.0;
  for (int deg = 0; deg < degree; ++deg, lambda /= (P.dims == 2 ? 2 : P.d)) {
    std::vector<Eigen::Index> members;
    for (Eigen::Index i = 0; i < n; ++i)
      if (!s.polynomial[std::size_t(i)] && std::abs(s.eigenvalues(i) - lambda) <= clustertolerance) members.push_back(i);
    if (members.empty()) continue;
    const int count = std::min(int(members.size()), polynomialcount(P, Ts, S, s.window, lambda, int(members.size()), degree, ext));
    std::stable_sort(members.begin(), members.end(), [&](Eigen::Index a, Eigen::Index b) {
      return std::abs(s.eigenvalues(a) - lambda) < std::abs(s.eigenvalues(b) - lambda);
    });
    for (int i = 0; i < count; ++i) s.polynomial[std::size_t(members[std::size_t(i)])] = true;
    if (count > 0) s.setaside.push_back({lambda, count});
  }

  for (Eigen::Index i = 0; i < n; ++i)
    if (!s.polynomial[std::size_t(i)]) s.rho = std::max(s.rho, std::abs(s.eigenvalues(i)));
  s.exponent = s.rho > 0 ? -0.5 * std::log(s.rho) / std::log(double(P.dilation()))
                         : std::numeric_limits<double>::infinity();
  s.converges = sumrules >= 1 && s.rho < 1.0 - clustertolerance;
  s.computed = true;
  return s;
}
