// The Sobolev exponent of the refinable function vector from the transition operator
//
//   (T V)(a) = (1 / |det M|) sum over j, k of P_j V(M a + k - j) P_k^T
//
// on the symmetric sequences of the window (window.h). With Phi the autocorrelation of phi
// (autocorrelation.h), w the coefficients of sum over i of (2 - z_i - 1/z_i)^K and
// v0 = w * Phi, the band energies of phi are
//
//   F_n = integral of w(M^(-T n) xi) |phi^(xi)|^2 d xi = c trace (T^n v0)(0),
//
// and T^n v0 stays positive semidefinite, so
//
//   nu_2 = min(K, -log(rho) / (2 log sigma)),   sigma = |det M|^(1/s),
//
// rho the spectral radius of T on Z(v0) = span{T^n v0}. w vanishes to order 2K at 0, so every
// polynomial functional (the left eigenvectors of the sum rules, and those of the kind
// V -> sum_a (u V(a) y^T + y V(a) u^T) that a second eigenvalue of the mask's sum brings)
// vanishes on v0. K starts one above the order of the sum rules and is raised while nu_2 comes
// out at K - 1/4 or more. Where the shifts of phi are stable, w * (delta I) starts Z(v0)
// instead (the same rho, and no cancellation in forming v0). v0 is formed in long double, and
// T's eigenproblem is solved for its balanced form (balancing.h); rho is found in ordered
// complex Schur forms of it and of it perturbed at the scale of rounding (reachedcluster.h).
// Where those cannot tell, the exponent is a bound ("at least"); a mask whose sum lacks the
// eigenvalue |det M|, or a dilation matrix that is not isotropic, gets none.
#pragma once

#include <string>
#include <vector>

#include <Eigen/Core>

#include "phiatint/mask/latticemask.h"
#include "phiatint/mask/masksum.h"
#include "phiatint/sobolev/reachedcluster.h"
#include "phiatint/thresholds.h"
#include "phiatint/sobolev/window.h"

namespace phiatint {

// What the analysis could say: no report line can stand (failed, reason says why), no exponent
// (none, reason says why), the exponent, or a bound that holds ("at least"; reason says why).
enum class SobolevState { failed, none, exact, bound };

struct Sobolev {
  SobolevState state = SobolevState::failed;
  std::string reason;
  bool given() const { return state == SobolevState::exact || state == SobolevState::bound; }

  // The operator.
  Window window;
  long long unknowns = 0;           // window points times r^2
  long long symmetricunknowns = 0;  // the dimension of the symmetric sequences
  Eigen::VectorXcd eigenvalues;     // of T on the symmetric sequences, by decreasing modulus
  int sumrules = 0;
  double sigma = 2;                 // |det M|^(1/s)
  bool converges = false;    // sum rules of order >= 1, 1 simple, every other eigenvalue below 1
  double secondmodulus = 0;  // the largest modulus besides the eigenvalue 1

  // The autocorrelation Phi.
  int atone = 0;             // eigenvalues of T at 1; above 1 Phi is the element of their eigenspace
                             // whose differences w * Phi avoid them
  double phiresidual = 0;    // |T Phi - Phi| / |Phi|
  bool refined = true;       // false: the bordered system of the refinement is singular
  double gram = 0;           // least over greatest eigenvalue of the Gram symbol on its grid
  bool stable = false;       // the shifts of phi are stable: v0 = w * (delta I)
  bool gramextended = false; // gram taken again in 60 digits

  // The start v0 and what T^n v0 reaches.
  int K = 0;
  int steps = 0;             // applications of T that brought v0 into the window
  double noise = 0;          // the rounding in v0, relative to its norm
  double inside = 0;         // v0's relative distance from the subspace below rho's cluster
  double below = 0;          // ... the modulus it lies below (0 when no cluster above rho)
  double outside = 0;        // its relative distance from the subspace below rho's cluster itself
  double floor = 0;          // the least modulus double precision resolves here
  ReachKind reach = ReachKind::reached;
  bool extended = false;     // what v0 reaches decided in extended precision
  double reached = 0;        // the modulus of the cluster v0 reaches
  double rho = 0;            // ... or, where only a bound stands, the bound
  double exponent = 0;       // a bound: rounded down
};

Sobolev sobolevexponent(const LatticeMask& P, const MaskSum& sum, int sumrules);

}  // namespace phiatint
