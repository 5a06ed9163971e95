/*
 * Turns the results of the mask analysis into plain text, choosing words and formats from figures
 * worked out elsewhere. The 1-D and the 2-D report share the blocks on the mask's sum and on the
 * transition operator; the 2-D one adds the spectrum at the integer points between them. Warnings
 * are gathered as strings and printed last, the 2-D set being the 1-D set with the findings on the
 * integer points appended.
 */
#include "phiatint/report/report.h"
#include <Eigen/Core>

#include "phiatint/mask/dilationmatrix.h"
#include "phiatint/mask/masksum.h"

#include <algorithm>
#include <cmath>
#include <complex>


namespace phiatint {

namespace {

constexpr int shownvalues = 12;


// At most count values, two spaces apart, with dots only when some were left out: 15 values with
// count 12 give twelve and the dots, while passing the vector's own size gives no dots. Values are
// taken from the front, so the caller's order decides which ones show.
std::string list(const Eigen::VectorXcd& values, Eigen::Index count) {
  std::string text;
  for (Eigen::Index i = 0; i < std::min(count, values.size()); ++i) text += (i ? "  " : "") + eigenvaluetext(values(i));
  if (values.size() > count) text += "  ...";
  return text;
}

// The a-th power of 1/2 as text: 0 gives "1", 3 gives "1/8". The shift is done in 64 bits, which
// keeps it exact for a up to 62.
std::string rung(int a) { return a == 0 ? "1" : "1/" + std::to_string(1LL << a); }

// Both counts are needed: a double eigenvalue with a single eigenvector (atone 2, eigenspacedim 1)
// is defective, and the eigenspace alone would pass it as simple.
bool simple(const Spectrum& eigs, const IntValues& values) {
  return eigs.atone == 1 && values.eigenspacedim == 1;
}

}  // namespace

// Gives at most one warning: dominance is looked at only when det is an eigenvalue at all.
std::vector<std::string> sumwarnings(const MaskSum& sum) {
  std::vector<std::string> w;
  const std::string det = std::to_string(sum.det);
  if (!sum.hasdet) {
    std::string nearest = sum.hasy ? " (its real eigenvalue nearest " + det + " is " + eigenvaluetext(sum.lambda) + ")" : "";
    w.push_back("The sum of the scaling mask does not have the eigenvalue " + det + nearest +
                ": the mask is not normalised, so the cascade does not converge to a refinable "
                "function vector, and the scale of the values written is only a makeshift one.");
  } else if (!sum.detdominant) {
    w.push_back(det + " is not the only eigenvalue of largest modulus of the sum of the scaling mask "
                "(the eigenvalues are " + list(sum.eigenvalues, sum.eigenvalues.size()) +
                "): the cascade may diverge or converge to something other than these values.");
  }
  return w;
}

std::vector<std::string> warnings(const MaskSum& sum, const Spectrum& eigs, const IntValues& values) {
  std::vector<std::string> w = sumwarnings(sum);
  // An eigenspace of dimension 0 gets no warning here: the text speaks of a choice among
  // eigenvectors, and then there is none to choose from.
  if (values.eigenspacedim > 0 && !simple(eigs, values))
    w.push_back("The eigenvalue 1 of the operator at the integer points is not simple (" +
                std::to_string(eigs.atone) + " eigenvalues at 1, " + std::to_string(values.eigenspacedim) +
                " independent eigenvectors): the mask does not determine the values at the integers, "
                "and those written are just one choice, the eigenvector of least norm.");
  if (!eigs.othersbelowone)
    w.push_back("The operator at the integer points has the eigenvalue " + eigenvaluetext(eigs.largestother) +
                ", of modulus not below 1, besides the eigenvalue 1: errors in the start values "
                "do not die out, and the cascade may not converge.");
  return w;
}

static void printmasksum(std::FILE* out, const MaskSum& sum) {
  std::fputs("\nThe sum of the scaling mask:\n", out);
  for (Eigen::Index c = 0; c < sum.M.rows(); ++c) {
    for (Eigen::Index d = 0; d < sum.M.cols(); ++d) std::fprintf(out, " %10.6f", sum.M(c, d));
    std::fputs("\n", out);
  }
  std::fprintf(out, "Its eigenvalues: %s\n", list(sum.eigenvalues, sum.eigenvalues.size()).c_str());
  std::fprintf(out, "%d is an eigenvalue: %s; the only one of largest modulus: %s.\n", sum.det,
               sum.hasdet ? "yes" : "no", sum.detdominant ? "yes" : "no");
  // y belongs to lambda, which need not be det: the line can follow a "no" for det, and so it
  // names its eigenvalue.
  if (sum.hasy) {
    std::fprintf(out, "Left eigenvector y for the eigenvalue %s (largest entry 1):", eigenvaluetext(sum.lambda).c_str());
    for (double v : sum.y) std::fprintf(out, " %.10g", v);
    std::fputs("\n", out);
  }
}

// How Phi was found, where that is not a simple refined eigenvector.
static std::string refinedtext(const Sobolev& s) {
  // More than one eigenvalue at 1 takes precedence over the refined flag, which is read only when
  // there is at most one.
  if (s.atone > 1)
    return ", the element of the eigenspace of the eigenvalue 1 (" + std::to_string(s.atone) +
           " eigenvalues at 1) whose differences w * Phi avoid it";
  return s.refined ? "" : ", not refined (the eigenvalue 1 is not simple)";
}

// Sentences are put together from several calls, so a piece without a final newline counts on the
// next one to end it. When s.given() is false the part on the exponent shrinks to the reason, but
// the line on convergence in L2 is printed either way.
static void printsobolev(std::FILE* out, const Sobolev& s, int dims) {
  std::fprintf(out, "\nThe transition operator on the window [%lld,%lld]", -s.window.rx, s.window.rx);
  if (dims == 2) std::fprintf(out, "[%lld,%lld]", -s.window.ry, s.window.ry);
  if (!s.window.box) std::fprintf(out, " (%lld of its points)", s.window.points());
  std::fprintf(out, ", %lld unknowns, %lld on the symmetric sequences V(-a) = V(a)^T:\n", s.unknowns,
               s.symmetricunknowns);
  std::fputs("Its eigenvalues of largest modulus:", out);
  // Takes the first twelve as they stand, so the heading is true only if s.eigenvalues comes
  // sorted by falling modulus.
  for (Eigen::Index i = 0; i < std::min<Eigen::Index>(shownvalues, s.eigenvalues.size()); ++i)
    std::fprintf(out, "%s%s", i ? "  " : " ", eigenvaluetext(s.eigenvalues(i)).c_str());
  if (s.eigenvalues.size() > shownvalues) std::fputs("  ...", out);
  std::fputs("\n", out);
  if (!s.given()) {
    std::fprintf(out, "Sobolev exponent: none (%s)\n", s.reason.c_str());
  } else {
    std::fprintf(out, "The autocorrelation Phi of phi: T Phi = Phi to %.3g (relative)%s; the Gram symbol's least "
                 "eigenvalue over its largest is %.3g%s: the shifts of phi are %s.\n",
                 s.phiresidual, refinedtext(s).c_str(), s.gram, s.gramextended ? " (in 60 digits)" : "",
                 s.stable ? "stable" : "not stable");
    std::fprintf(out, "Start v0 = w * %s, w = sum over the directions of (2 - z - 1/z)^%d; T applied %d times brings it "
                 "into the window.\n", s.stable ? "(delta I)" : "Phi", s.K, s.steps);
    const char* digits = s.extended ? ", in 60 digits" : "";
    // Neither branch ends its line; the choice on reach below completes the sentence.
    if (s.below > 0)
      std::fprintf(out, "v0 lies in the invariant subspace of the eigenvalues of modulus below %.10g (distance %.3g, "
                   "relative%s)", s.below, s.inside, digits);
    else
      std::fputs("v0 lies in no invariant subspace below the top eigenvalues", out);
    // reach tells how the test against the invariant subspaces ended, state whether the exponent
    // is a value or just a lower bound. The line on rho follows reach first and looks at state
    // only when reach is none of the special kinds; the exponent line follows state alone.
    const bool belowfloor = s.reach == ReachKind::belowfloor, noisy = s.reach == ReachKind::noisy;
    const bool atleast = s.state == SobolevState::bound;
    if (belowfloor)
      std::fprintf(out, ", and of those below %.3g, what double precision resolves here.\n", s.floor);
    else if (noisy)
      std::fprintf(out, "; whether of those below %.10g, rounding does not tell (distance %.3g).\n", s.reached,
                   s.outside);
    else
      std::fprintf(out, ", not of those below %.10g (distance %.3g%s).\n", s.reached, s.outside, digits);
    // An unresolved reach has no clause of its own in the choice above, where it falls to the last
    // branch, and is told apart here. For the belowfloor and noisy kinds rho is only an upper
    // bound, hence the <=.
    if (s.reach == ReachKind::unresolved)
      std::fprintf(out, "rho is near %.10g on Z(v0) = span{T^n v0}, but the Schur form of T perturbed at the scale "
                   "of rounding moves it by more than %.0e (relative): rho < %.3g; sigma = %.10g.\n", s.reached,
                   1e-3, s.rho, s.sigma);
    else if (belowfloor || noisy)
      std::fprintf(out, "rho <= %.3g on Z(v0) = span{T^n v0}; sigma = %.10g.\n", s.rho, s.sigma);
    else if (atleast)
      std::fprintf(out, "rho = %.10g, the spectral radius of T on Z(v0) = span{T^n v0}, gives K = %d; sigma = %.10g.\n",
                   s.rho, s.K, s.sigma);
    else
      std::fprintf(out, "rho = %.10g, the spectral radius of T on Z(v0) = span{T^n v0}; sigma = %.10g.\n", s.rho,
                   s.sigma);
    if (atleast)
      std::fprintf(out, "Sobolev exponent: at least %.6f (%s)\n", s.exponent, s.reason.c_str());
    else
      std::fprintf(out, "Sobolev exponent: %.6f\n", s.exponent);
  }
  // The missing sum rule is tested before the second modulus, so a mask failing on both counts is
  // reported for the sum rule alone.
  if (s.converges)
    std::fputs("The cascade converges in L2: yes\n", out);
  else if (s.sumrules < 1)
    std::fputs("The cascade converges in L2: no (no sum rule)\n", out);
  else
    std::fprintf(out, "The cascade converges in L2: no (T has an eigenvalue of modulus %.10g >= 1 besides the "
                 "eigenvalue 1)\n", s.secondmodulus);
}

void printintspectrum(std::FILE* out, const Spectrum& eigs, const IntValues& values) {
  std::fprintf(out, "Its eigenvalues of largest modulus: %s\n", list(eigs.eigenvalues, shownvalues).c_str());
  std::fprintf(out, "Eigenvalue 1: %d eigenvalues at 1, %d independent eigenvectors", eigs.atone,
               values.eigenspacedim);
  if (values.eigenspacedim == 0)
    std::fprintf(out, " (the eigenvalue nearest 1 is %s).\n", eigenvaluetext(eigs.nearestone).c_str());
  else
    std::fprintf(out, ": %s.\n", simple(eigs, values) ? "simple" : "not simple");
}

void printvaluesfound(std::FILE* out, const IntValues& values) {
  if (values.found)
    std::fprintf(out, "The values found satisfy T phi = phi to %.3g (relative), y . sum_j phi(j) = %.17g.\n",
                 values.residual, values.normalisation);
}

void printlinereport(std::FILE* out, const LatticeMask& P, const MaskSum& sum, int sumrules, const Sobolev& s) {
  std::fprintf(out, "Scaling mask supported on [%d,%d], multiplicity %d, dilation %d.\n", P.box.xlo, P.box.xhi, P.r,
               P.d);
  printmasksum(out, sum);
  if (sumrules > 0)
    std::fprintf(out, "Sum rules of order %d%s: the polynomials of degree below %d are combinations of the shifts of "
                 "phi.\n", sumrules, sumrules == maxsumrules ? " at least" : "", sumrules);
  else
    std::fputs("Sum rules: none; y P_e = y fails for a coset sum P_e, so there is no partition of unity.\n", out);
  printsobolev(out, s, 1);
  std::vector<std::string> w = sumwarnings(sum);
  if (!w.empty()) std::fputs("\n", out);
  for (const std::string& line : w) std::fprintf(out, "WARNING: %s\n", line.c_str());
}

void printreport(std::FILE* out, const IntPoints& pts, const MaskSum& sum, const Spectrum& eigs, int sumrules,
                 const IntValues& values, const Sobolev& sobolev, const LatticeMask* matrix, const Holder* holder) {
  // Under a dilation matrix pts.box is the box around the support of phi, not that of the mask, so
  // the mask's own box is taken from matrix; otherwise pts.box serves for both.
  const Box& b = matrix ? matrix->box : pts.box;
  std::fprintf(out, "Scaling mask supported on [%d,%d][%d,%d], multiplicity %d: %lld integer points, %lld unknowns.\n",
               b.xlo, b.xhi, b.ylo, b.yhi, pts.r, pts.points(), pts.unknowns());
  if (matrix)
    std::fprintf(out, "Dilation matrix M = [[%lld, %lld], [%lld, %lld]] (|det M| = %lld, %s); the integer points are "
                 "those of the box [%d,%d][%d,%d] around the support of phi.\n",
                 matrix->m[0], matrix->m[1], matrix->m[2], matrix->m[3], matrix->det(),
                 isotropic(matrix->m) ? "isotropic" : "not isotropic", pts.box.xlo, pts.box.xhi, pts.box.ylo,
                 pts.box.yhi);

  printmasksum(out, sum);

  if (pts.empty()) {
    // Under a dilation matrix the support of phi can lie between the integers.
    std::fputs("\nThe support of phi holds no integer point.\n", out);
  } else {
    std::fprintf(out, "\nThe operator T at the integer points (%lld x %lld):\n", pts.unknowns(), pts.unknowns());
    printintspectrum(out, eigs, values);
  }
  // With a matrix the sum rules are stated through polynomials; the ladder of powers of 1/2 in the
  // next branch belongs to the dilation 2I.
  if (sumrules > 0 && matrix) {
    std::fprintf(out, "Sum rules of order %d%s: the polynomials of degree below %d are combinations of the shifts of "
                 "phi.\n", sumrules, sumrules == maxsumrules ? " at least" : "", sumrules);
  } else if (sumrules > 0) {
    std::fprintf(out, "Sum rules of order %d%s: the eigenvalues", sumrules, sumrules == maxsumrules ? " at least" : "");
    // Rung a is 2^-a, counted as often as there are monomials of degree a in two variables, a + 1:
    // order 3 prints "1 x1; 1/2 x2; 1/4 x3".
    for (int a = 0; a < sumrules; ++a) std::fprintf(out, "%s %s x%d", a ? ";" : "", rung(a).c_str(), a + 1);
    std::fputs(" of T have polynomial eigenvectors.\n", out);
  } else {
    std::fputs("Sum rules: none; y P_e = y fails for a coset sum P_e, so there is no partition of unity.\n", out);
  }
  printvaluesfound(out, values);

  printsobolev(out, sobolev, 2);
  if (holder) printholder(out, *holder);

  std::vector<std::string> w = warnings(sum, eigs, values);
  if (!w.empty()) std::fputs("\n", out);
  for (const std::string& line : w) std::fprintf(out, "WARNING: %s\n", line.c_str());
}

std::string eigenvaluetext(std::complex<double> l) {
  char text[80];
  // The tolerance is absolute up to modulus 1 and relative above it, so rounding noise on a real
  // eigenvalue prints no imaginary part: 0.5 + 1e-14i gives "0.5", while 0.25 - 0.5i gives
  // "0.25-0.5i", its sign written by the + flag.
  if (std::abs(l.imag()) <= 1e-12 * std::max(1.0, std::abs(l)))
    std::snprintf(text, sizeof text, "%.10g", l.real());
  else
    std::snprintf(text, sizeof text, "%.10g%+.10gi", l.real(), l.imag());
  return text;
}

}  // namespace phiatint
