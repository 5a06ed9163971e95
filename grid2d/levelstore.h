// Where the levels of a 2-D run live while the cascade computes them.
//
// Level l is written at its own box's cells; a term of level l+1 may read a cell of level l's
// stack that level l did not write (the truncating term ranges reach one step past the box, and
// the difference files read one row and column past level n's box). Such a stale cell holds
// what that level's stack held there before: the stack of level l is the grid that held level
// l-2, ..., down to the start values (even l) or to zeros (odd l), in the layout that the
// programs have always used. Two layouts keep that rule:
//
//  - nested: where the sums of the supports' ends enclose 0 the level boxes nest, so what a
//    level's stack holds outside its box can only be a start value. Each level gets a grid over
//    its own kept cells, freed once the next level is done; the start values keep their grid,
//    and outside its box an even level reads them, an odd level zeros.
//  - spanning: otherwise two grids over the whole span, never cleared, that the levels alternate
//    in (the even levels over the start values, the odd ones in the other), which gives every
//    older value its place.
#pragma once

#include "grid2d/levelgrid.h"

namespace grid2d {

class LevelStore {
 public:
  // The layout for r components; spanning allocates its two grids over the span's cells at once.
  void nestedlayout(int r);
  void spanninglayout(int r, const Axis& spanx, const Axis& spany);
  bool nested() const { return nestedboxes; }

  // The start values, level 0; nested, their own grid over the cells given.
  void allocstart(const Axis& ax, const Axis& ay);
  LevelGrid& start() { return startgrid; }
  const LevelGrid& start() const { return startgrid; }

  // The grid that level l (1..n-1) is written into: a new one over its kept cells (nested), or
  // the grid of its parity. Level l-1 stays readable until finish(l).
  LevelGrid& begin(int l, const Axis& ax, const Axis& ay);
  // Level l is done: nested, its grid takes the place of level l-1's, which is freed.
  void finish(int l);

  // The grid that holds level l (0, or the last level finished) and what level l's stack holds
  // outside that level's cells (nullptr: zeros).
  const LevelGrid& grid(int l) const;
  const LevelGrid* heldoutside(int l) const;

 private:
  bool nestedboxes = true;
  int r = 0;
  LevelGrid startgrid;  // level 0; spanning, also the grid of the even levels
  LevelGrid lastgrid;   // the last level finished; spanning, the grid of the odd levels
  LevelGrid nextgrid;   // nested: the level being computed
};

}  // namespace grid2d
