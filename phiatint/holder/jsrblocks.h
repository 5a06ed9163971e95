// The joint spectral radius of a reducible family, block by block: where every B_e keeps a
// subspace S, in an orthonormal basis (S, its complement) each B_e is block upper triangular,
// and the JSR is the larger of the family's on S and on the quotient. Tensor products and box
// splines are reducible down to small blocks, where the invariant polytopes of jsr.h close,
// though on the whole space their many spectrum-maximising products keep them from it.
//
// A subspace is found as the invariant closure of an eigenvector of a fixed generic combination
// sum_e c_e B_e (of B_e^T for the complement of one), taken when it is proper and the part of
// the B_e leaving it is at rounding level.
#pragma once

#include <vector>

#include <Eigen/Core>

#include "phiatint/holder/jsr.h"

namespace phiatint {

// The bracket of jsrbracket on each block, joined: the largest lower and the largest upper end,
// the product of the block with the largest lower end (its letters are the B_e's), polytope
// where every block's upper end came from one, vertices summed.
JsrBracket blockjsrbracket(const std::vector<Eigen::MatrixXd>& B,
                           double enough = std::numeric_limits<double>::infinity());

}  // namespace phiatint
