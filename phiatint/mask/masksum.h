// The sum M = sum_k P_k of the scaling mask's coefficient matrices. For the cascade
// phi(t) = sum_k P_k phi(M t - k) the sum must have the eigenvalue |det M| (4 = |det 2I| in two
// dimensions, |d| in one), larger in modulus than every other eigenvalue of the sum. Its left
// eigenvector y for that eigenvalue fixes the scale of the values at the integers:
// y . sum_j phi(j) = 1, the partition of unity sum_j y . phi(t - j) = 1.
#pragma once

#include <Eigen/Core>

#include "phiatint/mask/latticemask.h"

namespace phiatint {

// An eigenvalue of the sum within this distance of |det M| (relative to it) counts as |det M|.
inline constexpr double dettolerance = 1e-9;

struct MaskSum {
  Eigen::MatrixXd M;
  Eigen::VectorXcd eigenvalues;  // by decreasing modulus
  int det = 4;                   // |det M|
  bool hasdet = false;           // |det M| is an eigenvalue
  bool detdominant = false;      // ... and every other eigenvalue is smaller in modulus
  // The eigenvalue whose left eigenvector is y: |det M| when M has it, else the real
  // eigenvalue nearest it (then the mask is not normalised and the scale is a makeshift one).
  bool hasy = false;             // false when M has no real eigenvalue at all
  double lambda = 0.0;
  Eigen::VectorXd y;             // scaled so that its entry of largest modulus is 1
};

MaskSum checkmasksum(const LatticeMask& P);

// The eigenvalues by decreasing modulus, equal moduli in the solver's order.
Eigen::VectorXcd bymodulus(const Eigen::VectorXcd& ev);

}  // namespace phiatint
