// Which eigenvalues of T the sequences T^n v0 reach, from Schur forms of T (orderedschur.h).
// The eigenvalue moduli are clustered (a gap of clustergap between neighbours, relative); from
// the top cluster down each cluster is moved behind the others, and v0's distance from the
// invariant subspace of the eigenvalues left in front is measured. That is done in the Schur
// form of T and in that of T perturbed at the scale of rounding: the first cluster v0 lies
// away from in both, by distances that agree, is the one T^n v0 reaches, and the spectral
// radius of T on Z(v0) = span{T^n v0} is its modulus. Where the two forms disagree, only a
// bound stands.
#pragma once

#include <vector>

#include <Eigen/Core>

namespace phiatint {

// Moduli within this ratio of their neighbour above belong to its cluster.
inline constexpr double clustergap = 1e-3;
// Distances beyond this that the two forms do not agree on hide what v0 reaches.
inline constexpr double maxtolerance = 1e-3;
// rho's cluster may move by this much (relative) between the two Schur forms.
inline constexpr double resolvedchange = 1e-3;
// The perturbation of the second Schur form, in unit roundoffs (relative to the norm).
inline constexpr double perturbation = 1;

// A Schur form U (Q its unitary factor), the eigenvalue nearest 1 in front.
struct SchurForm {
  Eigen::MatrixXcd U, Q;
  std::vector<double> sorted;  // the moduli of its eigenvalues by decreasing size
};

SchurForm schurform(const Eigen::MatrixXd& B);

// B plus a perturbation of the size of rounding (fixed pseudo-random entries).
Eigen::MatrixXd perturbed(const Eigen::MatrixXd& B);

struct Reach {
  double rho = 0;           // the modulus of the cluster reached, or the bound
  double inside = 0;        // v0's distance from the subspace below the last cluster passed
  double below = 0;         // ... the least modulus of that cluster (0: none passed)
  double outside = 0;       // its distance from the subspace below the cluster reached
  bool belowfloor = false;  // v0 lies below every cluster above floor: rho < floor
  bool noisy = false;       // the two forms disagree on a cluster: rho is at most its modulus
  bool unresolved = false;  // the two forms put rho's cluster apart: rho is a bound
};

// f and g the Schur forms of T and of T perturbed, x = v0 in their coordinates; moduli below
// floor are not resolved, distances up to tol are rounding.
Reach reach(const SchurForm& f, const SchurForm& g, const Eigen::VectorXd& x, double floor, double tol);

}  // namespace phiatint
