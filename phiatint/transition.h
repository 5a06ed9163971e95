// The transition operator of a scaling mask and the Sobolev exponent of its refinable function
// vector. T acts on finitely supported sequences of r x r matrices:
//
//   (T V)(a) = (1 / |det M|) sum over j, k of P_j V(M a + k - j) P_k^T,
//
// and maps the sequences on the window W = {a : |a_i| <= (hi_i - lo_i) / (|d| - 1)} into
// themselves; its spectrum there is the one that matters (on a larger window nilpotent blocks
// add spurious eigenvalues). With sum rules of order k, T has the eigenvalues d^-n (2-D:
// 2^-n), n < 2k, whose left eigenvectors are polynomial functionals
// V -> sum_a sum_(p,q) c_pq(a) V(a)_pq, every c_pq of degree below 2k. Those are set aside;
// rho is the largest modulus among the other eigenvalues, and
//
//   nu = -(1/2) log_|d| rho      (2-D: -(1/2) log_2 rho)
//
// is the Sobolev exponent: phi lies in H^s for every s < nu, and the cascade converges in L2
// exactly when the mask has sum rules of order at least 1 and rho < 1.
//
// Whether a left eigenvector is polynomial is decided past W: l extends to a larger window
// through l = l T / lambda (T maps sequences on the larger window into W), a few times, and
// the polynomials are fitted there, where a degree below 2k can no longer fit anything. For a
// cluster of eigenvalues at d^-n, as many are set aside as the dimension of the polynomial part
// of its left eigenspace.
#pragma once

#include <string>
#include <vector>

#include <Eigen/Dense>

#include "latticemask.h"

// The most unknowns (window points times r^2) for the dense eigenproblems.
inline constexpr long long maxtransitionunknowns = 1600;

struct Window {
  int rx = 0, ry = 0;  // a in [-rx, rx] x [-ry, ry]; ry = 0 in one dimension

  long long points() const { return (2LL * rx + 1) * (2LL * ry + 1); }
  bool holds(long long x, long long y) const { return x >= -rx && x <= rx && y >= -ry && y <= ry; }
  long long point(int x, int y) const { return (long long)(x + rx) * (2 * ry + 1) + (y + ry); }
};

Window transitionwindow(const LatticeMask& P);

struct Sobolev {
  bool computed = false;  // false: failure says why
  bool toolarge = false;  // ... which is the size of the eigenproblems
  std::string failure;
  Window window;
  long long unknowns = 0;
  Eigen::VectorXcd eigenvalues;   // of T on the window, by decreasing modulus
  std::vector<bool> polynomial;   // eigenvalue i set aside as polynomial
  std::vector<std::pair<double, int>> setaside;  // d^-n and how many eigenvalues were set aside there
  int sumrules = 0;
  double rho = 0;                 // the largest modulus of the others (0 when none is left)
  double exponent = 0;            // nu; infinite when rho = 0
  bool converges = false;         // sum rules of order >= 1 and rho < 1
};

// T on the window: row (a, p, q), column (b, s, t), a and b numbered by Window::point, the
// entry (p, q) of a matrix at p * r + q.
Eigen::MatrixXd transitionoperator(const LatticeMask& P, const Window& w);

Sobolev sobolevexponent(const LatticeMask& P, int sumrules);
