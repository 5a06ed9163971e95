// A bracket on the joint spectral radius of a finite set of real square matrices B_0..B_(d-1),
//
//   JSR = lim_(t -> inf) max over words w of length t of ||B_(w_1) ... B_(w_t)||^(1/t).
//
// Lower bound: for every product, rho(product)^(1/length) <= JSR; the largest over the Lyndon
// words up to a length (one word per class of cyclic rotations, primitive) names a candidate
// spectrum-maximising product. Upper bound: with A_e = B_e / lower, a symmetric polytope P
// with A_e P in c P for every e gives JSR <= c lower. P is grown from the leading eigenvectors
// of the candidates: each image A_e v of a vertex whose polytope norm exceeds 1 + 1e-9 becomes
// a vertex. When the grown polytope spans only a subspace S (then invariant), the JSR is the
// larger of the one on S and the one on the quotient, which is bracketed the same way.
// A complex leading eigenvector starts the polytope from its real and imaginary parts. Where no
// polytope closes within its budget, the bound is the smaller of lower * max_e ||A_e|| in the
// norm of the polytope reached and max(theta, max ||product||^(1/t)) over the words of length t
// none of whose prefixes has ||.||^(1/length) <= theta, in an ellipsoidal norm fitted to the
// matrices (every long product splits into such blocks).
//
// Every budget counts work (products, simplex pivots times tableau size), not time, so the
// bracket found is the same on every run and every machine.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include <Eigen/Core>

namespace phiatint {

struct JsrBracket {
  double lower = 0;
  double upper = 0;
  std::vector<int> product;  // the candidate s.m.p.: B_(product[0]) B_(product[1]) ...
  bool polytope = false;     // the upper bound came from invariant polytopes alone
  int vertices = 0;          // of the last polytope grown
  bool flat = false;         // it closed only in a flat subspace the B_e do not keep, and not again
                             // with the missing directions added within the work budget
};

// A lower bound reaching `enough` ends the search: the upper bound is then left infinite.
JsrBracket jsrbracket(const std::vector<Eigen::MatrixXd>& B,
                      double enough = std::numeric_limits<double>::infinity());

// The spectral radius of a real square matrix.
double spectralradius(const Eigen::MatrixXd& A);

}  // namespace phiatint
