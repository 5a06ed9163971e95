/*
 * One flag, set by the layout call that must come first, steers every later request. Nested, a
 * level passes through nextgrid into lastgrid by way of begin and finish; spanning, both grids
 * exist from the start and parity alone picks one.
 */
#include "grid2d/levelstore.h"

#include <utility>

namespace grid2d {

void LevelStore::nestedlayout(int components) {
  nestedboxes = true;
  r = components;
}

void LevelStore::spanninglayout(int components, const Axis& spanx, const Axis& spany) {
  nestedboxes = false;
  r = components;
  startgrid = alloclevelgrid(r, spanx, spany);
  lastgrid = alloclevelgrid(r, spanx, spany);
}

void LevelStore::allocstart(const Axis& ax, const Axis& ay) {
  // Spanning keeps the startgrid it already has, which covers the whole span.
  if (nestedboxes) startgrid = alloclevelgrid(r, ax, ay);
}

LevelGrid& LevelStore::begin(int l, const Axis& ax, const Axis& ay) {
  if (!nestedboxes) return l % 2 == 0 ? startgrid : lastgrid;
  nextgrid = alloclevelgrid(r, ax, ay);
  return nextgrid;
}

void LevelStore::finish(int) {
  // The reference that begin returned names nextgrid, emptied here; from now on the level is
  // reached through grid(l).
  if (nestedboxes) lastgrid = std::move(nextgrid);
}

const LevelGrid& LevelStore::grid(int l) const {
  if (nestedboxes) return l == 0 ? startgrid : lastgrid;
  return l % 2 == 0 ? startgrid : lastgrid;
}

const LevelGrid* LevelStore::heldoutside(int l) const {
  if (nestedboxes) return l % 2 == 0 ? &startgrid : nullptr;
  return &grid(l);
}

}  // namespace grid2d
