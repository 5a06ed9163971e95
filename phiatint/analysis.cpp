// The analysis in the order the program has always taken its steps, which decides the refusal
// a mask with several faults gets: in two dimensions the operator T at the integer points
// first (their count, then T's scale), in one dimension after the exponents; between them the
// transition operator's size and the booking of the dense matrices, the mask's sum, the sum
// rules and the Sobolev exponent; in two dimensions the Hölder exponent last, its window placed
// by the values at the integers.
#include "phiatint/analysis.h"

#include "phiatint/holder/holder2d.h"
#include "phiatint/refusals.h"
#include "phiatint/mask/sumrules.h"

namespace phiatint {

Analysis analyse(const LatticeMask& P, bool matrix) {
  Analysis a;
  a.P = P;
  a.matrix = matrix;
  IntOperator T;
  if (P.dims == 2) {
    const IntPoints pts = intpoints(P, matrix);
    checkintsize(pts);
    T = intoperator(P, pts);
  }
  // In one dimension the system of the values at the integers is a small part of the
  // transition operator's.
  const textio::Booking dense = bookdensematrices(checktransitionsize(P), P.dims == 2 ? T.pts.unknowns() : 0);
  a.sum = checkmasksum(P);
  a.sumrules = a.sum.hasy ? sumruleorder(P, a.sum.y) : 0;
  a.sobolev = sobolevexponent(P, a.sum, a.sumrules);
  if (a.sobolev.state == SobolevState::failed) fail(2, a.sobolev.reason);
  if (P.dims == 1) {
    a.holder = holderexponent(P, a.sumrules, a.sobolev.stable);
    // No size check of its own: the transition operator's window, already checked, has at
    // least as many points and r times as many unknowns per point.
    T = intoperator(P, intpoints(P, false));
  }
  a.ints = integervalues(T, a.sum);
  if (P.dims == 2) a.holder = holderexponent2d(P, a.sumrules, a.sobolev.stable, a.ints.pts, a.ints.values);
  return a;
}

}  // namespace phiatint
