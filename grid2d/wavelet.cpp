// Step 8, second half: the wavelet vector at level n, psi(t) = sum Q_k phi(2t - k), from level
// n-1 in curgrid into nextgrid over the stack's older contents; p stays 2^(n-1).
#include <cstdio>

#include "grid2d.h"
#include "refine.h"

void waveletstep(RunValues& run) {
  refinelevel(run.Q, run.wav, run.curgrid, run.level[std::size_t(run.n) - 1], run.nextgrid,
              run.level[std::size_t(run.n)], run.p, run.r);
  std::fputs("Finish computing data for wavelet function vector.\n", stdout);
}
