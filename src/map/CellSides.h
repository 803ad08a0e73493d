#pragma once

#include "map/TMapStore.h"

namespace kronvel {

// A cell's side and the side of its neighbour that faces it.
using TCellSide = TWallKind TMapCell::*;

// Calls each(x, y, side, facing) for every side neighbour (x, y) of the
// cell at (x, y) that lies inside the kind's playable area: `side` is the
// cell's side towards it, `facing` the neighbour's side towards the cell.
// Left, right, top, bottom, in that order.
template <class Each>
void ForEachSideNeighbour(TMapKind kind, int x, int y, const Each& each) {
  const int size = TMapStore::MapSize(kind);
  if (x > 1)
    each(x - 1, y, &TMapCell::Left, &TMapCell::Right);
  if (x < size)
    each(x + 1, y, &TMapCell::Right, &TMapCell::Left);
  if (y > 1)
    each(x, y - 1, &TMapCell::Top, &TMapCell::Bottom);
  if (y < size)
    each(x, y + 1, &TMapCell::Bottom, &TMapCell::Top);
}

}  // namespace kronvel
