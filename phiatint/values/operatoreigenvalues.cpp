/*
 * Computes the eigenvalues of T, sorts them by modulus and in one pass splits them into those
 * counted as 1 and the others, whose largest decides othersbelowone.
 */
#include "phiatint/values/operatoreigenvalues.h"

#include <cmath>

#include "phiatint/linalg/eigen.h"
#include "phiatint/mask/masksum.h"

namespace phiatint {

Spectrum intspectrum(const Eigen::MatrixXd& T, double scale) {
  const double tol = laddertolerance * scale;
  Spectrum eigs;
  Eigen::VectorXcd ev = eigenvalues(T);
  eigs.eigenvalues = bymodulus(ev);
  const Eigen::VectorXcd& sorted = eigs.eigenvalues;

  bool anyother = false;
  if (sorted.size() > 0) eigs.nearestone = sorted[0];
  for (std::complex<double> l : sorted) {
    if (std::abs(l - 1.0) < std::abs(eigs.nearestone - 1.0)) eigs.nearestone = l;
    if (std::abs(l - 1.0) <= tol) {
      ++eigs.atone;
    } else if (!anyother || std::abs(l) > std::abs(eigs.largestother)) {
      eigs.largestother = l;
      anyother = true;
    }
  }
  // With scale 1 the bound is 0.999999: an eigenvalue -0.9999995 is among the others and fails it.
  eigs.othersbelowone = !anyother || std::abs(eigs.largestother) < 1.0 - tol;

  return eigs;
}

}  // namespace phiatint
