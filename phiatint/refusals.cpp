/*
 * Ends a run on input that is too large or whose result could not be relied on. The checks compare
 * a count or a scale with a fixed limit, a value equal to the limit still passing, and report
 * through fail(), which throws. Status -1 marks a problem that is too large, status 2 an operator
 * whose eigenvalue 1 cannot be resolved.
 */
#include "phiatint/refusals.h"

#include <cmath>
#include <cstdio>

#include "program/runerror.h"
#include "phiatint/sobolev/transition.h"
#include "phiatint/sobolev/window.h"

namespace phiatint {

void fail(int status, const std::string& text) {
  fail(status, status == 2 ? textio::Kind::notvouched : textio::Kind::input, text);
}

void fail(int status, textio::Kind kind, const std::string& text) {
  // The prefix and the closing full stop are added here, so callers pass the text without either.
  throw textio::RunError(status, kind, "phiatint: " + text + ".");
}

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

void checkintsize(const IntPoints& pts) {
  if (pts.unknowns() > maxunknowns)
    fail(-1, "the support box " + std::to_string(pts.nx()) + " x " + std::to_string(pts.ny()) +
                 " with multiplicity " + std::to_string(pts.r) + " gives " + std::to_string(pts.unknowns()) +
                 " unknowns at the integer points, more than the " + std::to_string(maxunknowns) +
                 " phiatint takes on");
}

void checkoperatorscale(double scale) {
  if (scale > maxoperatorscale)
    fail(2, "the operator at the integer points has the scale " + number(scale) +
                " (its largest row sum of magnitudes), beyond the " + number(maxoperatorscale) +
                " up to which its eigenvalues can be told apart from 1, so no values can be vouched for");
}

long long checktransitionsize(const LatticeMask& P) {
  const Window w = transitionwindow(P);
  const long long n = windowunknowns(w, P.r);
  if (n > maxtransitionunknowns)
    fail(-1, "the transition operator of the mask has " + std::to_string(n) + " unknowns on its window, more than the " +
                 std::to_string(maxtransitionunknowns) + " phiatint takes on");
  return n;
}

textio::Booking bookdensematrices(long long transitionunknowns, long long intunknowns) {
  // Squared as doubles, so that large counts cannot overflow an integer: 1000 transition unknowns
  // and 100 integer ones book 48 * 1010000 = 48480000 bytes.
  const double t = double(transitionunknowns), i = double(intunknowns);
  return textio::Booking(48.0 * (t * t + i * i));
}

}  // namespace phiatint
