// Step 5 and 7: the ratio, the values at the integer points (from the PhiatInt file or the
// unit default at the origin), and the sums of the start values over the level-1 box.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "grid2d/grid2d.h"
#include "program/runerror.h"
#include "grid2d/runmemory.h"
#include "grid2d/recordfile.h"
#include "grid2d/run2d.h"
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

std::string outsidegrids(int x, int y, const Box& span) {
  return "the point (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the level grids, which cover [" +
         std::to_string(span.xlo) + "," + std::to_string(span.xhi) + "][" + std::to_string(span.ylo) + "," +
         std::to_string(span.yhi) + "]";
}

void readphiatint(RunValues& run, const char* path) {
  InputFile f = openinput(path);
  Box& box = run.level[0];
  box = readboxintegers(f.get(), path);
  allocstartgrid(run);
  Box span = gridspan(run);
  readrecords(f.get(), path, box, run.r, [&](int x, int y, int c, double v) {
    if (!inspan(span, x, y)) badinput(path, outsidegrids(x, y, span));
    run.levels.start().at(c, x, y) = v;
  });
}

[[noreturn]] void badstart(const std::string& detail) {
  throw textio::RunError(-1, textio::Kind::input, "Bad start values: " + detail + ".");
}

// Given values go where a file's records would: point by point, x outermost, each checked as
// the file's records are.
void placestartvalues(RunValues& run, const StartValues2D& given) {
  Box& box = run.level[0];
  box = given.box;
  for (int v : {box.xlo, box.xhi, box.ylo, box.yhi})
    if (v < -boxlimit || v > boxlimit)
      badstart("the box " + boxtext(box) + " reaches beyond the index range -1073741824..1073741824");
  if (box.xhi < box.xlo || box.yhi < box.ylo) badstart("the box " + boxtext(box) + " has a high end below its low end");
  const std::size_t nx = std::size_t(std::int64_t(box.xhi) - box.xlo + 1), ny = std::size_t(std::int64_t(box.yhi) - box.ylo + 1);
  if (double(given.values.size()) != double(run.r) * double(nx) * double(ny))
    badstart("the values do not fill the box " + boxtext(box) + " for the multiplicity");
  for (double v : given.values)
    if (!std::isfinite(v)) badstart("every value must be a finite number");
  allocstartgrid(run);
  Box span = gridspan(run);
  for (std::size_t i = 0; i < nx; ++i)
    for (std::size_t j = 0; j < ny; ++j) {
      const int x = box.xlo + int(i), y = box.ylo + int(j);
      for (int c = 0; c < run.r; ++c) {
        if (!inspan(span, x, y)) badstart(outsidegrids(x, y, span));
        run.levels.start().at(c, x, y) = given.values[(std::size_t(c) * ny + j) * nx + i];
      }
    }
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

void readstartvalues(RunValues& run, const StartValues2D* given) {
  run.hasstart = given || run.phiatintpath;
  if (given) {
    placestartvalues(run, *given);
  } else if (run.phiatintpath) {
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
