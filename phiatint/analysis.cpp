// The analysis in the order the program has always run it: the mask read and checked, the
// operator T at the integer points, the transition operator's size, the mask's sum, T's
// spectrum, the sum rules, the Sobolev exponent, then the values at the integer points and
// whether they can be vouched for.
#include "phiatint/analysis.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "grid2d/grid2d.h"
#include "phiatint/values/matrixintoperator.h"
#include "linecasc/mask.h"
#include "memory/membudget.h"
#include "phiatint/mask/maskfile.h"
#include "phiatint/refusals.h"
#include "program/runerror.h"
#include "phiatint/mask/sumrules.h"

namespace phiatint {

int multiplicityof(const char* text) {
  // The whole text must be the number (gridcasc takes the leading digits; a new program can
  // afford to refuse "2x"). The message is gridcasc's.
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 1 || v > maxmultiplicity)
    throw textio::RunError(-1, textio::Kind::argument,
                           "Bad multiplicity \"" + std::string(text) + "\": it must be an integer from 1 to " +
                               std::to_string(maxmultiplicity) + ".");
  return int(v);
}

int dilationof(const char* text) {
  // Up to 2^15 in magnitude the windows' index arithmetic stays in 32 bits.
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || std::labs(v) < 2 || std::labs(v) > 32768)
    throw textio::RunError(-1, textio::Kind::argument,
                           "Bad dilation \"" + std::string(text) + "\": it must be an integer from 2 to 32768 in magnitude.");
  return int(v);
}

DilationMatrix dilationmatrixof(const char* const entries[4]) {
  DilationMatrix M{};
  for (int i = 0; i < 4; ++i) {
    const char* text = entries[i];
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || std::labs(v) > 32768)
      throw textio::RunError(-1, textio::Kind::argument,
                             "Bad dilation matrix entry \"" + std::string(text) + "\": it must be an integer up to 32768 in magnitude.");
    M[std::size_t(i)] = v;
  }
  if (!expanding(M))
    throw textio::RunError(-1, textio::Kind::argument,
                           "Bad dilation matrix [[" + std::to_string(M[0]) + ", " + std::to_string(M[1]) + "], [" +
                               std::to_string(M[2]) + ", " + std::to_string(M[3]) +
                               "]]: every eigenvalue must have modulus above 1.");
  return M;
}

Analysis2D analysemask2d(const char* path, int r, const DilationMatrix* M) {
  textio::startbudget();
  Analysis2D a;
  a.pts.r = r;
  Box maskbox;
  GridStack P = readscalingmask(path, r, maskbox);
  Eigen::MatrixXd T;
  if (M) {
    // The integer points lie in the box around the attractor of x -> M^-1 (x + k).
    a.L = latticemask(P, maskbox, r);
    a.L.m = *M;
    a.pts.box = attractorbox(*M, maskbox);
    checkintsize(a.pts);
    T = matrixintoperator(a.L, a.pts);
  } else {
    a.pts.box = maskbox;
    checkintsize(a.pts);
    T = intoperator(P, a.pts);
  }
  const double scale = operatorscale(T);
  checkoperatorscale(scale);
  if (!M) a.L = latticemask(P, a.pts.box, r);
  const textio::Booking dense = bookdensematrices(checktransitionsize(a.L), a.pts.unknowns());
  a.sum = checkmasksum(a.L);
  a.eigs = intspectrum(T, scale);
  a.sumrules = a.sum.hasy ? sumruleorder(a.L, a.sum.y) : 0;
  a.sobolev = sobolevexponent(a.L, a.sum, a.sumrules);
  if (a.sum.hasy)
    a.values = intvalues(T, a.pts, a.sum.y);
  else
    a.values.failure = "the sum of the scaling mask has no real eigenvalue, so no vector y fixes the scale";
  vouch(a.values, a.eigs.atone, scale);
  if (a.sobolev.state == SobolevState::failed) fail(2, a.sobolev.reason);
  a.holder = holderexponent2d(a.L, a.sumrules, a.sobolev.stable, a.pts, a.values);
  return a;
}

Analysis1D analysemask1d(const char* path, int r, int d) {
  textio::startbudget();
  // The mask reader's own message names no reason: the reason comes from a first try.
  std::FILE* probe = std::fopen(path, "r");
  if (!probe) fail(-1, textio::Kind::notopened, "cannot open " + std::string(path) + " for reading: " + std::strerror(errno));
  std::fclose(probe);
  const std::string vanished = "phiatint: cannot open " + std::string(path) + " for reading: it vanished.";
  Mask mask = linecasc::readmaskfile(path, r, vanished.c_str(), nullptr, nullptr);
  refusenonfinite(path, mask, r);
  Analysis1D a;
  a.P = latticemask(mask, r, d);
  // The system of the values at the integers is a small part of the transition operator's.
  const textio::Booking dense = bookdensematrices(checktransitionsize(a.P), 0);
  a.sum = checkmasksum(a.P);
  a.sumrules = a.sum.hasy ? sumruleorder(a.P, a.sum.y) : 0;
  a.sobolev = sobolevexponent(a.P, a.sum, a.sumrules);
  if (a.sobolev.state == SobolevState::failed) fail(2, a.sobolev.reason);
  a.holder = holderexponent(a.P, a.sumrules, a.sobolev.stable);
  a.ints = lineintegers(a.P, a.sum);
  return a;
}

}  // namespace phiatint
