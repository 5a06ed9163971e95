// Step 4: the support ends of the wavelet vector, the box of every level, and the two level
// grids; and the check, once the integer-point box is known, that every cell the cascade, the
// wavelet step and the output will touch lies inside those grids.
#include <cmath>
#include <string>

#include "grid2d.h"
#include "endrun.h"
#include "membudget.h"
#include "recordfile.h"
#include "termrange.h"

namespace {

// Box ends up to 2^28 keep every index sum of the steps inside 32 bits: pos - srchi, p * k
// and pos - p * k stay below 2^30 in magnitude for p <= 2^29.
constexpr double indexlimit = 268435456.0;  // 2^28
constexpr int maxlevel = 30;                // the output step 2^n must fit in 32 bits

[[noreturn]] void badlevels(const std::string& text) {
  failrun(-1, text + "\n");
}

bool inside(const Box& b, const Box& span) {
  return b.xlo >= span.xlo && b.xhi <= span.xhi && b.ylo >= span.ylo && b.yhi <= span.yhi;
}

// The index range that level l reads in one direction, over all its cells whose range of
// terms is non-empty; false when no cell takes a term.
bool readrange(int masklo, int maskhi, int dstlo, int dsthi, int srclo, int srchi, int p, int& lo, int& hi) {
  bool any = false;
  for (int pos = dstlo; pos <= dsthi; ++pos) {
    TermRange t = termrange(masklo, maskhi, pos, srclo, srchi, p);
    if (t.first > t.last) continue;
    int a = pos - p * t.last, b = pos - p * t.first;
    if (!any || a < lo) lo = a;
    if (!any || b > hi) hi = b;
    any = true;
  }
  return any;
}

}  // namespace

Box gridspan(const RunValues& run) {
  const Box& b = run.level[std::size_t(run.n)];
  return {b.xlo - gridmargin, b.xhi + gridmargin, b.ylo - gridmargin, b.yhi + gridmargin};
}

void setuplevels(RunValues& run) {
  const Support& k = run.scal;
  const Support& w = run.wav;
  // Ends of the supports' sums, in 64 bits: the file's integers may be anywhere in 32 bits.
  double sum[4] = {double(std::int64_t(k.xlo) + w.xlo), double(std::int64_t(k.xhi) + w.xhi),
                   double(std::int64_t(k.ylo) + w.ylo), double(std::int64_t(k.yhi) + w.yhi)};
  run.psixlo = sum[0] * 1.0 / 2;
  run.psixhi = sum[1] * 1.0 / 2;
  run.psiylo = sum[2] * 1.0 / 2;
  run.psiyhi = sum[3] * 1.0 / 2;

  // Memory first: level n's box is 2^(n-1) times the sums' extent, plus the margins.
  double rows = std::ldexp(sum[1] - sum[0], run.n - 1) + 2 * gridmargin + 1;
  double cols = std::ldexp(sum[3] - sum[2], run.n - 1) + 2 * gridmargin + 1;
  if (!textio::fitsinmemory(2 * double(run.r) * rows * cols * sizeof(double))) allocationfailure();

  if (run.n > maxlevel)
    badlevels("The iteration " + std::to_string(run.n) + " is too deep: the grid step 2^n must fit in 32 bits (n <= 30).");
  for (double s : sum)
    if (std::fabs(std::ldexp(s, run.n - 1)) > indexlimit)
      badlevels("The level boxes of these supports leave the 32-bit index range at iteration " +
                std::to_string(run.n) + ".");

  run.level.assign(std::size_t(run.n) + 1, Box{});
  int s = 2;
  for (int l = 1; l <= run.n; ++l) {
    Box& b = run.level[std::size_t(l)];
    b.xlo = int(s * run.psixlo);
    b.xhi = int(s * run.psixhi);
    b.ylo = int(s * run.psiylo);
    b.yhi = int(s * run.psiyhi);
    if (l < run.n) s = s * 2;
  }

  Box span = gridspan(run);
  run.curgrid = allocgridstack(run.r, span.xlo, span.xhi, span.ylo, span.yhi);
  run.nextgrid = allocgridstack(run.r, span.xlo, span.xhi, span.ylo, span.yhi);
}

void checkcells(const RunValues& run) {
  Box span = gridspan(run);
  int p = 1;
  for (int l = 1; l <= run.n; ++l, p *= 2) {
    const Box& dst = run.level[std::size_t(l)];
    const Box& src = run.level[std::size_t(l) - 1];
    const Support& m = l < run.n ? run.scal : run.wav;
    if (!inside(dst, span))
      badlevels("Level " + std::to_string(l) + " covers " + boxtext(dst) + ", outside the level grids " +
                boxtext(span) + ": the sums of the supports' ends must enclose 0 in each direction.");
    Box read;
    bool anyx = readrange(m.xlo, m.xhi, dst.xlo, dst.xhi, src.xlo, src.xhi, p, read.xlo, read.xhi);
    bool anyy = readrange(m.ylo, m.yhi, dst.ylo, dst.yhi, src.ylo, src.yhi, p, read.ylo, read.yhi);
    if (anyx && anyy && !inside(read, span))
      badlevels("Level " + std::to_string(l) + " reads the cells " + boxtext(read) + ", outside the level grids " +
                boxtext(span) + ": the start values' box and the supports do not fit together.");
  }
}
