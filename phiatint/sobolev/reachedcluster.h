// Which eigenvalues of T the sequences T^n v0 reach, from Schur forms of T (orderedschur.h).
// The eigenvalue moduli are clustered (a gap of clustergap between neighbours, relative); from
// the top cluster down each cluster is moved behind the others, and v0's distance from the
// invariant subspace of the eigenvalues left in front is measured. That is done in the Schur
// form of T and in that of T perturbed at the scale of rounding. What counts as zero is the
// rounding of this mask's quantities, measured: the rounding in v0 (its own noise, the sums it
// is formed from over magnitudes) and the change of the distance between the two forms. A
// distance within noisefactor of that noise is rounding; beyond reachmargin times it, the
// cluster is reached, and the spectral radius of T on Z(v0) = span{T^n v0} is its modulus. In
// between rounding decides, and only a bound stands.
#pragma once

#include <cstddef>
#include <vector>

#include <Eigen/Core>

namespace phiatint {

// A Schur form U (Q its unitary factor), the eigenvalue nearest 1 in front.
struct SchurForm {
  Eigen::MatrixXcd U, Q;
  std::vector<double> sorted;  // the moduli of its eigenvalues by decreasing size
};

SchurForm schurform(const Eigen::MatrixXd& B);

// B plus a perturbation of the size of rounding (fixed pseudo-random entries).
Eigen::MatrixXd perturbed(const Eigen::MatrixXd& B);

// A cluster of eigenvalue moduli (a gap of clustergap between neighbours, relative).
struct Cluster {
  double lo, hi, modulus;  // the moduli it holds, and their mean
  std::size_t first, last;  // its place among the moduli sorted by decreasing size
};

// The clusters of f's moduli (f.sorted) from the top, down to floor.
// gap: the relative gap between neighbours that separates clusters.
std::vector<Cluster> clusters(const SchurForm& f, double floor, double gap);

enum class ReachKind {
  reached,     // rho is the modulus of the cluster reached
  belowfloor,  // v0 lies below every cluster above floor: rho < floor
  noisy,       // rounding hides whether v0 reaches a cluster: rho is at most its modulus
  unresolved,  // the two forms put rho's cluster apart: rho is a bound
};

struct Reach {
  ReachKind kind = ReachKind::reached;
  double rho = 0;           // the modulus of the cluster reached, or the bound
  double inside = 0;        // v0's distance from the subspace below the last cluster passed
  double below = 0;         // ... the least modulus of that cluster (0: none passed)
  double outside = 0;       // its distance from the subspace below the cluster reached
  std::size_t cluster = 0;  // the cluster reached among clusters(): the count where none is
  double lo = 0, hi = 0;    // the least and greatest modulus in the cluster reached
  bool extended = false;    // decided in extended precision (exactreach.h)
};

// f and g the Schur forms of T and of T perturbed, x = v0 in their coordinates; moduli below
// floor are not resolved; noise is the rounding in x relative to its norm.
Reach reach(const SchurForm& f, const SchurForm& g, const Eigen::VectorXd& x, double floor, double noise);

// The cluster k of cl reached (its modulus, or a bound where the two forms put it apart), or,
// for k = cl.size(), none above floor.
Reach reachedat(const SchurForm& g, const std::vector<Cluster>& cl, std::size_t k, double floor);

}  // namespace phiatint
