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
#include "phiatint/sobolev/window.h"

namespace phiatint {

// The most unknowns (window points times r^2) for the dense eigenproblem (its symmetric part
// has about half of them).
inline constexpr long long maxtransitionunknowns = 2500;

struct Sobolev {
  bool computed = false;  // false: failure says why (no report line can stand)
  bool toolarge = false;  // ... which is the size of the eigenproblem
  std::string failure;
  Window window;
  long long unknowns = 0;           // window points times r^2
  long long symmetricunknowns = 0;  // the dimension of the symmetric sequences
  Eigen::VectorXcd eigenvalues;     // of T on the symmetric sequences, by decreasing modulus
  int sumrules = 0;
  double sigma = 2;                 // |det M|^(1/s)

  // Whether an exponent is given; when not, none says why.
  bool exponentgiven = false;
  std::string none;
  double phiresidual = 0;    // |T Phi - Phi| / |Phi|
  bool phirefined = true;    // false: the eigenvalue 1 is not simple on the symmetric sequences
  double gram = 0;           // least over greatest eigenvalue of the Gram symbol on its grid
  bool stable = false;       // the shifts of phi are stable: v0 = w * (delta I)
  int K = 0;
  int steps = 0;             // applications of T that brought v0 into the window
  double noise = 0;          // the rounding in forming v0, relative to its norm
  double inside = 0;         // v0's relative distance from the subspace below rho's cluster
  double below = 0;          // ... the modulus it lies below (0 when no cluster above rho)
  double outside = 0;        // its relative distance from the subspace below rho's cluster itself
  bool atleast = false;      // rho is below what double precision resolves: exponent is a bound
  double floor = 0;          // ... that resolution
  std::string boundreason;   // why only a bound stands
  bool unresolved = false;
  bool belowfloor = false;   // rho lies below the resolution
  bool noisy = false;        // rounding hides whether v0 reaches the cluster at rho and below   // ... or rho's cluster moves under a perturbation of one unit roundoff
  double reached = 0;        // the modulus of the cluster v0 reaches
  double rho = 0;            // ... or, where only a bound stands, the bound
  double exponent = 0;
  bool converges = false;    // sum rules of order >= 1, 1 simple, every other eigenvalue below 1
  double secondmodulus = 0;  // the largest modulus besides the eigenvalue 1
};

Sobolev sobolevexponent(const LatticeMask& P, const MaskSum& sum, int sumrules);

}  // namespace phiatint
