// Step 8, second half: the wavelet vector at level n from level n-1, psi(t) = sum Q_k phi(2t - k),
// computed a row at a time for the output. Inside level n's box each cell is the refinement sum
// of refine.h with the wavelet mask; the cells just past the box that the difference quotients
// read hold what level n's stack held there before (the start values for even n with nesting
// boxes, the older levels of the same grid otherwise, else 0.0).
#include "grid2d/wavelet.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include "textio/console.h"

namespace grid2d {

void announcewaveletstep() {
  std::fputs("Finish computing data for wavelet function vector.\n", textio::console().out);
}

WaveletRows waveletrows(const RunValues& run, std::vector<int> cols) {
  WaveletRows w;
  w.box = run.level[std::size_t(run.n)];
  w.older = run.levels.heldoutside(run.n);
  w.r = run.r;
  w.cols = std::move(cols);
  std::vector<int> inside;
  inside.reserve(w.cols.size());
  for (int x : w.cols)
    if (x >= w.box.xlo && x <= w.box.xhi) inside.push_back(x);
  // Level n reads level n-1 at the step 2^(n-1).
  const int p = 1 << (run.n - 1);
  w.plan = refineplan(run.Q, run.wav, p, run.r, levelsource(run, run.n - 1), std::move(inside));
  return w;
}

void waveletrow(const WaveletRows& w, int y, double* const* out) {
  const std::size_t computed = y >= w.box.ylo && y <= w.box.yhi ? w.plan.cols.size() : 0;
  if (computed > 0) refinerow(w.plan, y, out);
  // The columns inside the box come first (the list is ascending and starts inside it).
  for (int c = 0; c < w.r; ++c)
    for (std::size_t i = computed; i < w.cols.size(); ++i) out[c][i] = heldvalue(w.older, c, w.cols[i], y);
}

}  // namespace grid2d
