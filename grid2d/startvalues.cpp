// Step 5 and 7: the ratio, the values at the integer points (from the PhiatInt file or the
// unit default at the origin), and the sums of the start values over the level-1 box.
#include <algorithm>
#include <cstdio>
#include <string>

#include "grid2d/grid2d.h"
#include "program/runerror.h"
#include "grid2d/runmemory.h"
#include "grid2d/recordfile.h"
#include "textio/console.h"

namespace grid2d {

namespace {

bool inspan(const Box& span, int x, int y) {
  return x >= span.xlo && x <= span.xhi && y >= span.ylo && y <= span.yhi;
}

// With nesting level boxes the start values get a grid of their own: the part of their box
// inside the span, and the origin, where the unit value may go. Otherwise they go into the
// grid of the even levels, allocated over the span.
void allocstartgrid(RunValues& run) {
  if (!run.levels.nested()) return;
  Box span = gridspan(run);
  const Box& b = run.level[0];
  Box g{std::max(b.xlo, span.xlo), std::min(b.xhi, span.xhi), std::max(b.ylo, span.ylo), std::min(b.yhi, span.yhi)};
  if (g.xlo > g.xhi || g.ylo > g.yhi) g = {0, 0, 0, 0};
  g = {std::max(std::min(g.xlo, 0), span.xlo), std::min(std::max(g.xhi, 0), span.xhi),
       std::max(std::min(g.ylo, 0), span.ylo), std::min(std::max(g.yhi, 0), span.yhi)};
  Axis ax = keptaxis(g.xlo, g.xhi, 0, 1), ay = keptaxis(g.ylo, g.yhi, 0, 1);
  // The levels and the output come on top of it: all of it must fit now.
  planstartgrid(run, ax, ay);
  run.levels.allocstart(ax, ay);
}

void readphiatint(RunValues& run, const char* path) {
  InputFile f = openinput(path);
  Box& box = run.level[0];
  box = readboxintegers(f.get(), path);
  allocstartgrid(run);
  Box span = gridspan(run);
  readrecords(f.get(), path, box, run.r, [&](int x, int y, int c, double v) {
    if (!inspan(span, x, y))
      badinput(path, "the point (" + std::to_string(x) + ", " + std::to_string(y) +
                         ") lies outside the level grids, which cover [" + std::to_string(span.xlo) + "," +
                         std::to_string(span.xhi) + "][" + std::to_string(span.ylo) + "," +
                         std::to_string(span.yhi) + "]");
    run.levels.start().at(c, x, y) = v;
  });
}

}  // namespace

void setunitvalue(RunValues& run) {
  Box span = gridspan(run);
  if (!inspan(span, 0, 0)) {
    throw textio::RunError(-1, textio::Kind::input,
                           "The origin, where the start value 1 goes, lies outside the level grids: "
                           "the sums of the supports' ends must enclose 0 in each direction.");
  }
  run.levels.start().at(0, 0, 0) = 1.0;
}

void readstartvalues(RunValues& run) {
  if (run.phiatintpath) {
    readphiatint(run, run.phiatintpath);
  } else {
    if (!run.ratiogiven) std::fputs("No downsampling of the computed data for output!\n", textio::console().out);
    std::fputs("Use the default values: phi(k)=delta_{k,0}[1,0,...,0]^T\n", textio::console().out);
    run.level[0] = run.scal;
    allocstartgrid(run);
  }
}

void printstartsums(const RunValues& run) {
  std::fputs("\nThe sum of the refinable function vector at integer is\n", textio::console().out);
  const Box& b = run.level[1];
  for (int c = 0; c < run.r; ++c) {
    double s = 0.0;
    for (int x = b.xlo; x <= b.xhi; ++x)
      for (int y = b.ylo; y <= b.yhi; ++y) s += heldvalue(&run.levels.start(), c, x, y);
    std::fprintf(textio::console().out, "%10.8f ", s);
  }
  std::fputs("\n", textio::console().out);
}

}  // namespace grid2d
