// The order of the sum rules a mask satisfies (one or two dimensions, any dilation matrix M).
//
// The mask satisfies the sum rules of order m when the polynomials of degree below m are
// combinations of the shifts of phi; in the Fourier domain (Jia), when a row vector
// y^(xi) = sum over |mu| < m of y_mu xi^mu, y_0 the left eigenvector y of the mask's sum,
// has, with P^(xi) = (1 / |det M|) sum_k P_k e^(-i k . xi),
//
//   y^(M^T zeta) P^(zeta)       - y^(zeta) = O(|zeta|^m),
//   y^(M^T zeta) P^(eta + zeta)            = O(|zeta|^m)   for eta in 2 pi M^-T (Z^s / M^T Z^s), eta != 0,
//
// a linear system for the y_mu, mu != 0, in the Taylor coefficients of P^ around each eta:
// Q_(eta,nu) = (1 / |det M|) sum_k P_k e^(-i k~ . eta) (-i k~)^nu / nu!, k~ = k - c with c the
// centre of the support (a shift of the mask changes no order, and the centred moments stay of
// moderate size). The order holds when the least-squares residual is at rounding level: within
// a fixed multiple of the unit roundoff times the same sums taken over magnitudes.
#pragma once

#include <Eigen/Core>

#include "phiatint/mask/latticemask.h"

namespace phiatint {

inline constexpr int maxsumrules = 24;

// The largest m <= maxsumrules for which the sum rules of order m hold.
int sumruleorder(const LatticeMask& P, const Eigen::VectorXd& y);

}  // namespace phiatint
