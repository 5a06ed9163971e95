// Level grids: the kept cells of a box, one zero-filled block for all r components.
#include "grid2d/levelgrid.h"

#include <algorithm>

namespace grid2d {

namespace {

// The kept index after the kept index x.
std::int64_t nextkept(const Axis& a, std::int64_t x) {
  std::int64_t mod = std::int64_t(1) << a.shift;
  std::int64_t rem = x & (mod - 1);
  return rem + 1 < a.residues ? x + 1 : x - rem + mod;
}

// The first kept index at or above x.
std::int64_t firstkept(const Axis& a, std::int64_t x) {
  std::int64_t mod = std::int64_t(1) << a.shift;
  std::int64_t rem = x & (mod - 1);
  return rem < a.residues ? x : x - rem + mod;
}

}  // namespace

std::vector<int> Axis::indices() const {
  std::vector<int> out;
  out.reserve(std::size_t(count));
  for (std::int64_t x = firstkept(*this, lo); x <= hi; x = nextkept(*this, x)) out.push_back(int(x));
  return out;
}

Axis keptaxis(int lo, int hi, int shift, int residues) {
  Axis a;
  a.lo = lo;
  a.hi = hi;
  a.shift = shift;
  a.residues = shift == 0 ? 1 : residues;
  // The first kept index at or above lo and the last at or below hi.
  std::int64_t mod = std::int64_t(1) << a.shift;
  std::int64_t hirem = hi & (mod - 1);
  std::int64_t first = firstkept(a, lo);
  std::int64_t last = hirem < a.residues ? hi : hi - hirem + a.residues - 1;
  if (first <= last) {
    a.base = a.rank(first);
    a.count = a.rank(last) - a.base + 1;
  }
  return a;
}

double levelgridbytes(int r, const Axis& ax, const Axis& ay) {
  return double(r) * double(ax.count) * double(ay.count) * double(sizeof(double));
}

LevelGrid alloclevelgrid(int r, const Axis& ax, const Axis& ay) {
  LevelGrid g;
  g.ax = ax;
  g.ay = ay;
  g.r = r;
  g.block = textio::allocblock(levelgridbytes(r, ax, ay));
  return g;
}

}  // namespace grid2d
