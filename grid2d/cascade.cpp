// Step 8, first half: the cascade levels 1..n-1, each computed from the level below at the
// cells that can reach the files, its rows shared out among the threads (each cell's sum is
// computed whole by one thread, in its fixed order).
//
// Where each level lives, and what a term that reads outside the level below's box finds
// there, is the level store's (levelstore.h).
#include <algorithm>
#include <cstdio>
#include <utility>

#include "grid2d/grid2d.h"
#include "grid2d/refine.h"
#include "textio/console.h"
#include "threads/threadteam.h"

namespace grid2d {

namespace {

// The kept cells of level l's box.
void levelaxes(const RunValues& run, int l, Axis& ax, Axis& ay) {
  const Box& b = run.level[std::size_t(l)];
  int shift = std::min(run.shift, l);
  ax = keptaxis(b.xlo, b.xhi, shift, run.residues);
  ay = keptaxis(b.ylo, b.yhi, shift, run.residues);
}

}  // namespace

LevelSource levelsource(const RunValues& run, int l) {
  return {&run.levels.grid(l), run.level[std::size_t(l)], run.levels.heldoutside(l)};
}

void computelevel(const RunValues& run, int l, LevelGrid& dst) {
  Axis ax, ay;
  levelaxes(run, l, ax, ay);
  const int p = 1 << (l - 1);
  RefinePlan plan = refineplan(run.P, run.scal, p, run.r, levelsource(run, l - 1), ax.indices());
  const std::vector<int> rows = ay.indices();
  if (plan.cols.empty()) return;
  // The kept columns of the box are consecutive positions of the destination grid.
  const std::int64_t x0 = dst.ax.pos(plan.cols[0]);
  textio::parallelfor(rows.size(), 4, [&](std::size_t i, int) {
    double* out[maxmultiplicity];
    std::int64_t ypos = dst.ay.pos(rows[i]);
    for (int c = 0; c < run.r; ++c) out[c] = dst.rowat(c, ypos) + x0;
    refinerow(plan, rows[i], out);
  });
}

void runcascade(RunValues& run) {
  for (int l = 1; l <= run.n - 1; ++l) {
    Axis ax, ay;
    levelaxes(run, l, ax, ay);
    computelevel(run, l, run.levels.begin(l, ax, ay));
    run.levels.finish(l);
    std::fprintf(textio::console().out, "Finishing the iteration step %d!\n", l);
  }
  std::fputs("Finish computing data for the refinable function vector.\n", textio::console().out);
}

}  // namespace grid2d
