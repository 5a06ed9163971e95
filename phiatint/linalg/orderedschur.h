// Reordering a complex Schur form A = Q U Q^* (U upper triangular, Q unitary): one Givens
// rotation swaps two neighbouring diagonal entries and keeps the form, so that any chosen
// eigenvalues can be brought to the end, and the leading columns of Q span the invariant
// subspace of the eigenvalues left in front. Alongside, the coefficients c = Q^* v of a vector
// follow the rotations, so the distance of v from that subspace is the norm of c's tail,
// without forming Q.
#pragma once

#include <Eigen/Core>

namespace phiatint {

// Swaps U(k,k) and U(k+1,k+1); Q (columns) and c (the coefficients Q^* v) follow when given.
void swapdiagonal(Eigen::MatrixXcd& U, Eigen::Index k, Eigen::MatrixXcd* Q, Eigen::VectorXcd* c);

// Moves the diagonal entry at from to the position to (to >= from), shifting those between forward.
void movedown(Eigen::MatrixXcd& U, Eigen::Index from, Eigen::Index to, Eigen::MatrixXcd* Q, Eigen::VectorXcd* c);

// Moves the diagonal entry at from to the position to (to <= from).
void moveup(Eigen::MatrixXcd& U, Eigen::Index from, Eigen::Index to, Eigen::MatrixXcd* Q, Eigen::VectorXcd* c);

}  // namespace phiatint
