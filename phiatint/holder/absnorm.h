// The norm of a point x in the symmetric polytope absconv{v_1, ..., v_m}:
//
//   ||x|| = min { sum_i |c_i| : sum_i c_i v_i = x },
//
// infinite when x is not in the span of the v_i. It is the linear program
// min 1.(c+ + c-) subject to [V, -V] (c+; c-) = x, c+- >= 0, solved by a two-phase dense
// simplex (n rows, 2m columns) with Bland's rule once a run of degenerate steps suggests a cycle.
//
// Where the vertices span the space, a revised simplex on n of them does the same at a fraction
// of the cost: any n independent vertices, each taken with the sign of its coefficient, are a
// feasible basis (no phase 1), the basis of the last norm in the same polytope starts the next
// one, and the dual y = B^-T signs bounds the norm from below by y.x / max_i |y.v_i|. It stops
// as soon as the norm is known to lie at or below `inside` (returning the upper bound reached)
// or above `outside` (returning the lower bound).
#pragma once

#include <vector>

#include <Eigen/Core>

namespace phiatint {

// The vertices as columns; x of the same length. work (when given) grows by the size of the
// tableau times the pivots taken.
double absconvnorm(Eigen::Ref<const Eigen::MatrixXd> V, const Eigen::VectorXd& x, double* work = nullptr);

// The vertices of the last basis, kept between calls on one polytope (growing by columns).
struct NormStart {
  // A dual y of an earlier norm, bounding every norm from below by |y.x| / max_i |y.w_i|, with
  // the basis it came from (where the next norm of a point near x starts).
  struct Facet {
    Eigen::VectorXd y;
    double scale = 0;           // max_i |y.w_i| over the first `checked` vertices
    Eigen::Index checked = 0;
    std::vector<int> basis;
  };
  std::vector<Facet> facets;    // at most maxfacets, the oldest replaced first
  std::size_t nextfacet = 0;
  std::vector<int> basis;  // columns of W
  Eigen::MatrixXd Q;       // an orthonormal basis of the span of the first `spanned` vertices
  Eigen::MatrixXd W;       // the vertices in it, Q^T V
  Eigen::Index spanned = 0;
  double scale = 0;        // the largest vertex norm
};

// The norm as above, warm-started, within the early stops, in an orthonormal basis of the span
// of the vertices (a point farther from it than polytopespantolerance, relative, is outside). An upper bound unless above `outside`; work as above (n m per pricing, n^3 per
// factorisation).
double absconvnorm(Eigen::Ref<const Eigen::MatrixXd> V, const Eigen::VectorXd& x, NormStart& start, double inside,
                   double outside, double* work);

}  // namespace phiatint
