#include "phiatint/report/lineintreport.h"
#include "phiatint/report/report.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace phiatint {

namespace {

constexpr Eigen::Index shownvalues = 12;

}  // namespace

std::vector<std::string> lineintwarnings(const MaskSum& sum, const IntegerValues& ints) {
  // The sum's findings are the mask report's; only those of the integers are added here.
  MaskSum normalised = sum;
  normalised.hasdet = normalised.detdominant = true;
  return warnings(normalised, ints.eigs, ints.values);
}

void printlineintreport(std::FILE* out, const MaskSum& sum, const IntegerValues& ints) {
  const IntPoints& pts = ints.pts;
  const IntValues& values = ints.values;
  if (pts.box.xlo > pts.box.xhi) {
    std::fputs("\nThe support of phi holds no integer point.\n", out);
    return;
  }
  std::fprintf(out, "\nThe operator T at the integer points [%d,%d] (%lld x %lld):\n", pts.box.xlo, pts.box.xhi,
               pts.unknowns(), pts.unknowns());
  std::fputs("Its eigenvalues of largest modulus:", out);
  const Eigen::VectorXcd& ev = ints.eigs.eigenvalues;
  for (Eigen::Index i = 0; i < std::min(shownvalues, ev.size()); ++i)
    std::fprintf(out, "%s%s", i ? "  " : " ", eigenvaluetext(ev(i)).c_str());
  std::fputs(ev.size() > shownvalues ? "  ...\n" : "\n", out);
  std::fprintf(out, "Eigenvalue 1: %d eigenvalues at 1, %d independent eigenvectors", ints.eigs.atone,
               values.eigenspacedim);
  if (values.eigenspacedim == 0)
    std::fprintf(out, " (the eigenvalue nearest 1 is %s).\n", eigenvaluetext(ints.eigs.nearestone).c_str());
  else
    std::fprintf(out, ": %s.\n", ints.eigs.atone == 1 && values.eigenspacedim == 1 ? "simple" : "not simple");
  if (values.found)
    std::fprintf(out, "The values found satisfy T phi = phi to %.3g (relative), y . sum_j phi(j) = %.17g.\n",
                 values.residual, values.normalisation);
  const std::vector<std::string> w = lineintwarnings(sum, ints);
  if (!w.empty()) std::fputs("\n", out);
  for (const std::string& line : w) std::fprintf(out, "WARNING: %s\n", line.c_str());
}

}  // namespace phiatint
