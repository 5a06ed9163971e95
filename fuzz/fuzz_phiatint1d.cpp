// phiatint --1d on arbitrary mask text: linecasc's reader, the refusals, and on small masks the
// sum, the sum rules, the exponents, the values at the integers and the report. The first byte picks the multiplicity 1..2
// and the dilation +-2..+-4.
#include <cstdio>

#include "fuzz/harness.h"
#include "phiatint/holder/holder.h"
#include "phiatint/report/lineintreport.h"
#include "phiatint/values/lineintvalues.h"
#include "phiatint/mask/latticemask.h"
#include "linecasc/mask.h"
#include "phiatint/mask/masksum.h"
#include "phiatint/refusals.h"
#include "phiatint/report/report.h"
#include "phiatint/mask/sumrules.h"
#include "phiatint/sobolev/transition.h"

using namespace phiatint;

namespace {

constexpr long long smallproblem = 48;

void check(int r, int d) {
  Mask mask = linecasc::readmaskfile("m.txt", r, "cannot open m.txt", nullptr, nullptr);
  refusenonfinite("m.txt", mask, r);
  const LatticeMask P = latticemask(mask, r, d);
  checktransitionsize(P);
  if (transitionwindow(P).points() * r * r > smallproblem) return;
  MaskSum sum = checkmasksum(P);
  const int sumrules = sum.hasy ? sumruleorder(P, sum.y) : 0;
  Sobolev sobolev = sobolevexponent(P, sum, sumrules);
  static std::FILE* sink = std::fopen("/dev/null", "w");
  if (sobolev.state == SobolevState::failed) return;
  printlinereport(sink, P, sum, sumrules, sobolev);
  printholder(sink, holderexponent(P, sumrules, sobolev.stable));
  printlineintreport(sink, sum, lineintegers(P, sum));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setupharness();
  if (size < 1) return 0;
  writescratch("m.txt", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  const int d = (2 + (data[0] >> 1) % 3) * (data[0] & 8 ? -1 : 1);
  try {
    check(1 + data[0] % 2, d);
  } catch (const textio::RunError&) {
  }
  return 0;
}
