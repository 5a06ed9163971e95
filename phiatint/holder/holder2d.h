// The Hölder exponent of a two-dimensional refinable function vector
// phi(x) = sum_k P_k phi(M x - k), M = 2I or any isotropic expanding integer matrix, as a
// bracket.
//
// With the digits e (one per coset of Z^2 / M Z^2), the tile T = {sum_(n >= 1) M^-n e_n} and
// the region R = T - T, which the digit maps x -> M^-1 (x + e) keep and whose interior holds a
// neighbourhood of 0 and meets every class of R^2 / Z^2 (so that the differences across the
// edges of T are seen, as for splines they must be; for 2I, R = [-1, 1]^2),
//
//   u(x) = (phi(x + j))_(j in W),  x in R,   satisfies   u(M^-1 (x + e)) = T_e u(x),
//   (T_e)_jl = P_(M j + e - l),
//
// W the integer points j of the attractor of the support less R where phi(x + j) does not
// vanish on R: those the values at the integers show, and every point the T_e reach from them;
// where that is narrower than k + 1 points along an axis, its bounding box stretched to k + 1
// (as in one dimension), so that the stencils below fit.
// With sum rules of order k the differences of order k (the stencils Delta_1^a Delta_2^b,
// a + b = k, on each component) annihilate the k(k + 1)/2 polynomial functionals; the smallest
// subspace holding them that every T_e maps into itself has the window's dimension less those.
// On it, with sigma = |det M|^(1/2),
//
//   alpha = -log_sigma JSR(T_e restricted),
//
// exactly when the shifts of phi are stable, and a lower bound otherwise.
#pragma once

#include "phiatint/holder/holder.h"
#include "phiatint/mask/latticemask.h"
#include "phiatint/values/intoperator.h"
#include "phiatint/values/intvalues.h"

namespace phiatint {

// values: phi at the integer points pts (found, or the exponent is not computed).
Holder holderexponent2d(const LatticeMask& P, int sumrules, bool stableshifts, const IntPoints& pts,
                        const IntValues& values);

}  // namespace phiatint
