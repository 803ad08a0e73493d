#pragma once

// Small map builders for the route tests.

#include "map/TMapStore.h"

namespace kronvel::testing {

// Sets the side of (x, y) toward direction 0 up, 1 left, 2 right, 3 down, and
// the facing side of the neighbour when it is on the map.
inline void SetSide(TMapStore& store, int level, int x, int y, int direction, TWallKind side,
                    bool mirror = true) {
  const TMapKind kind = store.MapKind;
  const int map = store.SelectedIndex(kind);
  const int size = TMapStore::MapSize(kind);
  static constexpr int kDeltaX[4] = {0, -1, 1, 0};
  static constexpr int kDeltaY[4] = {-1, 0, 0, 1};
  TMapCell& cell = store.CellAt(kind, map, level, x, y);
  TWallKind* sides[4] = {&cell.Top, &cell.Left, &cell.Right, &cell.Bottom};
  *sides[direction] = side;
  const int nx = x + kDeltaX[direction];
  const int ny = y + kDeltaY[direction];
  if (!mirror || nx < 1 || ny < 1 || nx > size || ny > size)
    return;
  TMapCell& other = store.CellAt(kind, map, level, nx, ny);
  TWallKind* facing[4] = {&other.Bottom, &other.Right, &other.Left, &other.Top};
  *facing[direction] = side;
}

// Every inner side of a level set to one kind.
inline void FillSides(TMapStore& store, int level, TWallKind side) {
  const int size = TMapStore::MapSize(store.MapKind);
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) {
      if (x < size)
        SetSide(store, level, x, y, 2, side);
      if (y < size)
        SetSide(store, level, x, y, 3, side);
    }
  }
}

}  // namespace kronvel::testing
