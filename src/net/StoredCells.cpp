/*
 * Finds out which cells a merge changed by comparing the store before and after it. The
 * constructor copies the cell and its side neighbours, so it must run before the merge and
 * AddChanged after it, on the same store.
 */
#include "net/StoredCells.h"

#include "map/CellSides.h"

namespace kronvel {

TCellsAround::TCellsAround(const TMapStore& store, TMapKind kind, int map, int level, int x,
                           int y) {
  auto take = [&](int atX, int atY) {
    TStoredCell& cell = Cells[Count++];
    cell.Kind = kind;
    cell.Map = map;
    cell.Level = level;
    cell.X = atX;
    cell.Y = atY;
    cell.Before = store.CellAt(kind, map, level, atX, atY);
  };
  take(x, y);
  ForEachSideNeighbour(kind, x, y, [&](int atX, int atY, auto, auto) { take(atX, atY); });
}

void TCellsAround::AddChanged(const TMapStore& store, std::vector<TStoredCell>& into) const {
  for (int i = 0; i < Count; ++i) {
    const TStoredCell& cell = Cells[i];
    const TMapCell& now = store.CellAt(cell.Kind, cell.Map, cell.Level, cell.X, cell.Y);
    // A merge that taught nothing new leaves the cells equal and adds no entry.
    if (now == cell.Before)
      continue;
    into.push_back(cell);
    into.back().After = now;
  }
}

}  // namespace kronvel
