// The norm of a point x in the symmetric polytope absconv{v_1, ..., v_m}:
//
//   ||x|| = min { sum_i |c_i| : sum_i c_i v_i = x },
//
// infinite when x is not in the span of the v_i. It is the linear program
// min 1.(c+ + c-) subject to [V, -V] (c+; c-) = x, c+- >= 0, solved by a two-phase dense
// simplex (n rows, 2m columns) with Bland's rule once a run of degenerate steps suggests a cycle.
#pragma once

#include <vector>

#include <Eigen/Core>

namespace phiatint {

// The vertices as columns; x of the same length. work (when given) grows by the size of the
// tableau times the pivots taken.
double absconvnorm(const Eigen::MatrixXd& V, const Eigen::VectorXd& x, double* work = nullptr);

}  // namespace phiatint
