#include "phiatint/sobolev/transition.h"
#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>

#include "phiatint/sobolev/autocorrelation.h"
#include "phiatint/linalg/balancing.h"
#include "phiatint/mask/dilationmatrix.h"
#include "phiatint/values/intoperator.h"
#include "phiatint/sobolev/transitionsequence.h"
#include "phiatint/sobolev/reachedcluster.h"
#include "phiatint/sobolev/symmetricsequences.h"

namespace phiatint {

namespace {

// An eigenvalue this close to 1 (times the operator's scale) is the eigenvalue 1.
constexpr double onetolerance = 1e-6;
// The Gram symbol's least eigenvalue over its greatest above this: stable shifts.
constexpr double stabletolerance = 1e-13;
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

std::string windowtext(const Window& w, int dims) {
  char text[80];
  if (dims == 2)
    std::snprintf(text, sizeof text, "[%lld,%lld][%lld,%lld]", -w.rx, w.rx, -w.ry, w.ry);
  else
    std::snprintf(text, sizeof text, "[%lld,%lld]", -w.rx, w.rx);
  return text;
}

}  // namespace

Sobolev sobolevexponent(const LatticeMask& P, const MaskSum& sum, int sumrules) {
  Sobolev s;
  s.sumrules = sumrules;
  s.window = transitionwindow(P);
  s.unknowns = windowunknowns(s.window, P.r);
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

}  // namespace phiatint
