// phiatint's 2-D path on arbitrary mask text: the reader, the refusals, and on small masks the
// whole check (the operator at the integer points, its spectrum, the values, the sum rules, the
// exponent) with the report and the PhiatInt text. The first byte picks the multiplicity 1..2.
#include <cstdio>

#include "fuzz/harness.h"
#include "phiatint/values/intoperator.h"
#include "phiatint/values/intvalues.h"
#include "phiatint/mask/latticemask.h"
#include "phiatint/mask/maskfile.h"
#include "phiatint/mask/masksum.h"
#include "phiatint/report/phiatintfile.h"
#include "phiatint/refusals.h"
#include "phiatint/report/report.h"
#include "phiatint/mask/sumrules.h"
#include "phiatint/sobolev/transition.h"

using namespace phiatint;

namespace {

// Dense eigenproblems of this many unknowns stay within milliseconds under the sanitizers.
constexpr long long smallproblem = 48;

void check(int r) {
  IntPoints pts;
  pts.r = r;
  GridStack P = readscalingmask("m.txt", r, pts.box);
  checkintsize(pts);
  if (pts.unknowns() > smallproblem) return;
  Eigen::MatrixXd T = intoperator(P, pts);
  const double scale = operatorscale(T);
  checkoperatorscale(scale);
  const LatticeMask L = latticemask(P, pts.box, r);
  checktransitionsize(L);
  if (transitionwindow(L).points() * r * r > smallproblem) return;
  MaskSum sum = checkmasksum(L);
  Spectrum eigs = intspectrum(T, scale);
  const int sumrules = sum.hasy ? sumruleorder(L, sum.y) : 0;
  Sobolev sobolev = sobolevexponent(L, sum, sumrules);
  IntValues values;
  if (sum.hasy) values = intvalues(T, pts, sum.y);
  vouch(values, eigs.atone, scale);
  static std::FILE* sink = std::fopen("/dev/null", "w");
  printreport(sink, pts, sum, eigs, sumrules, values, sobolev);
  if (values.found) phiatinttext(pts, values.v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setupharness();
  if (size < 1) return 0;
  writescratch("m.txt", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  try {
    check(1 + data[0] % 2);
  } catch (const textio::RunError&) {
  }
  return 0;
}
