#pragma once

#include "map/TMapStore.h"

namespace kronvel {

// What a cell update did, for the window: refresh the position display
// after every write, repaint the grid when the cell is on the shown level.
struct TCellUpdateResult {
  bool Written = false;
  bool OnShownLevel = false;  // the cell is on the level the grid shows
};

// The one routine that writes a whole cell of the active map: outside the
// bounds nothing happens; inside, the cell gets the record with Known set,
// its sides are copied onto the neighbours (in labyrinths an unknown side
// is not copied, so ignorance never overwrites a known wall) and the cell
// is marked visited.
TCellUpdateResult CellUpdate(TMapStore& store, int level, int x, int y, TMapCell cell);

}  // namespace kronvel
