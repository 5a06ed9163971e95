#include "phiatint/mask/maskfile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "program/runerror.h"
#include "grid2d/recordfile.h"

namespace phiatint {

namespace {

std::string valuetext(double v) {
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
        grid2d::badinput(path, "entry (" + std::to_string(c / r) + ", " + std::to_string(c % r) + ") of the coefficient at (" +
                           std::to_string(k1) + ", " + std::to_string(k2) + ") is " + valuetext(v) +
                           "; every value of a mask must be a finite number");
      }
}

}  // namespace

GridStack readscalingmask(const char* path, int r, Support& s) {
  grid2d::InputFile f(std::fopen(path, "r"));
  if (!f)
    throw textio::RunError(-1, textio::Kind::notopened,
                           "phiatint: cannot open " + std::string(path) + " for reading: " + std::strerror(errno) + ".");
  s = grid2d::readboxintegers(f.get(), path);
  GridStack P = grid2d::readmaskrecords(f.get(), path, r, s);
  f.reset();
  refusenonfinite(path, P, s, r);
  return P;
}

}  // namespace phiatint
