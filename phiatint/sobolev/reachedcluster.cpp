#include "phiatint/sobolev/reachedcluster.h"
#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <utility>

#include "phiatint/linalg/orderedschur.h"
#include "phiatint/linalg/schur.h"
#include "phiatint/thresholds.h"

namespace phiatint {

namespace {

using C = std::complex<double>;

}  // namespace

std::vector<Cluster> clusters(const SchurForm& f, double floor, double gap) {
  const std::vector<double>& mod = f.sorted;
  std::vector<Cluster> out;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= mod.size(); ++i) {
    const bool end = i == mod.size() || mod[i] < floor || mod[i] < mod[i - 1] * (1 - gap);
    if (!end) continue;
    double sum = 0;
    for (std::size_t k = start; k < i; ++k) sum += mod[k];
    out.push_back({mod[i - 1], mod[start], sum / double(i - start), start, i});
    start = i;
    if (i < mod.size() && mod[i] < floor) break;
  }
  return out;
}

namespace {

// The relative distances of x from the invariant subspaces of U left in front as the clusters
// (their places among the sorted moduli of this form) are moved behind, one at a time.
struct Distances {
  const SchurForm& f;
  Eigen::MatrixXcd U;
  Eigen::VectorXcd c;
  Eigen::Index end;  // positions end.. hold the clusters moved so far
  double norm;

  Distances(const SchurForm& form, const Eigen::VectorXd& x)
      : f(form), U(form.U), c(form.Q.adjoint() * x.cast<C>()), end(form.U.rows()), norm(c.norm()) {}

  // Moves the cluster k behind; the distance of x from the subspace left in front.
  double pass(const Cluster& k) {
    const double lo = f.sorted[k.last - 1], hi = f.sorted[k.first];
    for (Eigen::Index p = end - 1; p >= 0; --p) {
      const double m = std::abs(U(p, p));
      if (m >= lo && m <= hi) {
        movedown(U, p, end - 1, nullptr, &c);
        --end;
      }
    }
    return c.tail(U.rows() - end).norm() / norm;
  }
};

// Where the perturbed form moves the cluster reached by more than resolvedchange, rho is a bound.
void resolve(const SchurForm& g, const Cluster& k, Reach& out) {
  double moved = 0;
  for (std::size_t i = k.first; i < k.last; ++i) moved += g.sorted[i];
  moved /= double(k.last - k.first);
  if (std::fabs(moved - out.rho) > resolvedchange * out.rho) {
    out.kind = ReachKind::unresolved;
    out.rho = std::max(out.rho, moved) + 10 * std::fabs(moved - out.rho);
  }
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
// the invariant subspace of the eigenvalues left in front is measured in both forms. The noise
// of a distance is the larger of the rounding in v0 and the change between the forms.
Reach reach(const SchurForm& f, const SchurForm& g, const Eigen::VectorXd& x, double floor, double noise) {
  const std::vector<Cluster> cl = clusters(f, floor, clustergap);
  Distances d(f, x), e(g, x);
  Reach out;
  double seen = noise;  // the largest distance passed in the form of T, at least the noise
  for (const Cluster& k : cl) {
    out.cluster = std::size_t(&k - cl.data());
    const double a = d.pass(k), b = e.pass(k);
    const double level = std::max(noise, std::fabs(a - b));
    // A distance in the form of T (whose rounding is that of the computation) far above every one
    // passed is no rounding, however the perturbed form disagrees.
    const bool jumped = a > jumpfactor * seen;
    if (std::max(a, b) <= noisefactor * level && !jumped) {
      out.inside = std::max(a, b);
      out.below = k.lo;
      seen = std::max(seen, a);
      continue;
    }
    out.rho = k.modulus;
    out.lo = k.lo;
    out.hi = k.hi;
    out.outside = a;
    if (std::min(a, b) < reachmargin * level) {
      out.kind = ReachKind::noisy;
      out.rho = std::max(k.hi, g.sorted[k.first]);
      return out;
    }
    resolve(g, k, out);
    return out;
  }
  out.kind = ReachKind::belowfloor;
  out.rho = floor;
  out.cluster = cl.size();
  return out;
}

Reach reachedat(const SchurForm& g, const std::vector<Cluster>& cl, std::size_t k, double floor) {
  Reach out;
  out.cluster = k;
  if (k == cl.size()) {
    out.kind = ReachKind::belowfloor;
    out.rho = floor;
    return out;
  }
  out.rho = cl[k].modulus;
  out.lo = cl[k].lo;
  out.hi = cl[k].hi;
  resolve(g, cl[k], out);
  return out;
}

}  // namespace phiatint
