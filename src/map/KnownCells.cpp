#include "map/KnownCells.h"

namespace kronvel {

int KnownCellCount(const TMapStore& store, TMapKind kind) {
  const int size = TMapStore::MapSize(kind);
  int count = 0;
  for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
    for (int level = 0; level < TMapStore::LevelCount(kind); ++level) {
      for (int y = 1; y <= size; ++y) {
        for (int x = 1; x <= size; ++x)
          count += store.CellAt(kind, map, level, x, y).Known != 0 ? 1 : 0;
      }
    }
  }
  return count;
}

}  // namespace kronvel
