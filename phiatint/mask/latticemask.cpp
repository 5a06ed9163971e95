/*
 * Flattens both mask storages into the block order that LatticeMask::at indexes; the loop order
 * here must match it.
 */
#include "phiatint/mask/latticemask.h"

namespace phiatint {

LatticeMask latticemask(const GridStack& P, const Box& s, int r) {
  LatticeMask m;
  m.r = r;
  m.box = s;
  m.values.reserve(std::size_t(m.nx()) * std::size_t(m.ny()) * std::size_t(r * r));
  for (int k1 = s.xlo; k1 <= s.xhi; ++k1)
    for (int k2 = s.ylo; k2 <= s.yhi; ++k2)
      for (int c = 0; c < r * r; ++c) m.values.push_back(P[std::size_t(c)].at(k1, k2));
  return m;
}

LatticeMask latticemask(const Mask& a, int r, int d) {
  LatticeMask m;
  m.dims = 1;
  m.d = d;
  m.r = r;
  // With ylo = yhi = 0, ny() is 1, so at(k, 0) advances one r * r block per k.
  m.box = Box{a.low, a.high, 0, 0};
  for (int p = 0; p <= a.length; ++p) m.values.insert(m.values.end(), a.coef.at(p), a.coef.at(p) + r * r);
  return m;
}

}  // namespace phiatint
