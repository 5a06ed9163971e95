// The cells of one cascade level that can reach the data files.
//
// Level l is computed from level l-1 as dst(x, y) = sum_k M(k) src(x - p k1, y - p k2) with
// p = 2^(l-1): every term keeps the remainder of x (and of y) modulo p and modulo every
// divisor of p. The files show the indices that are multiples of the ratio R = 2^s q (q odd) and,
// for the difference quotients, their neighbours at +1; so level l < n is needed only at the
// indices congruent to 0 or 1 modulo 2^min(s, l) in each direction (0 only without difference
// files). A LevelGrid holds exactly those cells of a box, x contiguous.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "memory/storage.h"

namespace grid2d {

// An inclusive index box [xlo..xhi] x [ylo..yhi].
struct Box {
  int xlo = 0, xhi = -1, ylo = 0, yhi = -1;
};


// The kept indices of one direction: those of [lo..hi] whose remainder modulo `modulus` (a power
// of two) is below `residues` (1, or 2 when the modulus is at least 2). Consecutive kept indices
// have consecutive positions 0..count-1.
struct Axis {
  int lo = 0, hi = -1;
  int shift = 0;       // modulus = 2^shift
  int residues = 1;
  std::int64_t base = 0;   // rank of the first kept index
  std::int64_t count = 0;

  // residues * floor(x / modulus) + (x mod modulus): increases by one from a kept index to the
  // next, for any integer x with a kept remainder.
  std::int64_t rank(std::int64_t x) const {
    return residues * (x >> shift) + (x & ((std::int64_t(1) << shift) - 1));
  }
  bool kept(std::int64_t x) const { return (x & ((std::int64_t(1) << shift) - 1)) < residues; }
  bool holds(std::int64_t x) const { return x >= lo && x <= hi && kept(x); }
  std::int64_t pos(std::int64_t x) const { return rank(x) - base; }
  // The position step of x - p*k per unit of k, for a power of two p that the modulus divides.
  std::int64_t stride(int p) const { return std::int64_t(residues) * (std::int64_t(p) >> shift); }
  // The kept indices, ascending.
  std::vector<int> indices() const;
};

// The kept indices of [lo..hi] for a modulus 2^shift and 1 or 2 residues.
Axis keptaxis(int lo, int hi, int shift, int residues);

// r components over the kept cells of ax x ay; component c, row y starts at row(c, y).
struct LevelGrid {
  Axis ax, ay;
  int r = 0;
  textio::Block block;

  std::int64_t cells() const { return ax.count * ay.count; }
  double* rowat(int c, std::int64_t ypos) { return block.get() + (c * ay.count + ypos) * ax.count; }
  const double* rowat(int c, std::int64_t ypos) const { return block.get() + (c * ay.count + ypos) * ax.count; }
  bool holds(std::int64_t x, std::int64_t y) const { return ax.holds(x) && ay.holds(y); }
  double at(int c, std::int64_t x, std::int64_t y) const { return rowat(c, ay.pos(y))[ax.pos(x)]; }
  double& at(int c, std::int64_t x, std::int64_t y) { return rowat(c, ay.pos(y))[ax.pos(x)]; }
};

// Bytes of a level grid of r components, counted in doubles (no overflow for any level).
double levelgridbytes(int r, const Axis& ax, const Axis& ay);

// A zero-filled level grid, booked against the run's memory budget; ends the run with "Could not
// allocate memery!" (status 1) when it does not fit.
LevelGrid alloclevelgrid(int r, const Axis& ax, const Axis& ay);

// What a level's stack held at a cell the level did not write: the cell of an older grid of the
// same stack when it holds it, else 0.0 (nullptr: nothing but zeros).
inline double heldvalue(const LevelGrid* older, int c, std::int64_t x, std::int64_t y) {
  return older != nullptr && older->holds(x, y) ? older->at(c, x, y) : 0.0;
}

}  // namespace grid2d
