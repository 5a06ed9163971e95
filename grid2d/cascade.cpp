// Step 8, first half: the cascade levels 1..n-1, each computed from the level below at the
// cells that can reach the files, its rows shared out among the threads (each cell's sum is
// computed whole by one thread, in its fixed order).
//
// With nesting level boxes each level gets a grid over its own box, and the level below is
// freed once it is done; a term that reads outside the level below's box takes what that
// level's stack held there: a start value for an even level, else 0.0. Otherwise level l is
// written over the grid that held level l-2 (the start values for l = 2), nothing cleared, so
// cells outside a level's box keep what an earlier level left there.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "grid2d.h"
#include "refine.h"
#include "threadteam.h"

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
  return {&gridoflevel(run, l), run.level[std::size_t(l)], heldoutside(run, l)};
}

void computelevel(const RunValues& run, int l, LevelGrid& dst) {
  Axis ax, ay;
  levelaxes(run, l, ax, ay);
  RefinePlan plan = refineplan(run.P, run.scal, run.p, run.r, levelsource(run, l - 1), ax.indices());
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
  run.p = 1;
  for (int l = 1; l <= run.n - 1; ++l) {
    if (run.ownboxes) {
      Axis ax, ay;
      levelaxes(run, l, ax, ay);
      LevelGrid next = alloclevelgrid(run.r, ax, ay);
      computelevel(run, l, next);
      run.levelgrid = std::move(next);
    } else {
      computelevel(run, l, l % 2 == 0 ? run.startgrid : run.levelgrid);
    }
    run.p *= 2;
    std::printf("Finishing the iteration step %d!\n", l);
  }
  std::fputs("Finish computing data for the refinable function vector.\n", stdout);
}
