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
constexpr double stabletolerance = 1e-9;
// v0 within this relative distance of an invariant subspace lies in it, up to rounding.
constexpr double distancetolerance = 1e-8;
// ... or within this multiple of the rounding in forming v0.
constexpr double noisefactor = 10;
// Eigenvalue moduli below this, times the operator's scale, are not resolved in double.
constexpr double resolution = 1e-12;
constexpr int maxraises = 8;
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
      const double* v = V.at(x, y);
      for (int j = -K; j <= K; ++j) {
        const double c = w[std::size_t(j + K)];
        double* o1 = out.at(x + j, y);
        for (int e = 0; e < rr; ++e) o1[e] += c * v[e];
        if (dims == 2) {
          double* o2 = out.at(x, y + j);
          for (int e = 0; e < rr; ++e) o2[e] += c * v[e];
        }
      }
    }
  return out;
}

LatticeSequence magnitudes(LatticeSequence V) {
  for (double& x : V.v) x = std::fabs(x);
  return V;
}

LatticeMask magnitudes(LatticeMask P) {
  for (double& x : P.values) x = std::fabs(x);
  return P;
}

struct Cluster {
  double lo, hi, modulus;  // the moduli it holds, and their mean
};

std::vector<Cluster> clusters(const Eigen::VectorXcd& diag, double floor) {
  std::vector<double> mod(std::size_t(diag.size()));
  for (Eigen::Index i = 0; i < diag.size(); ++i) mod[std::size_t(i)] = std::abs(diag(i));
  std::sort(mod.begin(), mod.end(), std::greater<double>());
  std::vector<Cluster> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= mod.size(); ++i) {
    const bool end = i == mod.size() || mod[i] < floor || mod[i] < mod[i - 1] * (1 - clustergap);
    if (i == 0 || !end) continue;
    double sum = 0;
    for (std::size_t k = start; k < i; ++k) sum += mod[k];
    out.push_back({mod[i - 1], mod[start], sum / double(i - start)});
    start = i;
    if (i < mod.size() && mod[i] < floor) break;
  }
  return out;
}

// The Schur form and the coefficients of v0, the eigenvalue 1 in front.
struct Reach {
  double rho = 0, inside = 0, below = 0, outside = 0;
  bool atleast = false;
};

// From the top cluster down, moves each cluster behind the others and measures v0's distance
// from the invariant subspace of the eigenvalues left in front; the first cluster it does not
// lie below is the one T^n v0 reaches.
Reach reach(Eigen::MatrixXcd U, Eigen::VectorXcd c, double floor, double tol) {
  const Eigen::Index n = U.rows();
  const double norm = c.norm();
  const std::vector<Cluster> cl = clusters(U.diagonal(), floor);
  Reach out;
  Eigen::Index end = n;  // positions end.. hold the clusters moved so far
  for (const Cluster& k : cl) {
    for (Eigen::Index p = end - 1; p >= 0; --p) {
      const double m = std::abs(U(p, p));
      if (m >= k.lo && m <= k.hi) {
        movedown(U, p, end - 1, nullptr, &c);
        --end;
      }
    }
    const double dist = c.tail(n - end).norm() / norm;
    if (std::getenv("PHIATINT_DEBUG")) std::fprintf(stderr, "tol %.3g cluster %.6g..%.6g mean %.10g: distance %.3g\n", tol, k.lo, k.hi, k.modulus, dist);
    if (dist > tol) {
      out.rho = k.modulus;
      out.outside = dist;
      return out;
    }
    out.inside = dist;
    out.below = k.lo;
  }
  out.atleast = true;
  out.rho = floor;
  return out;
}

// The largest eigenvalue modulus that rounding leaves unresolved: the moduli of Ts and of Ts
// with a perturbation of one unit roundoff (relative, fixed pseudo-random entries),
// both sorted, are compared from the top; the first pair apart by more than the cluster gap
// marks where rounding has begun to decide the eigenvalues.
double unresolvedmodulus(const Eigen::MatrixXd& Ts, const Eigen::VectorXcd& eigenvalues) {
  const Eigen::Index n = Ts.rows();
  Eigen::MatrixXd E(n, n);
  unsigned long long state = 88172645463325252ULL;
  for (Eigen::Index j = 0; j < n; ++j)
    for (Eigen::Index i = 0; i < n; ++i) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      E(i, j) = double(state >> 11) / double(1ULL << 53) - 0.5;
    }
  const double size = std::numeric_limits<double>::epsilon() * Ts.norm() / E.norm();
  const Eigen::VectorXcd moved = bymodulus(Eigen::EigenSolver<Eigen::MatrixXd>(Ts + size * E, false).eigenvalues());
  for (Eigen::Index i = 0; i < n; ++i) {
    const double a = std::abs(eigenvalues(i)), b = std::abs(moved(i));
    if (std::fabs(a - b) > clustergap * std::max(a, b)) return std::max(a, b);
  }
  return 0;
}

std::string windowtext(const Window& w, int dims) {
  return "[" + std::to_string(-w.rx) + "," + std::to_string(w.rx) + "]" +
         (dims == 2 ? "[" + std::to_string(-w.ry) + "," + std::to_string(w.ry) + "]" : "");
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

  Eigen::ComplexSchur<Eigen::MatrixXcd> schur(Ts.cast<C>());
  Eigen::MatrixXcd U = schur.matrixT(), Q = schur.matrixU();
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
  moveup(U, one, 0, &Q, nullptr);
  Eigen::VectorXcd q0 = Q.col(0);
  Eigen::Index big = 0;
  q0.cwiseAbs().maxCoeff(&big);
  q0 *= std::conj(q0(big)) / std::abs(q0(big));
  Eigen::VectorXd phi = q0.real();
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

  s.floor = std::max(resolution * scale, unresolvedmodulus(Ts, s.eigenvalues));
  LatticeSequence start = fromwindow(sign * Phi, s.window, P.r);
  if (s.stable) {
    start = zerosequence(0, 0, 0, 0, P.r);
    for (int p = 0; p < P.r; ++p) start.v[std::size_t(p * P.r + p)] = 1.0;
  }
  const LatticeMask absolute = magnitudes(P);
  const int firstK = std::max(1, sumrules + 1);
  for (s.K = firstK; s.K <= firstK + maxraises; ++s.K) {
    LatticeSequence v = differenced(start, s.K, P.dims);
    LatticeSequence size = differenced(magnitudes(start), s.K, P.dims, true);
    for (s.steps = 0; !insidewindow(v, s.window) && s.steps < maxsteps; ++s.steps) {
      v = applytransition(P, v);
      size = applytransition(absolute, size);
    }
    const Eigen::VectorXd x = symmetriccoordinates(S, onwindow(v, s.window));
    const Eigen::VectorXcd c = Q.adjoint() * x.cast<C>();
    // The rounding in forming v0: the same sums over magnitudes, times the unit roundoff.
    s.noise = std::numeric_limits<double>::epsilon() * onwindow(size, s.window).norm() / x.norm();
    const double tol = std::max(distancetolerance, noisefactor * s.noise);
    const Reach got = reach(U, c, s.floor, tol);
    s.rho = got.rho;
    s.inside = got.inside;
    s.below = got.below;
    s.outside = got.outside;
    s.atleast = got.atleast;
    const double nu = -std::log(s.rho) / (2 * std::log(s.sigma));
    s.exponent = std::min(double(s.K), nu);
    if (s.exponent < s.K - 0.25) break;
    if (s.atleast && s.K == firstK + maxraises) break;
  }
  if (s.K > firstK + maxraises) s.K = firstK + maxraises;
  s.exponentgiven = true;
  return s;
}
