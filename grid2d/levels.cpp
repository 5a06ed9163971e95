// Step 4: the support ends of the wavelet vector and the cells the levels keep; after the memory
// plan (runmemory.cpp), the depth, the box of every level and the layout of the level store;
// and the check, once the integer-point box is known, that every cell the cascade, the
// wavelet step and the output will touch lies inside those grids.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <string>

#include "grid2d/grid2d.h"
#include "program/runerror.h"
#include "grid2d/recordfile.h"
#include "textio/termrange.h"

namespace grid2d {

namespace {

// Box ends up to 2^28 keep every index sum of the steps inside 32 bits: pos - srchi, p * k
// and pos - p * k stay below 2^30 in magnitude for p <= 2^29.
constexpr double indexlimit = 268435456.0;  // 2^28
constexpr int maxlevel = 30;                // the output step 2^n must fit in 32 bits

[[noreturn]] void badlevels(const std::string& text) { throw textio::RunError(-1, textio::Kind::input, text); }

bool inside(const Box& b, const Box& span) {
  return b.xlo >= span.xlo && b.xhi <= span.xhi && b.ylo >= span.ylo && b.yhi <= span.yhi;
}

}  // namespace

Box gridspan(const RunValues& run) {
  const Box& b = run.level[std::size_t(run.n)];
  return {b.xlo - gridmargin, b.xhi + gridmargin, b.ylo - gridmargin, b.yhi + gridmargin};
}

// The sums of the supports' ends, in 64 bits: the file's integers may be anywhere in 32 bits.
std::array<double, 4> supportsums(const RunValues& run) {
  const Support& k = run.scal;
  const Support& w = run.wav;
  return {double(std::int64_t(k.xlo) + w.xlo), double(std::int64_t(k.xhi) + w.xhi),
          double(std::int64_t(k.ylo) + w.ylo), double(std::int64_t(k.yhi) + w.yhi)};
}

bool nestedsums(const std::array<double, 4>& sum) {
  return sum[0] <= 0 && sum[1] >= 0 && sum[2] <= 0 && sum[3] >= 0;
}

void setupsupports(RunValues& run, bool differences) {
  const std::array<double, 4> sum = supportsums(run);
  run.psixlo = sum[0] * 1.0 / 2;
  run.psixhi = sum[1] * 1.0 / 2;
  run.psiylo = sum[2] * 1.0 / 2;
  run.psiyhi = sum[3] * 1.0 / 2;
  run.residues = differences ? 2 : 1;
  run.shift = std::countr_zero(std::uint64_t(std::llabs(std::int64_t(run.ratio))));
}

void setuplevels(RunValues& run) {
  const std::array<double, 4> sum = supportsums(run);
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

  if (nestedsums(sum)) {
    run.levels.nestedlayout(run.r);
  } else {
    Box span = gridspan(run);
    run.levels.spanninglayout(run.r, keptaxis(span.xlo, span.xhi, 0, 1), keptaxis(span.ylo, span.yhi, 0, 1));
  }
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

}  // namespace grid2d
