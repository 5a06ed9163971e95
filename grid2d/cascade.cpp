// Step 8, first half: the cascade levels 1..n-1. Level l is written over the stack that held
// level l-2 (the integer-point values for l = 2); nothing is cleared between levels, so cells
// outside a level's box keep what an earlier level left there, and the truncating term ranges
// may read them.
#include <cstdio>
#include <utility>

#include "grid2d.h"
#include "refine.h"

void runcascade(RunValues& run) {
  run.p = 1;
  for (int l = 1; l <= run.n - 1; ++l) {
    refinelevel(run.P, run.scal, run.curgrid, run.level[std::size_t(l) - 1], run.nextgrid,
                run.level[std::size_t(l)], run.p, run.r);
    std::swap(run.curgrid, run.nextgrid);
    run.p *= 2;
    std::printf("Finishing the iteration step %d!\n", l);
  }
  std::fputs("Finish computing data for the refinable function vector.\n", stdout);
}
