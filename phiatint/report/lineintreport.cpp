/*
 * Prints what was found at the integer points for a 1-D mask, through the same spectrum, values
 * and warning routines as the 2-D report, so that both word their findings alike.
 */
#include "phiatint/report/lineintreport.h"
#include "phiatint/report/report.h"

namespace phiatint {

std::vector<std::string> lineintwarnings(const MaskSum& sum, const IntegerValues& ints) {
  // The sum's findings are the mask report's; only those of the integers are added here.
  MaskSum normalised = sum;
  // warnings() starts with sumwarnings(), which adds nothing when both flags are true. They are
  // set on a copy, so the caller's sum keeps its real findings.
  normalised.hasdet = normalised.detdominant = true;
  return warnings(normalised, ints.eigs, ints.values);
}

void printlineintreport(std::FILE* out, const MaskSum& sum, const IntegerValues& ints) {
  const IntPoints& pts = ints.pts;
  const IntValues& values = ints.values;
  if (pts.empty()) {
    std::fputs("\nThe support of phi holds no integer point.\n", out);
    return;
  }
  std::fprintf(out, "\nThe operator T at the integer points [%d,%d] (%lld x %lld):\n", pts.box.xlo, pts.box.xhi,
               pts.unknowns(), pts.unknowns());
  printintspectrum(out, ints.eigs, values);
  printvaluesfound(out, values);
  const std::vector<std::string> w = lineintwarnings(sum, ints);
  if (!w.empty()) std::fputs("\n", out);
  for (const std::string& line : w) std::fprintf(out, "WARNING: %s\n", line.c_str());
}

}  // namespace phiatint
