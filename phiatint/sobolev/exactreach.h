// What T^n v0 reaches, decided again in extended precision (60 digits) where the file's
// coefficients are exact as they stand (dyadic rationals of few bits: hand-made masks and their
// perturbations by powers of 2), so that a distance of v0 from an invariant subspace at the
// rounding of double precision is told apart from zero. T is formed from the mask in 60 digits
// (balanced by the same D as in double); the eigenpair at 1 is refined by Newton steps whose
// corrections are solved in double and whose residuals are formed in 60 digits; the left
// invariant subspace of the clusters from the top down to a given one likewise, its corrections
// from the Sylvester equation U11^* W - W N = -Q1^* R of the reordered double Schur form.
// v0 = w * (delta I) or w * Phi is formed in 60 digits and brought into the window there.
// Where the coefficients were rounded to double (a filter of irrational numbers), their own
// rounding is of the size of these distances and no precision tells more: the double decision
// stands.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <Eigen/Core>

#include "phiatint/mask/latticemask.h"
#include "phiatint/sobolev/reachedcluster.h"
#include "phiatint/sobolev/symmetricsequences.h"
#include "phiatint/sobolev/window.h"

namespace phiatint {

// Whether every coefficient is a dyadic rational of at most exactbits significant bits.
bool exactcoefficients(const LatticeMask& P);

struct ExactOperator;  // T, its eigenpair at 1, in 60 digits (exactreach.cpp)
struct ExactOperatorDeleter {
  void operator()(ExactOperator* op) const;
};
using ExactHandle = std::unique_ptr<ExactOperator, ExactOperatorDeleter>;

// T from the mask on the symmetric sequences, balanced by D; the eigenpair nearest 1 refined
// from the Schur form f (the eigenvalue nearest 1 in front).
ExactHandle exactoperator(const LatticeMask& P, const Window& w, const SymmetricBasis& S, const Eigen::VectorXd& D,
                          const SchurForm& f);

struct ExactOne {
  bool converged = false;  // the refinement reached 60-digit residuals
  double offset = 0;       // the eigenvalue minus 1
};
ExactOne exactone(const ExactOperator& op);

// 1-D, r = 1: the Gram symbol's least value over its largest on gramratio's grid, from the
// eigenvector nearest 1 in 60 digits (NaN where its refinement did not converge).
double exactgramratio(const ExactOperator& op);

struct ExactReach {
  bool decided = false;   // false: the refinement did not converge, the double decision stands
  std::size_t cluster = 0;  // the first cluster (from the top) v0 reaches; the count: none above the floor
  double distance = 0;    // v0's distance from the subspace below that cluster
  double inside = 0;      // the largest distance before it (each zero to 60 digits)
};

// cl the clusters of f (clusters()), v0 = w * (delta I) (stable) or w * Phi, w of order 2K. The
// clusters' left invariant subspaces are kept in op for the next K.
ExactReach exactreach(ExactOperator& op, const SchurForm& f, const std::vector<Cluster>& cl, bool stable, int K);

}  // namespace phiatint
