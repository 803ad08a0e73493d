/*
 * Stores a cell as known and visited and mirrors its sides onto the neighbours inside the map; out
 * of bounds, nothing is written.
 */
#include "pages/CellUpdate.h"

namespace kronvel {

TCellUpdateResult CellUpdate(TMapStore& store, int level, int x, int y, TMapCell cell) {
  const TMapKind kind = store.MapKind;
  if (!TMapStore::InBounds(kind, level, x, y))
    return {};
  const int size = TMapStore::MapSize(kind);
  cell.Known = 1;
  store.CellAt(level, x, y) = cell;
  // A labyrinth side given as wkUnknown is not copied, since it would overwrite what the neighbour
  // already holds for the shared wall.
  const auto copies = [kind](TWallKind side) { return kind != mkLabyrinth || side != wkUnknown; };
  if (x > 1 && copies(cell.Left))
    store.CellAt(level, x - 1, y).Right = cell.Left;
  if (x < size && copies(cell.Right))
    store.CellAt(level, x + 1, y).Left = cell.Right;
  if (y > 1 && copies(cell.Top))
    store.CellAt(level, x, y - 1).Bottom = cell.Top;
  if (y < size && copies(cell.Bottom))
    store.CellAt(level, x, y + 1).Top = cell.Bottom;
  store.VisitAt(level, x, y) = 1;
  return {true, level == store.ShownLevel};
}

}  // namespace kronvel
