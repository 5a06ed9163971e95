#include "transition.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "autocorrelation.h"
#include "dilationmatrix.h"
#include "intoperator.h"
#include "transitionsequence.h"
#include "orderedschur.h"
#include "symmetricsequences.h"

namespace {

// Moduli within this ratio of their neighbour above belong to its cluster.
constexpr double clustergap = 1e-3;
// An eigenvalue this close to 1 (times the operator's scale) is the eigenvalue 1.
constexpr double onetolerance = 1e-6;
// The Gram symbol's least eigenvalue over its greatest above this: stable shifts.
constexpr double stabletolerance = 1e-13;
// v0 within this relative distance of an invariant subspace lies in it, up to rounding.
constexpr double distancetolerance = 1e-8;
// Beyond this the rounding in v0 hides what it reaches.
constexpr double maxtolerance = 1e-3;
// ... or within this multiple of the rounding in forming v0.
constexpr double noisefactor = 10;
// Eigenvalue moduli below this, times the operator's scale, are not resolved in double.
constexpr double resolution = 1e-12;
constexpr int maxraises = 8;
// The perturbation of the second Schur form, in unit roundoffs (relative to the norm).
constexpr double perturbation = 1;
// rho's cluster may move by this much (relative) between the two Schur forms.
constexpr double resolvedchange = 1e-3;
constexpr int maxsteps = 64;

using C = std::complex<double>;

// The coefficients of (2 - z - 1/z)^K at -K..K: (-1)^j C(2K, K + j).
std::vector<double> differencestencil(int K) {
  std::vector<double> w(std::size_t(2 * K + 1));
  for (int j = -K; j <= K; ++j) {
    double c = 1;
    for (int i = 1; i <= K + j; ++i) c = c * (2 * K - i + 1) / i;  // C(2K, K + j)
    w[std::size_t(j + K)] = (j % 2 == 0 ? 1 : -1) * std::round(c);
  }
  return w;
}

// w * V with w = sum over the directions i of (2 - z_i - 1/z_i)^K.
LatticeSequence differenced(const LatticeSequence& V, int K, int dims, bool absolute = false) {
  std::vector<double> w = differencestencil(K);
  if (absolute)
    for (double& c : w) c = std::fabs(c);
  const int rr = V.r * V.r;
  LatticeSequence out = zerosequence(V.xlo - K, V.xhi + K, V.ylo - (dims == 2 ? K : 0), V.yhi + (dims == 2 ? K : 0), V.r);
  for (long long x = V.xlo; x <= V.xhi; ++x)
    for (long long y = V.ylo; y <= V.yhi; ++y) {
      const long double* v = V.at(x, y);
      for (int j = -K; j <= K; ++j) {
        const long double c = w[std::size_t(j + K)];
        long double* o1 = out.at(x + j, y);
        for (int e = 0; e < rr; ++e) o1[e] += c * v[e];
        if (dims == 2) {
          long double* o2 = out.at(x, y + j);
          for (int e = 0; e < rr; ++e) o2[e] += c * v[e];
        }
      }
    }
  return out;
}

LatticeSequence magnitudes(LatticeSequence V) {
  for (long double& x : V.v) x = std::fabs(x);
  return V;
}

LatticeMask magnitudes(LatticeMask P) {
  for (double& x : P.values) x = std::fabs(x);
  return P;
}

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

// A Schur form U (Q its unitary factor) of the balanced operator, the eigenvalue 1 in front.
struct SchurForm {
  Eigen::MatrixXcd U, Q;
  std::vector<double> sorted;  // the moduli of its eigenvalues by decreasing size
};

SchurForm schurform(const Eigen::MatrixXd& B) {
  Eigen::ComplexSchur<Eigen::MatrixXcd> schur(B.cast<C>());
  SchurForm f{schur.matrixT(), schur.matrixU(), {}};
  const Eigen::Index n = f.U.rows();
  Eigen::Index one = 0;
  for (Eigen::Index i = 1; i < n; ++i)
    if (std::abs(f.U(i, i) - 1.0) < std::abs(f.U(one, one) - 1.0)) one = i;
  if (n > 0) moveup(f.U, one, 0, &f.Q, nullptr);
  for (Eigen::Index i = 0; i < n; ++i) f.sorted.push_back(std::abs(f.U(i, i)));
  std::sort(f.sorted.begin(), f.sorted.end(), std::greater<double>());
  return f;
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

struct Reach {
  double rho = 0, inside = 0, below = 0, outside = 0;
  bool belowfloor = false;  // v0 lies below every cluster above the resolution
  bool noisy = false;       // the two forms disagree on a cluster: rho is at most its modulus
  bool unresolved = false;  // the two forms put rho's cluster apart
};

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

// The diagonal D of powers of 2 for which the rows and columns of D^-1 A D have nearly equal
// norms (the balancing of Parlett and Reinsch).
Eigen::VectorXd balancing(const Eigen::MatrixXd& A) {
  const Eigen::Index n = A.rows();
  Eigen::VectorXd D = Eigen::VectorXd::Ones(n);
  for (int sweep = 0; sweep < 100; ++sweep) {
    bool changed = false;
    for (Eigen::Index i = 0; i < n; ++i) {
      double c = 0, r = 0;
      for (Eigen::Index j = 0; j < n; ++j)
        if (j != i) {
          c += std::fabs(A(j, i) * D(i) / D(j));
          r += std::fabs(A(i, j) * D(j) / D(i));
        }
      if (c == 0 || r == 0) continue;
      double f = 1;
      const double total = c + r;
      while (c < r / 2) {
        c *= 2;
        r /= 2;
        f *= 2;
      }
      while (c >= r * 2) {
        c /= 2;
        r *= 2;
        f /= 2;
      }
      if (c + r < 0.95 * total) {
        D(i) *= f;
        changed = true;
      }
    }
    if (!changed) break;
  }
  return D;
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

std::string windowtext(const Window& w, int dims) {
  char text[80];
  if (dims == 2)
    std::snprintf(text, sizeof text, "[%d,%d][%d,%d]", -w.rx, w.rx, -w.ry, w.ry);
  else
    std::snprintf(text, sizeof text, "[%d,%d]", -w.rx, w.rx);
  return text;
}

}  // namespace

Sobolev sobolevexponent(const LatticeMask& P, const MaskSum& sum, int sumrules) {
  Sobolev s;
  s.sumrules = sumrules;
  s.window = transitionwindow(P);
  s.unknowns = s.window.points() * P.r * P.r;
  s.sigma = P.dims == 2 ? std::sqrt(double(P.det())) : double(P.det());
  if (s.unknowns > maxtransitionunknowns) {
    s.toolarge = true;
    s.failure = "the transition operator on the window " + windowtext(s.window, P.dims) + " has " +
                std::to_string(s.unknowns) + " unknowns, more than the " + std::to_string(maxtransitionunknowns) +
                " its dense eigenproblem takes on";
    return s;
  }
  const SymmetricBasis S = symmetricbasis(s.window, P.r);
  s.symmetricunknowns = S.size();
  const Eigen::MatrixXd Ts = symmetrictransition(P, s.window, S);
  const double scale = operatorscale(Ts);
  if (scale > maxoperatorscale) {
    char text[300];
    std::snprintf(text, sizeof text,
                  "the transition operator has the scale %.6g (its largest row sum of magnitudes), beyond the "
                  "%.6g up to which its eigenvalues can be told apart from 1, so no exponent can be vouched for",
                  scale, maxoperatorscale);
    s.failure = text;
    return s;
  }
  s.computed = true;

  // The eigenproblems are solved for B = D^-1 Ts D, D diagonal with powers of 2 (exact), which
  // evens out the graded entries that high orders bring.
  const Eigen::VectorXd D = balancing(Ts);
  const Eigen::MatrixXd B = D.cwiseInverse().asDiagonal() * Ts * D.asDiagonal();
  const SchurForm f = schurform(B);
  const Eigen::MatrixXcd& U = f.U;
  const Eigen::MatrixXcd& Q = f.Q;
  const Eigen::Index n = U.rows();
  s.eigenvalues = bymodulus(U.diagonal());

  // The eigenvalue 1 to the front: the first column of Q is then its eigenvector.
  Eigen::Index one = 0;
  for (Eigen::Index i = 1; i < n; ++i)
    if (std::abs(U(i, i) - 1.0) < std::abs(U(one, one) - 1.0)) one = i;
  const bool hasone = n > 0 && std::abs(U(one, one) - 1.0) <= onetolerance * scale;
  int atone = 0;
  s.secondmodulus = 0;
  for (Eigen::Index i = 0; i < n; ++i) {
    if (std::abs(U(i, i) - 1.0) <= onetolerance * scale) ++atone;
    if (i != one) s.secondmodulus = std::max(s.secondmodulus, std::abs(U(i, i)));
  }
  s.converges = sumrules >= 1 && hasone && atone == 1 && s.secondmodulus < 1 - onetolerance * scale;

  if (P.dims == 2 && !isotropic(P.m)) {
    s.none = "the dilation matrix is not isotropic (not similar to a multiple of an orthogonal matrix), so no one "
             "exponent measures the smoothness in every direction this way";
    return s;
  }
  if (!sum.hasdet) {
    s.none = "the sum of the scaling mask does not have the eigenvalue " + std::to_string(P.det()) +
             " (|det M|), so no refinable function vector with phi^(0) != 0 solves the refinement equation";
    return s;
  }
  if (!hasone) {
    s.none = "T has no eigenvalue 1 on the symmetric sequences, so phi has no autocorrelation in L2";
    return s;
  }
  Eigen::VectorXcd q0 = Q.col(0);
  Eigen::Index big = 0;
  q0.cwiseAbs().maxCoeff(&big);
  q0 *= std::conj(q0(big)) / std::abs(q0(big));
  Eigen::VectorXd phi = D.asDiagonal() * q0.real();
  const double refined = refineeigenvector(Ts, phi);
  s.phirefined = refined >= 0;
  s.phiresidual = s.phirefined ? refined : (Ts * phi - phi).norm() / phi.norm();
  const Eigen::VectorXd Phi = symmetricsequence(S, phi, Eigen::Index(s.unknowns));
  // Phi(0) is positive semidefinite: its trace fixes the sign.
  double trace = 0;
  for (int p = 0; p < P.r; ++p) trace += Phi(Eigen::Index(s.window.point(0, 0) * P.r * P.r + p * P.r + p));
  const double sign = trace < 0 ? -1.0 : 1.0;
  s.gram = gramratio(sign * Phi, s.window, P.r, P.dims);
  s.stable = s.gram > stabletolerance;

  s.floor = resolution * scale;
  const SchurForm g = schurform(perturbed(B));
  LatticeSequence start = fromwindow(sign * Phi, s.window, P.r);
  if (s.stable) {
    start = zerosequence(0, 0, 0, 0, P.r);
    for (int p = 0; p < P.r; ++p) start.v[std::size_t(p * P.r + p)] = 1.0;
  }
  const LatticeMask absolute = magnitudes(P);
  const int firstK = std::max(1, sumrules + 1);
  for (int K = firstK; K <= firstK + maxraises; ++K) {
    LatticeSequence v = differenced(start, K, P.dims);
    LatticeSequence size = differenced(magnitudes(start), K, P.dims, true);
    int steps = 0;
    for (; !insidewindow(v, s.window) && steps < maxsteps; ++steps) {
      v = applytransition(P, v);
      size = applytransition(absolute, size);
    }
    const Eigen::VectorXd x = symmetriccoordinates(S, onwindow(v, s.window));
    const Eigen::VectorXd xb = D.cwiseInverse().asDiagonal() * x;
    // The rounding in forming v0: the same sums over magnitudes, times the unit roundoff of
    // long double, and the rounding of v0 to double.
    const Eigen::VectorXd sb = D.cwiseInverse().asDiagonal() * symmetriccoordinates(S, onwindow(size, s.window));
    const double noise = std::numeric_limits<double>::epsilon() +
                         double(std::numeric_limits<long double>::epsilon()) * sb.norm() / xb.norm();
    const double tol = std::max(distancetolerance, noisefactor * noise);
    if (!(tol <= maxtolerance)) {
      // v0 drowns in rounding: the result of the K before stands as a bound, if there is one.
      if (K == firstK) {
        char text[200];
        std::snprintf(text, sizeof text, "the differences w * Phi of order %d drown in rounding (%.3g of their norm)",
                      2 * K, noise);
        s.none = text;
        return s;
      }
      s.atleast = true;
      s.boundreason = "the differences of order " + std::to_string(2 * K) + " drown in rounding";
      break;
    }
    s.K = K;
    s.steps = steps;
    s.noise = noise;
    const Reach got = reach(f, g, xb, s.floor, tol);
    s.rho = s.reached = got.rho;
    s.inside = got.inside;
    s.below = got.below;
    s.outside = got.outside;
    s.belowfloor = got.belowfloor;
    s.unresolved = got.unresolved;
    s.noisy = got.noisy;
    s.atleast = got.belowfloor || got.unresolved || got.noisy;
    s.boundreason = got.belowfloor   ? "rho lies below what double precision resolves"
                    : got.unresolved ? "rounding decides the eigenvalues near rho"
                    : got.noisy      ? "rounding hides whether T^n v0 reaches the eigenvalues from there down"
                                     : "";
    const double nu = -std::log(s.rho) / (2 * std::log(s.sigma));
    s.exponent = std::min(double(K), nu);
    if (s.exponent < K - 0.25) break;
    if (K == firstK + maxraises) s.atleast = true, s.boundreason = "K stops at " + std::to_string(K);
  }
  s.exponentgiven = true;
  return s;
}
