/*
 * Counts known cells and measures what a change to a map brought. A caller takes a snapshot with
 * KnownFlags or SidesOf, changes the map, then passes the snapshot to the matching counting
 * function. Snapshots hold no coordinates, so both steps rely on ForEachCell visiting the cells in
 * the same order.
 */
#include "map/KnownCells.h"

namespace kronvel {
namespace {

// Calls `visit` with every cell of the map, in the order KnownFlags keeps.
template <class Visit>
void ForEachCell(const TMapStore& store, TMapKind kind, int map, const Visit& visit) {
  // Cell (x, y) of a level comes at level * size * size + (y - 1) * size + (x - 1), row by row,
  // unlike the column order of the cell block.
  const int size = TMapStore::MapSize(kind);
  for (int level = 0; level < TMapStore::LevelCount(kind); ++level) {
    for (int y = 1; y <= size; ++y) {
      for (int x = 1; x <= size; ++x)
        visit(store.CellAt(kind, map, level, x, y));
    }
  }
}

}  // namespace

int KnownCellCount(const TMapStore& store, TMapKind kind) {
  int count = 0;
  for (int map = 0; map < TMapStore::MapCount(kind); ++map)
    ForEachCell(store, kind, map, [&](const TMapCell& cell) { count += cell.Known != 0 ? 1 : 0; });
  return count;
}

std::vector<bool> KnownFlags(const TMapStore& store, TMapKind kind, int map) {
  std::vector<bool> flags;
  const int size = TMapStore::MapSize(kind);
  flags.reserve(static_cast<std::size_t>(TMapStore::LevelCount(kind) * size * size));
  ForEachCell(store, kind, map, [&](const TMapCell& cell) { flags.push_back(cell.Known != 0); });
  return flags;
}

int CellsMadeKnown(const TMapStore& store, TMapKind kind, int map,
                   const std::vector<bool>& before) {
  int count = 0;
  std::size_t i = 0;
  ForEachCell(store, kind, map, [&](const TMapCell& cell) {
    // A cell beyond the end of `before` counts as unknown earlier, so an empty snapshot makes
    // every known cell count as new.
    const bool was = i < before.size() && before[i];
    count += cell.Known != 0 && !was ? 1 : 0;
    ++i;
  });
  return count;
}

std::vector<TWallKind> SidesOf(const TMapStore& store, TMapKind kind, int map) {
  std::vector<TWallKind> sides;
  const int size = TMapStore::MapSize(kind);
  sides.reserve(static_cast<std::size_t>(TMapStore::LevelCount(kind) * size * size * 4));
  ForEachCell(store, kind, map, [&](const TMapCell& cell) {
    sides.insert(sides.end(), {cell.Top, cell.Right, cell.Bottom, cell.Left});
  });
  return sides;
}

int CellsWithKnownSidesChanged(const TMapStore& store, TMapKind kind, int map,
                               const std::vector<TWallKind>& before) {
  int count = 0;
  std::size_t i = 0;
  ForEachCell(store, kind, map, [&](const TMapCell& cell) {
    bool changed = false;
    // The order must match SidesOf. The loop runs on after a change is found, because `i` has to
    // advance by four per cell to stay in step.
    for (const TWallKind now : {cell.Top, cell.Right, cell.Bottom, cell.Left}) {
      const TWallKind was = i < before.size() ? before[i] : wkUnknown;
      // Unknown to wall does not count, wall to unknown does; a cell with two changed sides still
      // counts once.
      changed = changed || (was != wkUnknown && now != was);
      ++i;
    }
    count += changed ? 1 : 0;
  });
  return count;
}

}  // namespace kronvel
