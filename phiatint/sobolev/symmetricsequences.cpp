/*
 * Cuts the transition operator down to sequences with V(-a) = V(a)^T, which roughly halves the
 * unknowns. The list of pairs fixes the numbering of the coordinates, so both conversions and the
 * matrix must use the same basis, built for the same window and r.
 */
#include "phiatint/sobolev/symmetricsequences.h"

#include <cmath>

#include "phiatint/sobolev/transitionsequence.h"

namespace phiatint {

SymmetricBasis symmetricbasis(const Window& w, int r) {
  SymmetricBasis S;
  for (long long a1 = -w.rx; a1 <= w.rx; ++a1)
    for (long long a2 = -w.ry; a2 <= w.ry; ++a2) {
      if (!w.holds(a1, a2)) continue;
      for (int p = 0; p < r; ++p)
        for (int q = 0; q < r; ++q) {
          const Eigen::Index i = Eigen::Index(w.point(a1, a2)) * r * r + p * r + q;
          const Eigen::Index j = Eigen::Index(w.point(-a1, -a2)) * r * r + q * r + p;
          // The loops meet a pair from both ends, and i <= j keeps it once. For r = 2 the four
          // entries at a = 0 give three pairs, as (p, q) = (0, 1) and (1, 0) share one.
          if (i <= j) S.pairs.push_back({i, j});
        }
    }
  return S;
}

Eigen::VectorXd symmetriccoordinates(const SymmetricBasis& S, const Eigen::VectorXd& x) {
  Eigen::VectorXd c(S.size());
  for (Eigen::Index k = 0; k < S.size(); ++k) {
    const auto [i, j] = S.pairs[std::size_t(k)];
    // Equal entries 3 and 3 become 6 sqrt(0.5) = 4.243, which the way back turns into 3 again;
    // unequal entries are averaged.
    c(k) = i == j ? x(i) : (x(i) + x(j)) * std::sqrt(0.5);
  }
  return c;
}

Eigen::VectorXd symmetricsequence(const SymmetricBasis& S, const Eigen::VectorXd& c, Eigen::Index n) {
  Eigen::VectorXd x = Eigen::VectorXd::Zero(n);
  for (Eigen::Index k = 0; k < S.size(); ++k) {
    const auto [i, j] = S.pairs[std::size_t(k)];
    if (i == j) {
      x(i) = c(k);
    } else {
      x(i) = x(j) = c(k) * std::sqrt(0.5);
    }
  }
  return x;
}

Eigen::MatrixXd symmetrictransition(const LatticeMask& P, const Window& w, const SymmetricBasis& S) {
  const int r = P.r, rr = r * r;
  const Eigen::Index n = Eigen::Index(w.points()) * rr;
  // The window point of each number.
  std::vector<std::pair<long long, long long>> at(std::size_t(w.points()));
  for (long long a1 = -w.rx; a1 <= w.rx; ++a1)
    for (long long a2 = -w.ry; a2 <= w.ry; ++a2)
      if (w.holds(a1, a2)) at[std::size_t(w.point(a1, a2))] = {a1, a2};
  Eigen::MatrixXd Ts(S.size(), S.size());
  for (Eigen::Index k = 0; k < S.size(); ++k) {
    const Eigen::Index i = S.pairs[std::size_t(k)].first;
    const Eigen::VectorXd e = symmetricsequence(S, Eigen::VectorXd::Unit(S.size(), k), n);
    // The basis sequence lives on the points a and -a only.
    const auto [a1, a2] = at[std::size_t(i / rr)];
    LatticeSequence V = zerosequence(-std::llabs(a1), std::llabs(a1), -std::llabs(a2), std::llabs(a2), r);
    for (long long x : {a1, -a1})
      for (long long y : {a2, -a2}) {
        // The mirrored points (a1, -a2) and (-a1, a2) come up too: they may lie off the window,
        // where e has no entry, and otherwise copy zeros. A zero a1 or a2 repeats a point,
        // harmless because entries are assigned, not added.
        if (!V.inside(x, y) || !w.holds(x, y)) continue;
        for (int c = 0; c < rr; ++c) V.at(x, y)[c] = e(Eigen::Index(w.point(x, y) * rr + c));
      }
    Ts.col(k) = symmetriccoordinates(S, onwindow(applytransition(P, V), w));
  }
  return Ts;
}

}  // namespace phiatint
