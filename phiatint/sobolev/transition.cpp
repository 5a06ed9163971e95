#include "phiatint/sobolev/transition.h"
#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>

#include "phiatint/sobolev/autocorrelation.h"
#include "phiatint/sobolev/exactreach.h"
#include "phiatint/linalg/balancing.h"
#include "phiatint/mask/dilationmatrix.h"
#include "phiatint/values/intoperator.h"
#include "phiatint/sobolev/transitionsequence.h"
#include "phiatint/sobolev/reachedcluster.h"
#include "phiatint/sobolev/symmetricsequences.h"
#include "phiatint/linalg/orderedschur.h"
#include "phiatint/linalg/svd.h"
#include "phiatint/thresholds.h"
#include "program/interruption.h"

namespace phiatint {

namespace {

using C = std::complex<double>;

constexpr double ldepsilon = double(std::numeric_limits<long double>::epsilon());
constexpr double epsilon = std::numeric_limits<double>::epsilon();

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

// T on the symmetric sequences, its balanced form B = D^-1 Ts D (D diagonal with powers of 2,
// exact, which evens out the graded entries that high orders bring) and B's Schur form.
struct Operator {
  SymmetricBasis S;
  Eigen::MatrixXd Ts, B;
  Eigen::VectorXd D;
  double scale = 0;
  SchurForm f;
  ExactHandle exact;  // T in extended precision, where the coefficients are exact and T small enough
};

// The eigenvalues at 1 and the largest modulus besides; the distance from 1 of the nearest
// eigenvalue not at 1 (which sets how well Phi is determined).
double countone(const Operator& op, Sobolev& s) {
  const Eigen::MatrixXcd& U = op.f.U;
  const Eigen::Index n = U.rows();
  const double at = onetolerance * op.scale;
  s.atone = 0;
  s.secondmodulus = 0;
  double gap = std::numeric_limits<double>::infinity();
  for (Eigen::Index i = 0; i < n; ++i) {
    if (std::abs(U(i, i) - 1.0) <= at) ++s.atone;
    else gap = std::min(gap, std::abs(U(i, i) - 1.0));
    if (i != 0) s.secondmodulus = std::max(s.secondmodulus, std::abs(U(i, i)));
  }
  const bool hasone = n > 0 && std::abs(U(0, 0) - 1.0) <= at;
  if (!hasone) s.atone = 0;
  s.converges = s.sumrules >= 1 && s.atone == 1 && s.secondmodulus < 1 - at;
  return gap;
}

// Why no exponent is given for this mask, or "".
std::string noexponent(const LatticeMask& P, const MaskSum& sum, const Sobolev& s) {
  if (P.dims == 2 && !isotropic(P.m))
    return "the dilation matrix is not isotropic (not similar to a multiple of an orthogonal matrix), so no one "
           "exponent measures the smoothness in every direction this way";
  if (!sum.hasdet)
    return "the sum of the scaling mask does not have the eigenvalue " + std::to_string(P.det()) +
           " (|det M|), so no refinable function vector with phi^(0) != 0 solves the refinement equation";
  if (s.atone == 0) return "T has no eigenvalue 1 on the symmetric sequences, so phi has no autocorrelation in L2";
  return "";
}

// v0 = T^steps (w * start) on the window in the balanced coordinates, with its rounding: that
// of the start's entries (starterror, relative to each) and of long double, carried through
// the same sums over magnitudes, and that of v0's rounding to double.
struct V0 {
  Eigen::VectorXd x;
  double noise = 0;
  int steps = 0;
};

V0 formv0(const LatticeMask& P, const Operator& op, const Window& w, const LatticeSequence& start, double starterror,
          int K) {
  const LatticeMask absolute = magnitudes(P);
  LatticeSequence v = differenced(start, K, P.dims);
  LatticeSequence size = differenced(magnitudes(start), K, P.dims, true);
  V0 out;
  for (; !insidewindow(v, w) && out.steps < maxsteps; ++out.steps) {
    v = applytransition(P, v);
    size = applytransition(absolute, size);
  }
  out.x = op.D.cwiseInverse().asDiagonal() * symmetriccoordinates(op.S, onwindow(v, w));
  const Eigen::VectorXd sb = op.D.cwiseInverse().asDiagonal() * symmetriccoordinates(op.S, onwindow(size, w));
  out.noise = epsilon + (ldepsilon + starterror) * sb.norm() / out.x.norm();
  return out;
}

// The autocorrelation Phi (on the window) and the rounding of its entries, relative.
struct Autocorrelation {
  Eigen::VectorXd Phi;
  double error = 0;
  std::string none;  // where no element of the eigenspace can be vouched for: why
};

Eigen::VectorXd asequence(const Operator& op, const Sobolev& s, const Eigen::VectorXd& balanced) {
  const Eigen::VectorXd phi = op.D.asDiagonal() * balanced;
  return symmetricsequence(op.S, phi, Eigen::Index(s.unknowns));
}

// Phi(0) is positive semidefinite: its trace fixes the sign.
double tracesign(const Eigen::VectorXd& Phi, const Window& w, int r) {
  double trace = 0;
  for (int p = 0; p < r; ++p) trace += Phi(Eigen::Index(w.point(0, 0) * r * r + p * r + p));
  return trace < 0 ? -1.0 : 1.0;
}

// A simple eigenvalue 1: its eigenvector, refined.
Autocorrelation simpleautocorrelation(const Operator& op, Sobolev& s, double gap) {
  Eigen::VectorXcd q0 = op.f.Q.col(0);
  Eigen::Index big = 0;
  q0.cwiseAbs().maxCoeff(&big);
  q0 *= std::conj(q0(big)) / std::abs(q0(big));
  Eigen::VectorXd phi = op.D.asDiagonal() * q0.real();
  const double refined = refineeigenvector(op.Ts, phi);
  s.refined = refined >= 0;
  s.phiresidual = s.refined ? refined : (op.Ts * phi - phi).norm() / phi.norm();
  Autocorrelation a;
  a.Phi = symmetricsequence(op.S, phi, Eigen::Index(s.unknowns));
  a.error = epsilon + s.phiresidual * op.scale / gap;
  return a;
}

// An eigenvalue 1 that is not simple: the autocorrelation is the element of its eigenspace
// whose differences w * Phi have no component at the eigenvalue 1 (phi in L2 with a positive
// exponent has band energies that die out), found as the null vector of that component over a
// real basis of the eigenspace. Where the null space is not one direction, the report cannot
// tell which element is the autocorrelation.
Autocorrelation multipleautocorrelation(const LatticeMask& P, const Operator& op, Sobolev& s, double gap) {
  const int k = s.atone;
  const Eigen::Index n = op.B.rows();
  Autocorrelation out;
  char text[300];
  std::snprintf(text, sizeof text,
                "the eigenvalue 1 of T is not simple (%d eigenvalues at 1), and the report cannot tell which element "
                "of its eigenspace is the autocorrelation of phi",
                k);
  out.none = text;
  // The eigenvalues at 1 to the front, for a basis; and to the back, for the component at 1.
  Eigen::MatrixXcd U = op.f.U, Q = op.f.Q;
  for (Eigen::Index j = 0; j < k; ++j) {
    Eigen::Index p = j;
    for (Eigen::Index i = j + 1; i < n; ++i)
      if (std::abs(U(i, i) - 1.0) < std::abs(U(p, p) - 1.0)) p = i;
    moveup(U, p, j, &Q, nullptr);
  }
  Eigen::MatrixXd R(n, 2 * k);
  R << Q.leftCols(k).real(), Q.leftCols(k).imag();
  const Svd basis = jacobisvdthinu(R);
  Eigen::MatrixXcd Ub = U, Qb = Q;
  for (Eigen::Index j = k - 1; j >= 0; --j) movedown(Ub, j, n - k + j, &Qb, nullptr);
  const int K = std::max(1, s.sumrules + 1);
  std::vector<Eigen::VectorXd> Phis;
  Eigen::MatrixXd A(2 * k, k);
  double noise = 0;
  for (int i = 0; i < k; ++i) {
    const Eigen::VectorXd Phi = asequence(op, s, basis.U.col(i));
    const V0 v = formv0(P, op, s.window, fromwindow(Phi, s.window, P.r), epsilon, K);
    const Eigen::VectorXcd tail = (Qb.adjoint() * v.x.cast<C>()).tail(k) / v.x.norm();
    A.col(i) << tail.real(), tail.imag();
    Phis.push_back(Phi / v.x.norm());
    noise = std::max(noise, v.noise);
  }
  const Svd null = bdcsvdfullv(A);
  const Eigen::VectorXd& sv = null.sigma;
  int nulls = 0;
  for (int i = 0; i < k; ++i)
    if (sv(i) <= noisefactor * noise) ++nulls;
  if (nulls != 1) return out;
  const Eigen::VectorXd alpha = null.V.col(k - 1);
  Eigen::VectorXd Phi = Eigen::VectorXd::Zero(Phis[0].size());
  for (int i = 0; i < k; ++i) Phi += alpha(i) * Phis[std::size_t(i)];
  Phi /= Phi.norm();
  const Eigen::VectorXd phi = symmetriccoordinates(op.S, Phi);
  s.phiresidual = (op.Ts * phi - phi).norm() / phi.norm();
  if (!(s.phiresidual <= eigenspaceresidual)) return out;  // a generalised eigenvector
  out.Phi = Phi;
  out.error = epsilon + s.phiresidual * op.scale / gap + sv(k - 1);
  out.none.clear();
  return out;
}

// The sign fixed, the Gram symbol checked: an exponent is taken from an element of a larger
// eigenspace only where it is positive semidefinite.
std::string checkautocorrelation(Autocorrelation& a, Sobolev& s, int r, int dims) {
  a.Phi *= tracesign(a.Phi, s.window, r);
  s.gram = gramratio(a.Phi, s.window, r, dims);
  s.stable = s.gram > stabletolerance;
  // A simple eigenvalue 1 has one eigenvector, the exponent's start as it always was; in a larger
  // eigenspace the element chosen must be an autocorrelation.
  if (s.atone == 1 || s.gram >= -semidefinitetolerance) return "";
  char text[300];
  std::snprintf(text, sizeof text,
                "the eigenvalue 1 of T is not simple (%d eigenvalues at 1), and the element of its eigenspace whose "
                "differences avoid it is not positive semidefinite (its Gram symbol's least eigenvalue over its "
                "largest is %.3g), so the report cannot tell which element is the autocorrelation of phi",
                s.atone, s.gram);
  return text;
}

// The start sequence: delta I where the shifts are stable, else Phi; and its rounding.
LatticeSequence startsequence(const Autocorrelation& a, const Sobolev& s, int r, double& error) {
  if (!s.stable) {
    error = a.error;
    return fromwindow(a.Phi, s.window, r);
  }
  LatticeSequence start = zerosequence(0, 0, 0, 0, r);
  for (int p = 0; p < r; ++p) start.v[std::size_t(p * r + p)] = 1.0;
  error = 0;
  return start;
}

// The exponent where a bound stands is rounded down to the six decimals it is printed with.
double roundeddown(double x) {
  double y = std::floor(x * 1e6) / 1e6;
  if ((long double)y > (long double)x) y = (std::floor(x * 1e6) - 1) / 1e6;
  return y;
}

// The double decision taken again in extended precision where it can be: where that finds
// another cluster reached, or decides what rounding hid, its decision stands.
Reach redecided(const Operator& op, const SchurForm& g, const Reach& got, const Sobolev& s, int K) {
  if (!op.exact) return got;
  const std::vector<Cluster> cl = clusters(op.f, s.floor, exactclustergap);
  const ExactReach e = exactreach(*op.exact, op.f, cl, s.stable, K);
  if (!e.decided) return got;
  Reach out = reachedat(g, cl, e.cluster, s.floor);
  // The same decision as in double, to the digits printed: that one stands.
  if (out.kind == got.kind && got.kind != ReachKind::noisy && std::fabs(out.rho - got.rho) <= 1e-10 * got.rho)
    return got;
  out.inside = e.inside;
  out.below = e.cluster > 0 && e.cluster <= cl.size() ? cl[e.cluster - 1].lo : 0;
  out.outside = e.distance;
  out.extended = true;
  return out;
}

// T has no eigenvalue 1 (nearest: where its eigenvalue nearest 1 lies): why there is no exponent.
std::string noeigenvalueone(Sobolev& s, const char* nearest) {
  s.atone = 0;
  s.converges = false;
  return std::string("T has no eigenvalue 1 on the symmetric sequences: its eigenvalue nearest 1 is ") + nearest +
         ", so phi has no autocorrelation in L2";
}

// Where the coefficients are exact: T in extended precision, and its eigenvalue nearest 1
// decided there. "" or why there is no exponent.
std::string exactoperatorandone(const LatticeMask& P, Operator& op, Sobolev& s) {
  if (s.atone != 1 || !exactcoefficients(P) || s.symmetricunknowns > exactmaxunknowns) return "";
  op.exact = exactoperator(P, s.window, op.S, op.D, op.f);
  const ExactOne one = exactone(*op.exact);
  if (!one.converged || std::fabs(one.offset) <= exactonetolerance) return "";
  char nearest[100];
  std::snprintf(nearest, sizeof nearest, "1 %c %.3g (in 60 digits)", one.offset < 0 ? '-' : '+', std::fabs(one.offset));
  return noeigenvalueone(s, nearest);
}

// A simple eigenvalue near 1 whose distance from 1 is far above what rounding moves it by (the
// change between the Schur forms of T and of T perturbed, at least the unit roundoff times the
// scale) is not 1. "" or why there is no exponent.
std::string nearone(const Operator& op, const SchurForm& g, Sobolev& s) {
  if (s.atone != 1) return "";
  const C one = op.f.U(0, 0), moved = g.U(0, 0);
  const double offset = std::abs(one - 1.0), noise = std::max(std::abs(one - moved), epsilon * op.scale);
  if (!(offset > reachmargin * noise)) return "";
  char nearest[100];
  std::snprintf(nearest, sizeof nearest, "%.3g from 1, and rounding moves it by %.3g", offset, noise);
  return noeigenvalueone(s, nearest);
}

// How far apart the exponents that the moduli of the cluster reached give.
double clusterspread(const Reach& got, const Sobolev& s) {
  return std::log(got.hi / got.lo) / (2 * std::log(s.sigma));
}

// In one dimension with r = 1 and stable shifts, m >= 0 sum rules bound the exponent by m (polynomial
// reproduction), and w * (delta I) avoids the eigenvalues sigma^-k, k < 2m, that they bring. An
// exponent above m says that rounding hid a component of v0: rho is at most the largest modulus
// besides those, so the exponent is at least what that gives, and at most m.
void boundbysumrules(const LatticeMask& P, Sobolev& s) {
  if (P.dims != 1 || P.r != 1 || !s.stable || s.extended || s.state == SobolevState::none) return;
  if (!(s.exponent > s.sumrules + exponentresolution)) return;
  std::vector<double> mod;
  for (Eigen::Index i = 0; i < s.eigenvalues.size(); ++i) mod.push_back(std::abs(s.eigenvalues(i)));
  for (int k = 0; k < 2 * s.sumrules; ++k) {
    const double p = std::pow(s.sigma, -k);
    std::size_t best = mod.size();
    for (std::size_t i = 0; i < mod.size(); ++i)
      if (std::fabs(mod[i] - p) <= polynomialeigenvalue * p && (best == mod.size() || std::fabs(mod[i] - p) < std::fabs(mod[best] - p)))
        best = i;
    if (best < mod.size()) mod.erase(mod.begin() + long(best));
  }
  // The largest modulus left, raised past its own rounding.
  const double mu = (1 + polynomialeigenvalue) * (mod.empty() ? s.floor : std::max(*std::max_element(mod.begin(), mod.end()), s.floor));
  char text[300];
  std::snprintf(text, sizeof text,
                "with stable shifts and %d sum rules the exponent is at most %d, so rounding hides what T^n v0 reaches; "
                "rho is at most %.10g, the largest modulus besides the eigenvalues the sum rules bring",
                s.sumrules, s.sumrules, mu);
  s.state = SobolevState::bound;
  s.reach = ReachKind::noisy;
  s.rho = mu;
  s.reason = text;
  s.exponent = std::min(double(s.sumrules), -std::log(mu) / (2 * std::log(s.sigma)));
}

// In one dimension with r = 1, shifts that are stable and m sum rules bound the exponent by m, so
// an exponent above m stands only on shifts that are not. Whether the Gram symbol's least
// eigenvalue, 0 within rounding in double, is 0 is then taken again in 60 digits (a positive mask of
// many coefficients has a Gram symbol of 1e-17 at pi and no sum rule: phi is not in L2).
bool stabilitytoredecide(const LatticeMask& P, const Sobolev& s) {
  return P.dims == 1 && P.r == 1 && !s.stable && s.given() && std::fabs(s.gram) <= stabletolerance &&
         s.exponent > s.sumrules + exponentresolution;
}

// The Gram ratio in 60 digits, or NaN where the operator is too large for it or its eigenvector
// at 1 does not refine.
double gramin60digits(const LatticeMask& P, const Operator& op, const Sobolev& s) {
  if (op.exact) return exactgramratio(*op.exact);
  if (s.atone != 1 || s.symmetricunknowns > exactmaxunknowns) return std::nan("");
  // Formed from the file's doubles in 60 digits; held apart from op.exact, whose decisions are
  // for exact coefficients only.
  const ExactHandle t = exactoperator(P, s.window, op.S, op.D, op.f);
  return exactgramratio(*t);
}

// Neither decision vouched for: why there is no exponent.
void undecidedstability(Sobolev& s) {
  char text[400];
  std::snprintf(text, sizeof text,
                "the Gram symbol's least eigenvalue over its largest is %.3g, 0 only within rounding, so the report "
                "cannot tell whether the shifts of phi are stable: with stable shifts and %d sum rules the exponent "
                "is at most %d, with shifts that are not, T^n v0 gives %s%.6f",
                s.gram, s.sumrules, s.sumrules, s.state == SobolevState::bound ? "at least " : "", s.exponent);
  s.state = SobolevState::none;
  s.reason = text;
}

// For K = firstK, firstK + 1, ...: v0, what T^n v0 reaches, and nu = min(K, -log rho / (2 log sigma)),
// K raised while nu comes out at K - 1/4 or more.
void raiseK(const LatticeMask& P, const Operator& op, const SchurForm& g, const LatticeSequence& start,
            double starterror, Sobolev& s) {
  const int firstK = std::max(1, s.sumrules + 1);
  s.state = SobolevState::exact;
  for (int K = firstK; K <= firstK + maxraises; ++K) {
    textio::interruptionpoint();
    const V0 v = formv0(P, op, s.window, start, starterror, K);
    if (!(v.noise <= drownlevel)) {
      // v0 drowns in rounding: the result of the K before stands as a bound, if there is one.
      if (K == firstK) {
        char text[200];
        std::snprintf(text, sizeof text, "the differences w * Phi of order %d drown in rounding (%.3g of their norm)",
                      2 * K, v.noise);
        s.state = SobolevState::none;
        s.reason = text;
        return;
      }
      s.state = SobolevState::bound;
      s.reason = "the differences of order " + std::to_string(2 * K) + " drown in rounding";
      break;
    }
    s.K = K;
    s.steps = v.steps;
    s.noise = v.noise;
    const Reach got = redecided(op, g, reach(op.f, g, v.x, s.floor, v.noise), s, K);
    s.rho = s.reached = got.rho;
    s.inside = got.inside;
    s.below = got.below;
    s.outside = got.outside;
    s.reach = got.kind;
    s.extended = got.extended;
    s.state = got.kind == ReachKind::reached ? SobolevState::exact : SobolevState::bound;
    s.reason = got.kind == ReachKind::belowfloor   ? "rho lies below what double precision resolves"
               : got.kind == ReachKind::unresolved ? "rounding decides the eigenvalues near rho"
               : got.kind == ReachKind::noisy      ? "rounding hides whether T^n v0 reaches the eigenvalues from there down"
                                                   : "";
    if (got.kind == ReachKind::reached && !got.extended && clusterspread(got, s) > exponentresolution) {
      // The cluster's moduli give exponents further apart than those printed: rho is at most its greatest.
      char text[300];
      std::snprintf(text, sizeof text,
                    "the eigenvalues of the cluster reached have moduli from %.10g to %.10g, and rounding does not tell "
                    "which of them T^n v0 reaches",
                    got.lo, got.hi);
      s.state = SobolevState::bound;
      s.reach = ReachKind::noisy;
      s.rho = got.hi;
      s.reason = text;
    }
    const double nu = -std::log(s.rho) / (2 * std::log(s.sigma));
    s.exponent = std::min(double(K), nu);
    if (s.exponent < K - 0.25) break;
    if (K == firstK + maxraises) s.state = SobolevState::bound, s.reason = "K stops at " + std::to_string(K);
  }
  boundbysumrules(P, s);
  if (s.state == SobolevState::bound) s.exponent = roundeddown(s.exponent);
  // rho within rounding of 1: an exponent of 0 printed without the sign of its rounding.
  if (s.state == SobolevState::exact && std::fabs(s.exponent) < exponentresolution) s.exponent = 0;
}

}  // namespace

Sobolev sobolevexponent(const LatticeMask& P, const MaskSum& sum, int sumrules) {
  Sobolev s;
  s.sumrules = sumrules;
  s.window = transitionwindow(P);
  s.unknowns = windowunknowns(s.window, P.r);
  s.sigma = P.dims == 2 ? std::sqrt(double(P.det())) : double(P.det());
  if (s.unknowns > maxtransitionunknowns) {
    s.reason = "the transition operator on the window " + windowtext(s.window, P.dims) + " has " +
               std::to_string(s.unknowns) + " unknowns, more than the " + std::to_string(maxtransitionunknowns) +
               " its dense eigenproblem takes on";
    return s;
  }
  Operator op;
  op.S = symmetricbasis(s.window, P.r);
  s.symmetricunknowns = op.S.size();
  op.Ts = symmetrictransition(P, s.window, op.S);
  op.scale = operatorscale(op.Ts);
  if (op.scale > maxoperatorscale) {
    char text[300];
    std::snprintf(text, sizeof text,
                  "the transition operator has the scale %.6g (its largest row sum of magnitudes), beyond the "
                  "%.6g up to which its eigenvalues can be told apart from 1, so no exponent can be vouched for",
                  op.scale, maxoperatorscale);
    s.reason = text;
    return s;
  }
  op.D = balancing(op.Ts);
  op.B = op.D.cwiseInverse().asDiagonal() * op.Ts * op.D.asDiagonal();
  op.f = schurform(op.B);
  s.eigenvalues = bymodulus(op.f.U.diagonal());
  const double gap = countone(op, s);

  s.state = SobolevState::none;
  s.reason = noexponent(P, sum, s);
  if (!s.reason.empty()) return s;
  const SchurForm g = schurform(perturbed(op.B));
  s.reason = exactoperatorandone(P, op, s);
  if (s.reason.empty() && !op.exact) s.reason = nearone(op, g, s);
  if (!s.reason.empty()) return s;
  Autocorrelation a = s.atone == 1 ? simpleautocorrelation(op, s, gap) : multipleautocorrelation(P, op, s, gap);
  if (!a.none.empty()) {
    s.reason = a.none;
    return s;
  }
  s.reason = checkautocorrelation(a, s, P.r, P.dims);
  if (!s.reason.empty()) return s;

  s.floor = sobolevresolution * op.scale;
  double starterror = 0;
  const LatticeSequence start = startsequence(a, s, P.r, starterror);
  raiseK(P, op, g, start, starterror, s);
  if (stabilitytoredecide(P, s)) {
    const double gram = gramin60digits(P, op, s);
    if (gram > gramroundingzero) {
      // Stable after all: v0 = w * (delta I), and the sum rules bound the exponent.
      s.gram = gram;
      s.gramextended = s.stable = true;
      const LatticeSequence delta = startsequence(a, s, P.r, starterror);
      raiseK(P, op, g, delta, starterror, s);
    } else if (std::fabs(gram) <= gramroundingzero) {
      s.gram = gram;
      s.gramextended = true;
    } else {
      undecidedstability(s);
    }
  }
  return s;
}

}  // namespace phiatint
