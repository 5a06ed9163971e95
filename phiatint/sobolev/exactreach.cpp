#include "phiatint/sobolev/exactreach.h"
#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <map>
#include <utility>

#include <boost/multiprecision/cpp_bin_float.hpp>

#include "phiatint/linalg/lu.h"
#include "phiatint/linalg/orderedschur.h"
#include "phiatint/linalg/schur.h"
#include "phiatint/thresholds.h"
#include "program/interruption.h"

namespace phiatint {

using Real = boost::multiprecision::number<boost::multiprecision::cpp_bin_float<60>>;
using RVec = std::vector<Real>;
using C = std::complex<double>;

// Columns (re, im) in 60 digits.
struct Basis {
  std::vector<RVec> re, im;
};

struct LeftSubspace {
  Basis Y;            // orthonormal
  bool converged = false;
  double error = 0;   // its residual over the gap to the other eigenvalues
};

struct ExactOperator {
  const LatticeMask* P = nullptr;
  const Window* w = nullptr;
  const SymmetricBasis* S = nullptr;
  Eigen::Index n = 0, full = 0;
  std::vector<RVec> B;  // balanced, row by row
  RVec D;
  Real scale = 0;       // the largest row sum of magnitudes of B, at least 1
  RVec phi;             // the eigenvector nearest 1 (balanced symmetric coordinates)
  Real lambda = 0;
  bool converged = false;
  std::map<std::pair<double, double>, LeftSubspace> subspaces;  // by the moduli of their clusters
};

void ExactOperatorDeleter::operator()(ExactOperator* op) const { delete op; }

namespace {

const Real half = sqrt(Real(0.5));

double todouble(const Real& x) { return x.convert_to<double>(); }

Real norm(const RVec& x) {
  Real s = 0;
  for (const Real& v : x) s += v * v;
  return sqrt(s);
}

// Sequences of r x r matrices keyed by lattice point, in 60 digits.
using Sequence = std::map<std::pair<long long, long long>, RVec>;

// (T V)(a) = (1 / |det M|) sum_(j,k) P_j V(M a + k - j) P_k^T: each entry V(b)(p, q) reaches
// the a with M a = b + j - k.
Sequence applied(const LatticeMask& P, const Sequence& V) {
  const int r = P.r, rr = r * r;
  const long long det = P.det();
  const long long m0 = P.m[0], m1 = P.m[1], m2 = P.m[2], m3 = P.m[3], sdet = m0 * m3 - m1 * m2;
  Sequence out;
  for (const auto& [b, Vb] : V)
    // 64-bit indices: a box may end at the largest int.
    for (long long j1 = P.box.xlo; j1 <= P.box.xhi; ++j1)
      for (long long j2 = P.box.ylo; j2 <= P.box.yhi; ++j2)
        for (long long k1 = P.box.xlo; k1 <= P.box.xhi; ++k1)
          for (long long k2 = P.box.ylo; k2 <= P.box.yhi; ++k2) {
            const long long c1 = b.first + j1 - k1, c2 = b.second + j2 - k2;
            long long a1 = 0, a2 = 0;
            if (P.dims == 1) {
              if (c1 % P.d != 0) continue;
              a1 = c1 / P.d;
            } else {
              const long long u = m3 * c1 - m1 * c2, v = -m2 * c1 + m0 * c2;  // adj(M) c
              if (u % sdet != 0 || v % sdet != 0) continue;
              a1 = u / sdet;
              a2 = v / sdet;
            }
            const double* Pj = P.at(int(j1), int(j2));
            const double* Pk = P.at(int(k1), int(k2));
            RVec& o = out[{a1, a2}];
            if (o.empty()) o.assign(std::size_t(rr), Real(0));
            for (int s = 0; s < r; ++s)
              for (int t = 0; t < r; ++t) {
                Real acc = 0;
                for (int p = 0; p < r; ++p)
                  for (int q = 0; q < r; ++q) {
                    const double a = Pj[s * r + p], c = Pk[t * r + q];
                    if (a == 0.0 || c == 0.0) continue;
                    acc += Real(a) * Real(c) * Vb[std::size_t(p * r + q)];
                  }
                o[std::size_t(s * r + t)] += acc / Real(det);
              }
          }
  return out;
}

bool insidewindow(const Window& w, const Sequence& V) {
  for (const auto& [a, v] : V) {
    bool zero = true;
    for (const Real& x : v) zero = zero && x == 0;
    if (!zero && !w.holds(a.first, a.second)) return false;
  }
  return true;
}

// The window's points in their order.
std::vector<std::pair<long long, long long>> windowpoints(const Window& w) {
  std::vector<std::pair<long long, long long>> at(std::size_t(w.points()));
  for (long long a1 = -w.rx; a1 <= w.rx; ++a1)
    for (long long a2 = -w.ry; a2 <= w.ry; ++a2)
      if (w.holds(a1, a2)) at[std::size_t(w.point(a1, a2))] = {a1, a2};
  return at;
}

// Balanced symmetric coordinates of a sequence on the window, and back.
RVec coordinates(const ExactOperator& op, const Sequence& V) {
  const int rr = op.P->r * op.P->r;
  RVec x(std::size_t(op.full), Real(0));
  for (const auto& [a, v] : V)
    if (op.w->holds(a.first, a.second))
      for (int e = 0; e < rr; ++e) x[std::size_t(op.w->point(a.first, a.second) * rr + e)] = v[std::size_t(e)];
  RVec c(std::size_t(op.n));
  for (Eigen::Index k = 0; k < op.n; ++k) {
    const auto [i, j] = op.S->pairs[std::size_t(k)];
    c[std::size_t(k)] = (i == j ? x[std::size_t(i)] : (x[std::size_t(i)] + x[std::size_t(j)]) * half) / op.D[std::size_t(k)];
  }
  return c;
}

Sequence sequence(const ExactOperator& op, const RVec& c) {
  const int rr = op.P->r * op.P->r;
  RVec x(std::size_t(op.full), Real(0));
  for (Eigen::Index k = 0; k < op.n; ++k) {
    const auto [i, j] = op.S->pairs[std::size_t(k)];
    const Real v = c[std::size_t(k)] * op.D[std::size_t(k)];
    if (i == j) x[std::size_t(i)] = v;
    else x[std::size_t(i)] = x[std::size_t(j)] = v * half;
  }
  Sequence V;
  const auto at = windowpoints(*op.w);
  for (std::size_t p = 0; p < at.size(); ++p) V[at[p]] = RVec(x.begin() + long(p) * rr, x.begin() + long(p + 1) * rr);
  return V;
}

std::vector<RVec> balancedoperator(const ExactOperator& op) {
  const int rr = op.P->r * op.P->r;
  const auto at = windowpoints(*op.w);
  std::vector<RVec> B(std::size_t(op.n), RVec(std::size_t(op.n), Real(0)));
  for (Eigen::Index l = 0; l < op.n; ++l) {
    textio::interruptionpoint();  // a column costs up to 0.1 s in 60 digits
    const auto [i, j] = op.S->pairs[std::size_t(l)];
    Sequence V;
    for (Eigen::Index u : {i, j}) {
      RVec& v = V[at[std::size_t(u / rr)]];
      if (v.empty()) v.assign(std::size_t(rr), Real(0));
      v[std::size_t(u % rr)] = i == j ? Real(1) : half;
    }
    RVec col = coordinates(op, applied(*op.P, V));  // divided by D(row)
    for (Eigen::Index k = 0; k < op.n; ++k) B[std::size_t(k)][std::size_t(l)] = col[std::size_t(k)] * op.D[std::size_t(l)];
  }
  return B;
}

RVec times(const std::vector<RVec>& B, const RVec& x) {
  RVec y(B.size(), Real(0));
  for (std::size_t i = 0; i < B.size(); ++i) {
    Real acc = 0;
    for (std::size_t k = 0; k < x.size(); ++k)
      if (B[i][k] != 0) acc += B[i][k] * x[k];
    y[i] = acc;
  }
  return y;
}

RVec transposedtimes(const std::vector<RVec>& B, const RVec& x) {
  RVec y(B.size(), Real(0));
  for (std::size_t k = 0; k < B.size(); ++k) {
    if (x[k] == 0) continue;
    for (std::size_t i = 0; i < B.size(); ++i)
      if (B[k][i] != 0) y[i] += B[k][i] * x[k];
  }
  return y;
}

// Newton steps for B u = lambda u, u . u0 = 1, the corrections solved with the double LU of
// the bordered matrix at the start.
void refineone(ExactOperator& op, const SchurForm& f) {
  const Eigen::Index n = op.n;
  Eigen::VectorXcd q0 = f.Q.col(0);
  Eigen::Index big = 0;
  q0.cwiseAbs().maxCoeff(&big);
  q0 *= std::conj(q0(big)) / std::abs(q0(big));
  const Eigen::VectorXd u0 = q0.real() / q0.real().norm();
  const double l0 = f.U(0, 0).real();
  Eigen::MatrixXd A = Eigen::MatrixXd::Zero(n + 1, n + 1);
  for (Eigen::Index i = 0; i < n; ++i)
    for (Eigen::Index k = 0; k < n; ++k) A(i, k) = todouble(op.B[std::size_t(i)][std::size_t(k)]);
  A.topLeftCorner(n, n) -= l0 * Eigen::MatrixXd::Identity(n, n);
  A.topRightCorner(n, 1) = -u0;
  A.bottomLeftCorner(1, n) = u0.transpose();
  const LinearSystem lu(A);
  if (!(lu.rcond() > 1e-14)) return;
  RVec u(static_cast<std::size_t>(n));
  for (Eigen::Index i = 0; i < n; ++i) u[std::size_t(i)] = u0(i);
  Real lambda = l0;
  const Real tolerance = exactresidual * op.scale;
  for (int step = 0; step < exactsteps; ++step) {
    const RVec Bu = times(op.B, u);
    Eigen::VectorXd rhs(n + 1);
    Real res = 0, dot = 0;
    for (Eigen::Index i = 0; i < n; ++i) {
      const Real ri = Bu[std::size_t(i)] - lambda * u[std::size_t(i)];
      res += ri * ri;
      rhs(i) = -todouble(ri);
      dot += Real(u0(i)) * u[std::size_t(i)];
    }
    rhs(n) = todouble(Real(1) - dot);
    if (sqrt(res) <= tolerance * norm(u)) {
      op.converged = true;
      break;
    }
    const Eigen::VectorXd d = lu.solve(rhs);
    for (Eigen::Index i = 0; i < n; ++i) u[std::size_t(i)] += d(i);
    lambda += d(n);
  }
  op.phi = u;
  op.lambda = lambda;
}

// Orthonormalizes the last count columns of Z against the others and among themselves.
void orthonormalizelast(Basis& Z, std::size_t count) {
  const std::size_t m = Z.re.size(), n = m ? Z.re[0].size() : 0;
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t j = m - count; j < m; ++j) {
      for (std::size_t l = 0; l < j; ++l) {
        Real dr = 0, di = 0;
        for (std::size_t i = 0; i < n; ++i) {
          dr += Z.re[l][i] * Z.re[j][i] + Z.im[l][i] * Z.im[j][i];
          di += Z.re[l][i] * Z.im[j][i] - Z.im[l][i] * Z.re[j][i];
        }
        for (std::size_t i = 0; i < n; ++i) {
          Z.re[j][i] -= dr * Z.re[l][i] - di * Z.im[l][i];
          Z.im[j][i] -= dr * Z.im[l][i] + di * Z.re[l][i];
        }
      }
      Real s = 0;
      for (std::size_t i = 0; i < n; ++i) s += Z.re[j][i] * Z.re[j][i] + Z.im[j][i] * Z.im[j][i];
      s = sqrt(s);
      for (std::size_t i = 0; i < n; ++i) Z.re[j][i] /= s, Z.im[j][i] /= s;
    }
}

void orthonormalize(Basis& Y) { orthonormalizelast(Y, Y.re.size()); }

// The left invariant subspace of the m eigenvalues moved to the back of the form (U, Q):
// Y with B^* Y = Y N, refined from Q's last m columns. Returns the residual |B^* Y - Y N|
// reached, relative to the scale (infinite where it did not converge).
double leftsubspace(const ExactOperator& op, const Eigen::MatrixXcd& U, const Eigen::MatrixXcd& Q, Eigen::Index m,
                    Basis& Y) {
  const Eigen::Index n = op.n, k = n - m;
  Y.re.assign(std::size_t(m), RVec(std::size_t(n)));
  Y.im.assign(std::size_t(m), RVec(std::size_t(n)));
  for (Eigen::Index j = 0; j < m; ++j)
    for (Eigen::Index i = 0; i < n; ++i) {
      Y.re[std::size_t(j)][std::size_t(i)] = Q(i, k + j).real();
      Y.im[std::size_t(j)][std::size_t(i)] = Q(i, k + j).imag();
    }
  const Eigen::MatrixXcd Q1 = Q.leftCols(k);
  double reached = std::numeric_limits<double>::infinity();
  for (int step = 0; step < exactsteps; ++step) {
    orthonormalize(Y);
    std::vector<RVec> Zr(static_cast<std::size_t>(m)), Zi(static_cast<std::size_t>(m));  // B^T Y (B real)
    for (Eigen::Index j = 0; j < m; ++j) {
      Zr[std::size_t(j)] = transposedtimes(op.B, Y.re[std::size_t(j)]);
      Zi[std::size_t(j)] = transposedtimes(op.B, Y.im[std::size_t(j)]);
    }
    // N = Y^* Z, R = Z - Y N.
    const std::size_t ms = static_cast<std::size_t>(m);
    std::vector<RVec> Nr(ms, RVec(ms)), Ni(ms, RVec(ms));
    for (std::size_t a = 0; a < std::size_t(m); ++a)
      for (std::size_t b = 0; b < std::size_t(m); ++b) {
        Real sr = 0, si = 0;
        for (std::size_t i = 0; i < std::size_t(n); ++i) {
          sr += Y.re[a][i] * Zr[b][i] + Y.im[a][i] * Zi[b][i];
          si += Y.re[a][i] * Zi[b][i] - Y.im[a][i] * Zr[b][i];
        }
        Nr[a][b] = sr;
        Ni[a][b] = si;
      }
    Eigen::MatrixXcd R(n, m), N(m, m);
    Real rn = 0;
    for (std::size_t b = 0; b < std::size_t(m); ++b) {
      for (std::size_t i = 0; i < std::size_t(n); ++i) {
        Real rr = Zr[b][i], ri = Zi[b][i];
        for (std::size_t a = 0; a < std::size_t(m); ++a) {
          rr -= Y.re[a][i] * Nr[a][b] - Y.im[a][i] * Ni[a][b];
          ri -= Y.re[a][i] * Ni[a][b] + Y.im[a][i] * Nr[a][b];
        }
        rn += rr * rr + ri * ri;
        R(Eigen::Index(i), Eigen::Index(b)) = C(todouble(rr), todouble(ri));
      }
      for (std::size_t a = 0; a < std::size_t(m); ++a) N(Eigen::Index(a), Eigen::Index(b)) = C(todouble(Nr[a][b]), todouble(Ni[a][b]));
    }
    reached = todouble(sqrt(rn) / op.scale);
    if (reached <= exactresidual) return reached;
    // U11^* W - W N = -Q1^* R, by the Schur form N = V T V^* and forward substitution.
    const ComplexSchurForm ns = complexschur(N);
    const Eigen::MatrixXcd S = -(Q1.adjoint() * R) * ns.U;
    Eigen::MatrixXcd W(k, m);
    for (Eigen::Index c = 0; c < m; ++c) {
      Eigen::VectorXcd rhs = S.col(c);
      for (Eigen::Index l = 0; l < c; ++l) rhs += W.col(l) * ns.T(l, c);
      const C mu = ns.T(c, c);
      for (Eigen::Index a = 0; a < k; ++a) {
        C acc = rhs(a);
        for (Eigen::Index b = 0; b < a; ++b) acc -= std::conj(U(b, a)) * W(b, c);
        const C pivot = std::conj(U(a, a)) - mu;
        W(a, c) = std::abs(pivot) > 0 ? acc / pivot : C(0);
      }
    }
    const Eigen::MatrixXcd dY = Q1 * (W * ns.U.adjoint());
    for (Eigen::Index j = 0; j < m; ++j)
      for (Eigen::Index i = 0; i < n; ++i) {
        Y.re[std::size_t(j)][std::size_t(i)] += dY(i, j).real();
        Y.im[std::size_t(j)][std::size_t(i)] += dY(i, j).imag();
      }
  }
  orthonormalize(Y);
  return std::numeric_limits<double>::infinity();
}

// The left invariant subspace of one cluster: the cluster moved behind every other eigenvalue of
// f, Y refined there; its error, about the residual over the gap to the others. Kept in op for
// the next K.
const LeftSubspace& clustersubspace(ExactOperator& op, const SchurForm& f, const Cluster& k) {
  const auto key = std::make_pair(k.lo, k.hi);
  const auto found = op.subspaces.find(key);
  if (found != op.subspaces.end()) return found->second;
  Eigen::MatrixXcd U = f.U, Q = f.Q;
  Eigen::Index end = U.rows();
  for (Eigen::Index p = end - 1; p >= 0; --p) {
    const double mod = std::abs(U(p, p));
    if (mod >= k.lo && mod <= k.hi) movedown(U, p, --end, &Q, nullptr);
  }
  double gap = std::numeric_limits<double>::infinity();
  for (Eigen::Index i = 0; i < end; ++i)
    for (Eigen::Index j = end; j < U.rows(); ++j) gap = std::min(gap, std::abs(U(i, i) - U(j, j)));
  LeftSubspace left;
  const double residual = leftsubspace(op, U, Q, U.rows() - end, left.Y);
  left.converged = residual <= exactresidual;
  left.error = residual * todouble(op.scale) / std::max(gap, 1e-300);
  return op.subspaces.emplace(key, std::move(left)).first->second;
}

// |Y^* x| / |x|.
double distance(const Basis& Y, const RVec& x) {
  Real s = 0;
  for (std::size_t j = 0; j < Y.re.size(); ++j) {
    Real dr = 0, di = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      dr += Y.re[j][i] * x[i];
      di -= Y.im[j][i] * x[i];
    }
    s += dr * dr + di * di;
  }
  return todouble(sqrt(s) / norm(x));
}

// v0 = w * start brought into the window by T, in balanced symmetric coordinates.
RVec exactv0(const ExactOperator& op, bool stable, int K) {
  const int r = op.P->r, rr = r * r, dims = op.P->dims;
  Sequence start;
  if (stable) {
    RVec delta(std::size_t(rr), Real(0));
    for (int p = 0; p < r; ++p) delta[std::size_t(p * r + p)] = 1;
    start[{0, 0}] = delta;
  } else {
    start = sequence(op, op.phi);
  }
  // (2 - z - 1/z)^K in each direction: (-1)^j C(2K, K + j).
  RVec wk;
  for (int j = -K; j <= K; ++j) {
    Real c = 1;
    for (int i = 1; i <= K + j; ++i) c = c * (2 * K - i + 1) / i;
    wk.push_back(j % 2 == 0 ? c : Real(-c));
  }
  Sequence v;
  for (const auto& [a, x] : start)
    for (int j = -K; j <= K; ++j)
      for (int dir = 0; dir < dims; ++dir) {
        const std::pair<long long, long long> b = dir == 0 ? std::make_pair(a.first + j, a.second)
                                                           : std::make_pair(a.first, a.second + j);
        RVec& o = v[b];
        if (o.empty()) o.assign(std::size_t(rr), Real(0));
        for (int e = 0; e < rr; ++e) o[std::size_t(e)] += wk[std::size_t(j + K)] * x[std::size_t(e)];
      }
  for (int step = 0; step < maxsteps && !insidewindow(*op.w, v); ++step) v = applied(*op.P, v);
  return coordinates(op, v);
}

}  // namespace

bool exactcoefficients(const LatticeMask& P) {
  for (double x : P.values) {
    if (x == 0.0) continue;
    int e = 0;
    const double m = std::frexp(std::fabs(x), &e);
    const double scaled = std::ldexp(m, exactbits);
    if (scaled != std::floor(scaled)) return false;
  }
  return true;
}

ExactHandle exactoperator(const LatticeMask& P, const Window& w, const SymmetricBasis& S, const Eigen::VectorXd& D,
                          const SchurForm& f) {
  ExactHandle op(new ExactOperator);
  op->P = &P;
  op->w = &w;
  op->S = &S;
  op->n = S.size();
  op->full = Eigen::Index(w.points()) * P.r * P.r;
  for (Eigen::Index k = 0; k < D.size(); ++k) op->D.push_back(Real(D(k)));
  op->B = balancedoperator(*op);
  op->scale = 1;
  for (const RVec& row : op->B) {
    Real s = 0;
    for (const Real& x : row) s += abs(x);
    op->scale = std::max(op->scale, s);
  }
  refineone(*op, f);
  return op;
}

ExactOne exactone(const ExactOperator& op) {
  return {op.converged, todouble(op.lambda - 1)};
}

double exactgramratio(const ExactOperator& op) {
  if (!op.converged) return std::numeric_limits<double>::quiet_NaN();
  // Phi(-a) = Phi(a): the symbol is Phi(0) + 2 sum_(a > 0) Phi(a) cos(a xi), the cosines by their
  // recurrence.
  const Sequence V = sequence(op, op.phi);
  const long long R = op.w->rx;
  RVec phi(std::size_t(R + 1), Real(0));
  for (const auto& [a, v] : V)
    if (a.first >= 0 && a.first <= R) phi[std::size_t(a.first)] = v[0];
  // Formed here, not taken from a table of constants, whose start-up would allocate before main.
  const Real pi = 4 * atan(Real(1));
  Real least = 0, largest = 0;
  for (int s = 0; s < gramgrid1d; ++s) {
    const Real c1 = cos(2 * pi * s / gramgrid1d);
    Real before = 1, now = c1, g = phi[0];
    for (long long a = 1; a <= R; ++a) {
      g += 2 * phi[std::size_t(a)] * now;
      const Real next = 2 * c1 * now - before;
      before = now;
      now = next;
    }
    if (s == 0 || g < least) least = g;
    if (s == 0 || g > largest) largest = g;
  }
  // The eigenvector's sign is free: the symbol is the one that is mostly positive.
  if (abs(least) > abs(largest)) {
    const Real l = least;
    least = -largest;
    largest = -l;
  }
  return largest > 0 ? todouble(least / largest) : -1.0;
}

ExactReach exactreach(ExactOperator& op, const SchurForm& f, const std::vector<Cluster>& cl, bool stable, int K) {
  ExactReach out;
  if (!op.converged) return out;
  const RVec x = exactv0(op, stable, K);
  // The left invariant subspace of the clusters passed is the sum of theirs, one cluster at a
  // time (each moved behind all the others); an orthonormal basis Z of the sum grows with them.
  Basis Z;
  double error = 0;
  for (std::size_t c = 0; c < cl.size(); ++c) {
    const LeftSubspace& left = clustersubspace(op, f, cl[c]);
    if (!left.converged) return out;
    error = std::max(error, left.error);
    for (std::size_t j = 0; j < left.Y.re.size(); ++j) {
      Z.re.push_back(left.Y.re[j]);
      Z.im.push_back(left.Y.im[j]);
    }
    orthonormalizelast(Z, left.Y.re.size());
    const double d = distance(Z, x);
    // A distance within exactmargin of the subspaces' own error is zero.
    const double zero = std::max(exactzero, exactmargin * error);
    if (d > zero) {
      out.decided = true;
      out.cluster = c;
      out.distance = d;
      return out;
    }
    out.inside = std::max(out.inside, d);
  }
  out.decided = true;
  out.cluster = cl.size();
  return out;
}

}  // namespace phiatint
