/*
 * Writes one cell of the active map and carries its sides over to the neighbours, whose own Known
 * and visit marks stay as they were.
 */
#include "map/CellUpdate.h"

#include "map/CellSides.h"

namespace kronvel {

TCellUpdateResult CellUpdate(TMapStore& store, int level, int x, int y, TMapCell cell) {
  const TMapKind kind = store.MapKind;
  if (!TMapStore::InBounds(kind, level, x, y))
    return {};
  cell.Known = 1;
  store.CellAt(level, x, y) = cell;
  ForEachSideNeighbour(kind, x, y, [&](int atX, int atY, TCellSide side, TCellSide facing) {
    // In castles and forests an unknown side does overwrite the neighbour's.
    if (kind != mkLabyrinth || cell.*side != wkUnknown)
      store.CellAt(level, atX, atY).*facing = cell.*side;
  });
  store.VisitAt(level, x, y) = 1;
  return {true, level == store.ShownLevel};
}

}  // namespace kronvel
