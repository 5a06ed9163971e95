// The sum M = sum_k P_k of the scaling mask's coefficient matrices. For the cascade
// phi(t) = sum_k P_k phi(2t - k) in two dimensions M must have the eigenvalue 4 = |det 2I|, and
// 4 must be larger in modulus than every other eigenvalue of M. The left eigenvector y of M for
// the eigenvalue 4 (y M = 4 y) fixes the scale of the values at the integers:
// y . sum_j phi(j) = 1, the partition of unity sum_j y . phi(t - j) = 1.
#pragma once

#include <Eigen/Dense>

#include "grid2d.h"

// An eigenvalue of M within this distance of 4 (relative to 4) counts as 4.
inline constexpr double fourtolerance = 1e-9;

struct MaskSum {
  Eigen::MatrixXd M;
  Eigen::VectorXcd eigenvalues;  // by decreasing modulus
  bool hasfour = false;          // 4 is an eigenvalue
  bool fourdominant = false;     // ... and every other eigenvalue is smaller in modulus
  // The eigenvalue whose left eigenvector is y: 4 when M has it, else the real eigenvalue
  // nearest 4 (then the mask is not normalised and the scale is a makeshift one).
  bool hasy = false;             // false when M has no real eigenvalue at all
  double lambda = 0.0;
  Eigen::VectorXd y;             // scaled so that its entry of largest modulus is 1
};

MaskSum checkmasksum(const GridStack& P, const Support& s, int r);
