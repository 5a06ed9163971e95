// The values at the integer points: the eigenvector v of T for the eigenvalue 1 with
// y . sum_j v(j) = 1, where v(j) is the r-vector of components at the point j.
//
// The eigenspace is the null space of T - I (singular values below kerneltolerance times
// max(1, ||T - I||) count as zero). When it has one dimension, v is the solution of the
// stacked system [T - I; s] v = [0; 1], s the row that forms y . sum_j v(j); it is polished by
// iterative refinement with residuals accumulated in long double, which brings values such as
// 4/9 or 1/12 to the double nearest them. When the eigenspace has more dimensions, v is the
// eigenvector of least Euclidean norm with y . sum_j v(j) = 1: a choice independent of any
// basis (for a box function's corners it gives each the mean 1/4).
#pragma once

#include <string>

#include <Eigen/Core>

#include "phiatint/values/intoperator.h"

namespace phiatint {

inline constexpr double kerneltolerance = 1e-8;
// The residual max |T v - v| / max |v| the values may keep, relative to the operator's scale.
inline constexpr double residualtolerance = 1e-10;
// Components smaller than this, relative to the largest, are rounding noise and are set to 0.
inline constexpr double zerotolerance = 1e-15;

struct IntValues {
  bool found = false;        // false: failure says why
  std::string failure;
  int eigenspacedim = 0;     // the geometric multiplicity of the eigenvalue 1
  Eigen::VectorXd v;         // component c at point j is v(pts.unknown(j, c))
  double residual = 0;       // max |T v - v| over max |v|
  double normalisation = 0;  // y . sum_j v(j), 1 up to rounding
};

// The row s of the normalisation: s(unknown(j, c)) = y(c) for every point j.
Eigen::VectorXd sumrow(const IntPoints& pts, const Eigen::VectorXd& y);

IntValues intvalues(const Eigen::MatrixXd& T, const IntPoints& pts, const Eigen::VectorXd& y);

// Whether the values found can be vouched for: finite, with a residual within
// residualtolerance times the scale, and from an eigenspace no larger than the count atone of
// eigenvalues at 1 (the two tests of the eigenvalue 1 must agree: a null space of T - I that
// the spectrum does not show is rounding on an operator too ill-conditioned to tell). When not,
// found turns false and failure says why.
void vouch(IntValues& values, int atone, double scale);

}  // namespace phiatint
