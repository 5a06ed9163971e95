/*
 * Turns a mask file into a LatticeMask: open it, parse it with the library's reader, check the
 * values, then copy them. The check has to come before the copy's users, because latticemask tests
 * nothing and a nan would spread through the sums formed from the mask. Both readers take the
 * multiplicity r from the caller, and it sets how many entries each coefficient has.
 */
#include "phiatint/mask/maskfile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "program/runerror.h"
#include "grid2d/recordfile.h"
#include "linecasc/mask.h"
#include "phiatint/refusals.h"

namespace phiatint {

namespace {

std::string valuetext(double v) {
  // Six significant digits need at most 13 characters, as in -1.79769e+308, so the text is not cut
  // short.
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

void refusenonfinite(const char* path, const GridStack& P, const Support& s, int r) {
  for (int k1 = s.xlo; k1 <= s.xhi; ++k1)
    for (int k2 = s.ylo; k2 <= s.yhi; ++k2)
      for (int c = 0; c < r * r; ++c) {
        const double v = P[std::size_t(c)].at(k1, k2);
        if (std::isfinite(v)) continue;
        // c runs through a coefficient row by row: with r = 2, c = 1 is entry (0, 1) and c = 2 is
        // entry (1, 0).
        grid2d::badinput(path, "entry (" + std::to_string(c / r) + ", " + std::to_string(c % r) + ") of the coefficient at (" +
                           std::to_string(k1) + ", " + std::to_string(k2) + ") is " + valuetext(v) +
                           "; every value of a mask must be a finite number");
      }
}

void refusenonfinite(const char* path, const Mask& m, int r) {
  // p counts coefficients from 0 and length is the last position, hence <=; the message gives this
  // position, not the index low + p.
  for (int p = 0; p <= m.length; ++p)
    for (int c = 0; c < r * r; ++c) {
      const double v = m.coef.at(p)[c];
      if (std::isfinite(v)) continue;
      throw textio::RunError(-1, textio::Kind::input,
                             "Bad mask file \"" + std::string(path) + "\": row " + std::to_string(c / r) + ", column " +
                                 std::to_string(c % r) + " of coefficient " + std::to_string(p) + " is " + number(v) +
                                 "; every value of a mask must be a finite number.");
    }
}

}  // namespace

LatticeMask readscalingmask(const char* path, int r) {
  grid2d::InputFile f(std::fopen(path, "r"));
  if (!f) fail(-1, textio::Kind::notopened, "cannot open " + std::string(path) + " for reading: " + std::strerror(errno));
  // The support box comes first because the records are read and stored according to it.
  const Support s = grid2d::readboxintegers(f.get(), path);
  const GridStack P = grid2d::readmaskrecords(f.get(), path, r, s);
  f.reset();
  refusenonfinite(path, P, s, r);
  // dims, d and m keep their defaults here, which is what makes the result a 2-D mask with M = 2I.
  return latticemask(P, s, r);
}

LatticeMask readlinemask(const char* path, int r, int d) {
  // The mask reader's own message names no reason: the reason comes from a first try.
  std::FILE* probe = std::fopen(path, "r");
  if (!probe) fail(-1, textio::Kind::notopened, "cannot open " + std::string(path) + " for reading: " + std::strerror(errno));
  std::fclose(probe);
  // Covers a file that opens for the probe but is gone when the reader opens the path again.
  const std::string vanished = "phiatint: cannot open " + std::string(path) + " for reading: it vanished.";
  const Mask mask = linecasc::readmaskfile(path, r, vanished.c_str(), nullptr, nullptr);
  refusenonfinite(path, mask, r);
  return latticemask(mask, r, d);
}

}  // namespace phiatint
