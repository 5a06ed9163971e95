// The symmetric matrix sequences V(-a) = V(a)^T on the window, which T maps into themselves
// (T commutes with V -> V(-.)^T) and where the autocorrelation of phi lies, in an orthonormal
// basis: one coordinate per pair {(a, p, q), (-a, q, p)}, the two entries 1/sqrt(2) each (or
// one entry 1 where the pair is a single entry, a = 0 and p = q).
#pragma once

#include <utility>
#include <vector>

#include <Eigen/Core>

#include "phiatint/mask/latticemask.h"
#include "phiatint/sobolev/window.h"

namespace phiatint {

struct SymmetricBasis {
  std::vector<std::pair<Eigen::Index, Eigen::Index>> pairs;  // entries i <= j on the window
  Eigen::Index size() const { return Eigen::Index(pairs.size()); }
};

SymmetricBasis symmetricbasis(const Window& w, int r);

// The coordinates of a symmetric sequence (a vector on the window), and back.
Eigen::VectorXd symmetriccoordinates(const SymmetricBasis& S, const Eigen::VectorXd& x);
Eigen::VectorXd symmetricsequence(const SymmetricBasis& S, const Eigen::VectorXd& c, Eigen::Index n);

// T on the symmetric sequences in the basis S, column by column from T applied to one entry.
Eigen::MatrixXd symmetrictransition(const LatticeMask& P, const Window& w, const SymmetricBasis& S);

}  // namespace phiatint
