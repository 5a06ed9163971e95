// The samples of one block from windows of the levels. A window of level q over first..last
// needs of level q-1 the m of its terms: the union of termrange over first..last, which runs
// from the lower end at first to the larger upper end of first and last (termrange's ends are
// monotone in i). Windows are laid out from level n-1 down until the mask (level 1) or an empty
// range is reached, then computed upwards, each entry by the very sum of the whole level. A
// level whose lower range is empty has no terms at all there: its entries are the empty sums,
// 0.0, as they are in the whole level (for d < 0, every index above La).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "linecasc/cascade.h"
#include "linecasc/linecasc.h"
#include "linecasc/stream.h"

namespace linecasc {

namespace {

// The capacities bound every window (stream.cpp); one beyond them is a fault of this program,
// reported rather than written past its storage.
[[noreturn]] void windowoverflow(int q, std::int64_t first, std::int64_t last) {
  throw std::logic_error("linecasc: level " + std::to_string(q) + " window " + std::to_string(first) + ".." +
                         std::to_string(last) + " exceeds its storage");
}

}  // namespace

// Level q over first..last (within 0..N[q]): level 1 is the mask, the others a window of work.
const MatrixSequence& levelwindow(const LineRun& run, BlockWork& work, int q, int first, int last) {
  if (q == 1) return run.a.coef;
  const int La = run.a.length, d = run.d;
  const std::vector<int>& capacity = run.stream.capacity;
  if (last - first + 1 > capacity[std::size_t(q)]) windowoverflow(q, first, last);
  const int top = q;
  work.level[std::size_t(q)].first = first;
  work.level[std::size_t(q)].last = last;
  while (q > 2) {
    const MatrixSequence& here = work.level[std::size_t(q)];
    std::int64_t lo, hi, lo2, hi2;
    termrange(here.first, La, d, run.N[std::size_t(q) - 1], lo, hi);
    termrange(here.last, La, d, run.N[std::size_t(q) - 1], lo2, hi2);
    hi = std::max(hi, hi2);
    if (lo > hi) break;
    if (hi - lo + 1 > capacity[std::size_t(q) - 1]) windowoverflow(q - 1, lo, hi);
    --q;
    work.level[std::size_t(q)].first = int(lo);
    work.level[std::size_t(q)].last = int(hi);
  }
  for (; q <= top; ++q) {
    const MatrixSequence& below = q == 2 ? run.a.coef : work.level[std::size_t(q) - 1];
    MatrixSequence& here = work.level[std::size_t(q)];
    subdivisionlevel(below, run.N[std::size_t(q) - 1], run.a.coef, La, d, here, here.first, here.last);
  }
  return work.level[std::size_t(top)];
}

void blocksamples(const LineRun& run, BlockWork& work, int i0, int i1) {
  const std::size_t r = std::size_t(run.r);
  const int n = run.n, Lb = run.b.length;
  const int clast = run.N[std::size_t(n) - 1];
  const std::int64_t G = run.G;
  // Cursor p serves the samples i with p in lo(i)..hi(i): i >= G*p and i - clast < (p + 1) * G
  // (the truncated quotient), reading level n-1 at i - G*p; only those up to clast are held.
  for (int p = 0; p <= Lb; ++p) {
    CursorColumn& cursor = work.cursors[std::size_t(p)];
    const std::int64_t shift = G * p;
    const std::int64_t first = std::max<std::int64_t>(i0, shift);
    const std::int64_t last = std::min<std::int64_t>(i1, clast + shift + G - 1);
    const std::int64_t tfirst = first - shift, tlast = std::min<std::int64_t>(last - shift, clast);
    if (first > last || tfirst > tlast) continue;
    const MatrixSequence& c = levelwindow(run, work, n - 1, int(tfirst), int(tlast));
    double* column = work.columns.get() + std::size_t(p) * std::size_t(run.stream.block) * r;
    for (std::int64_t t = tfirst; t <= tlast; ++t)
      for (std::size_t l = 0; l < r; ++l) column[std::size_t(t - tfirst) * r + l] = c.at(int(t))[l * r];
    cursor.values = column;
    cursor.first = int(tfirst);
  }
  waveletblock(run.b.coef, Lb, work.cursors, clast, run.G, run.stream.zero.at(0), work.w.get(), i0, i1);
}

}  // namespace linecasc
