// The autocorrelation Phi(a) = integral of phi(x) phi(x - a)^T dx at the lattice points: the
// eigenvector of T for the eigenvalue 1 on the symmetric sequences, refined until T Phi = Phi
// holds to rounding (a bordered solve [Ts - I, u; u^T, 0] [Phi; mu] = [0; 1], its residual
// accumulated in long double). Its symbol, the Gram matrix
//
//   G(xi) = sum_a Phi(a) e^(-i a . xi) = sum over l of phi^(xi + 2 pi l) phi^(xi + 2 pi l)^*,
//
// is positive definite at every xi exactly when the shifts of phi are stable (a Riesz basis).
#pragma once

#include <Eigen/Core>

#include "phiatint/sobolev/symmetricsequences.h"
#include "phiatint/sobolev/window.h"

namespace phiatint {

// Refines the approximate eigenvector u (symmetric coordinates) of Ts for 1; returns the
// residual |Ts Phi - Phi| / |Phi| reached, or a negative number when the bordered system is
// singular (the eigenvalue 1 is not simple) and u is kept as it is.
double refineeigenvector(const Eigen::MatrixXd& Ts, Eigen::VectorXd& u);

// The least over a grid of xi (multiples of 2 pi / 360 in one dimension, 2 pi / 120 in two, so
// that the rational points where dependent shifts put their zeros are on it) of the least
// eigenvalue of G(xi), relative to the largest; Phi as a sequence on the window.
double gramratio(const Eigen::VectorXd& Phi, const Window& w, int r, int dims);

}  // namespace phiatint
