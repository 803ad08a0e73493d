#pragma once

// Small labyrinths of several levels for the route tests across levels.

#include <memory>
#include <string>

#include "RouteTestMaps.h"
#include "route/TLevelRouteFinder.h"

namespace kronvel::testing {

constexpr int kRight = 2;
constexpr int kDown = 3;

// A labyrinth whose levels are walled all round every cell.
inline std::unique_ptr<TMapStore> WalledLabyrinth() {
  auto store = TMapStore::Create();
  store->MapKind = mkLabyrinth;
  store->LabIndex = 2;
  for (int level = 0; level < kLevelCount; ++level)
    FillSides(*store, level, wkWall);
  return store;
}

inline TMapCell& LabCell(TMapStore& store, int level, int x, int y) {
  return store.CellAt(mkLabyrinth, store.LabIndex, level, x, y);
}

// A row of cells (x .. x + length - 1, y) joined by `side`.
inline void Corridor(TMapStore& store, int level, int x, int y, int length,
                     TWallKind side = wkPassage) {
  for (int i = 0; i + 1 < length; ++i)
    SetSide(store, level, x + i, y, kRight, side);
}

// A way down from (level, x, y) and, when `upToo`, the way back up below it.
inline void Stair(TMapStore& store, int level, int x, int y, bool upToo = true) {
  LabCell(store, level, x, y).WayDown = 1;
  if (upToo)
    LabCell(store, level + 1, x, y).WayUp = 1;
}

// The route text with the stair steps marked: "v" after a point left by its
// way down, "^" after one left by its way up.
inline std::string MarkedRoute(const TLevelRoute& route) {
  std::string text;
  for (const TLevelPoint& point : route.Points) {
    text += " " + std::to_string(point.Level) + "x" + std::to_string(point.X) + "x" +
            std::to_string(point.Y);
    if (point.Stair == ssDown)
      text += "v";
    if (point.Stair == ssUp)
      text += "^";
  }
  return text;
}

}  // namespace kronvel::testing
