#include "phiatint/sobolev/reachedcluster.h"
#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <utility>

#include "phiatint/linalg/orderedschur.h"
#include "phiatint/linalg/schur.h"

namespace phiatint {

namespace {

using C = std::complex<double>;

struct Cluster {
  double lo, hi, modulus;  // the moduli it holds, and their mean
  std::size_t first, last;  // its place among the moduli sorted by decreasing size
};

std::vector<Cluster> clusters(const Eigen::VectorXcd& diag, double floor) {
  std::vector<double> mod(std::size_t(diag.size()));
  for (Eigen::Index i = 0; i < diag.size(); ++i) mod[std::size_t(i)] = std::abs(diag(i));
  std::sort(mod.begin(), mod.end(), std::greater<double>());
  std::vector<Cluster> out;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= mod.size(); ++i) {
    const bool end = i == mod.size() || mod[i] < floor || mod[i] < mod[i - 1] * (1 - clustergap);
    if (!end) continue;
    double sum = 0;
    for (std::size_t k = start; k < i; ++k) sum += mod[k];
    out.push_back({mod[i - 1], mod[start], sum / double(i - start), start, i});
    start = i;
    if (i < mod.size() && mod[i] < floor) break;
  }
  return out;
}

// The relative distances of x from the invariant subspaces of U left in front as the clusters
// (their places among the sorted moduli of this form) are moved behind, one by one, until a
// distance passes stop.
std::vector<double> distances(const SchurForm& f, const Eigen::VectorXd& x, const std::vector<Cluster>& cl,
                              double stop) {
  Eigen::MatrixXcd U = f.U;
  Eigen::VectorXcd c = f.Q.adjoint() * x.cast<C>();
  const Eigen::Index n = U.rows();
  const double norm = c.norm();
  std::vector<double> out;
  Eigen::Index end = n;  // positions end.. hold the clusters moved so far
  for (const Cluster& k : cl) {
    const double lo = f.sorted[k.last - 1], hi = f.sorted[k.first];
    for (Eigen::Index p = end - 1; p >= 0; --p) {
      const double m = std::abs(U(p, p));
      if (m >= lo && m <= hi) {
        movedown(U, p, end - 1, nullptr, &c);
        --end;
      }
    }
    out.push_back(c.tail(n - end).norm() / norm);
    if (out.back() > stop) break;
  }
  return out;
}

}  // namespace

SchurForm schurform(const Eigen::MatrixXd& B) {
  ComplexSchurForm schur = complexschur(B.cast<C>());
  SchurForm f{std::move(schur.T), std::move(schur.U), {}};
  const Eigen::Index n = f.U.rows();
  Eigen::Index one = 0;
  for (Eigen::Index i = 1; i < n; ++i)
    if (std::abs(f.U(i, i) - 1.0) < std::abs(f.U(one, one) - 1.0)) one = i;
  if (n > 0) moveup(f.U, one, 0, &f.Q, nullptr);
  for (Eigen::Index i = 0; i < n; ++i) f.sorted.push_back(std::abs(f.U(i, i)));
  std::sort(f.sorted.begin(), f.sorted.end(), std::greater<double>());
  return f;
}

// B plus a perturbation of the size of rounding (fixed pseudo-random entries): where
// its Schur form disagrees with that of B, rounding decides.
Eigen::MatrixXd perturbed(const Eigen::MatrixXd& B) {
  const Eigen::Index n = B.rows();
  Eigen::MatrixXd E(n, n);
  unsigned long long state = 88172645463325252ULL;
  for (Eigen::Index j = 0; j < n; ++j)
    for (Eigen::Index i = 0; i < n; ++i) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      E(i, j) = double(state >> 11) / double(1ULL << 53) - 0.5;
    }
  return B + (perturbation * std::numeric_limits<double>::epsilon() * B.norm() / E.norm()) * E;
}

// From the top cluster down, each cluster is moved behind the others and v0's distance from
// the invariant subspace of the eigenvalues left in front is measured, in the Schur form of
// the operator and in that of the operator perturbed at the scale of rounding: the first
// cluster v0 lies away from in both, by distances that agree, is the one T^n v0 reaches.
Reach reach(const SchurForm& f, const SchurForm& g, const Eigen::VectorXd& x, double floor, double tol) {
  const std::vector<Cluster> cl = clusters(f.U.diagonal(), floor);
  const std::vector<double> d = distances(f, x, cl, maxtolerance), e = distances(g, x, cl, maxtolerance);
  Reach out;
  for (std::size_t k = 0; k < cl.size(); ++k) {
    const double a = d[std::min(k, d.size() - 1)], b = e[std::min(k, e.size() - 1)];
    const bool reached = a > tol && b > tol && std::fabs(a - b) <= 0.1 * std::max(a, b);
    if (!reached && std::max(a, b) <= maxtolerance) {
      out.inside = std::max(a, b);
      out.below = cl[k].lo;
      continue;
    }
    out.rho = cl[k].modulus;
    out.outside = a;
    if (!reached) {
      out.noisy = true;
      out.rho = std::max(cl[k].hi, g.sorted[cl[k].first]);
      return out;
    }
    double moved = 0;
    for (std::size_t i = cl[k].first; i < cl[k].last; ++i) moved += g.sorted[i];
    moved /= double(cl[k].last - cl[k].first);
    if (std::fabs(moved - out.rho) > resolvedchange * out.rho) {
      out.unresolved = true;
      out.rho = std::max(out.rho, moved) + 10 * std::fabs(moved - out.rho);
    }
    return out;
  }
  out.belowfloor = true;
  out.rho = floor;
  return out;
}

}  // namespace phiatint
