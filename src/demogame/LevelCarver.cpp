/*
 * Builds one level of a maze in three passes over the same store: it closes every cell, carves a
 * random tree of openings that joins them all, then opens some of the remaining inner walls to
 * make loops. Both later passes write through SetSide, which keeps the two faces of a wall equal.
 * The draws come from the caller's generator, so their number and order are part of what a seed
 * stands for.
 */
#include "demogame/LevelCarver.h"

#include <array>
#include <utility>
#include <vector>

namespace kronvel::demogame {
namespace {

constexpr std::array<TWallKind, 5> kOpenDoors = {wkRedDoor, wkGreenDoor, wkBlueDoor, wkWhiteDoor,
                                                 wkSimpleDoor};
constexpr std::array<TWallKind, 2> kLockedDoors = {wkIronDoor, wkGoldDoor};

// Share of the walls left standing by the carving that are opened again.
int LoopPercent(TMapKind kind) {
  switch (kind) {
    case mkLabyrinth:
      return 8;
    case mkCastle:
      return 12;
    case mkForest:
      return 35;
  }
  return 0;
}

// Four openings in five are bare passages; the other 20 percent are split among the five doors, 4
// percent each. Locked doors must stay out of here, because the carved tree is the one sure route
// to each cell.
TWallKind CarvedWall(TSeedRandom& random) {
  if (random.Chance(80))
    return wkPassage;
  return kOpenDoors[static_cast<std::size_t>(random.Below(static_cast<int>(kOpenDoors.size())))];
}

// A roll of 0 to 3 gives a passage, 4 to 6 a door the player can open, 7 to 9 a locked one. Locked
// doors do no harm here, as the carved tree already joins the cells.
TWallKind LoopWall(TSeedRandom& random) {
  const int roll = random.Below(10);
  if (roll < 4)
    return wkPassage;
  if (roll < 7) {
    return kOpenDoors[static_cast<std::size_t>(random.Below(static_cast<int>(kOpenDoors.size())))];
  }
  return kLockedDoors[static_cast<std::size_t>(
      random.Below(static_cast<int>(kLockedDoors.size())))];
}

struct TStep {
  int Dx;
  int Dy;
  TSide Side;
};
constexpr std::array<TStep, 4> kSteps = {
    {{0, -1, TSide::Top}, {1, 0, TSide::Right}, {0, 1, TSide::Bottom}, {-1, 0, TSide::Left}}};

void CloseLevel(TMapStore& store, TMapKind kind, int map, int level) {
  const int size = TMapStore::MapSize(kind);
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) {
      TMapCell& cell = store.CellAt(kind, map, level, x, y);
      // The assignment also puts the other fields back to their defaults, so stairs, exits and
      // traps must be placed after carving.
      cell = TMapCell{wkWall, wkWall, wkWall, wkWall};
      cell.TrapKind = kind == mkForest ? kTrapKindForestBlank : 0;
      cell.Known = 1;
    }
  }
}

}  // namespace

void SetSide(TMapStore& store, TMapKind kind, int map, int level, int x, int y, TSide side,
             TWallKind wall) {
  // x and y must lie in 1..size. At the border there is no neighbour, so just the cell's own face
  // is written.
  const int size = TMapStore::MapSize(kind);
  TMapCell& cell = store.CellAt(kind, map, level, x, y);
  switch (side) {
    case TSide::Top:
      cell.Top = wall;
      if (y > 1)
        store.CellAt(kind, map, level, x, y - 1).Bottom = wall;
      break;
    case TSide::Right:
      cell.Right = wall;
      if (x < size)
        store.CellAt(kind, map, level, x + 1, y).Left = wall;
      break;
    case TSide::Bottom:
      cell.Bottom = wall;
      if (y < size)
        store.CellAt(kind, map, level, x, y + 1).Top = wall;
      break;
    case TSide::Left:
      cell.Left = wall;
      if (x > 1)
        store.CellAt(kind, map, level, x - 1, y).Right = wall;
      break;
  }
}

void CarveLevel(TMapStore& store, TMapKind kind, int map, int level, TSeedRandom& random) {
  const int size = TMapStore::MapSize(kind);
  CloseLevel(store, kind, map, level);
  // Cells count from 1 but the flags from 0: with size 10, cell (3, 2) has the index 2 * 10 + 1 =
  // 21.
  auto index = [size](int x, int y) { return static_cast<std::size_t>((x - 1) * size + (y - 1)); };
  std::vector<bool> reached(static_cast<std::size_t>(size * size), false);
  std::vector<std::pair<int, int>> path;
  const int startX = 1 + random.Below(size);
  const int startY = 1 + random.Below(size);
  reached[index(startX, startY)] = true;
  path.emplace_back(startX, startY);
  // Depth first: from the newest cell of the path, open a wall to a random
  // unreached neighbour; a cell with none left is taken off the path.
  while (!path.empty()) {
    const auto [x, y] = path.back();
    std::array<const TStep*, 4> open{};
    int openCount = 0;
    for (const TStep& step : kSteps) {
      const int nx = x + step.Dx;
      const int ny = y + step.Dy;
      if (nx >= 1 && nx <= size && ny >= 1 && ny <= size && !reached[index(nx, ny)]) {
        open[static_cast<std::size_t>(openCount++)] = &step;
      }
    }
    if (openCount == 0) {
      path.pop_back();
      continue;
    }
    const TStep& step = *open[static_cast<std::size_t>(random.Below(openCount))];
    SetSide(store, kind, map, level, x, y, step.Side, CarvedWall(random));
    reached[index(x + step.Dx, y + step.Dy)] = true;
    path.emplace_back(x + step.Dx, y + step.Dy);
  }
  // Loops: some of the inner walls still standing are opened again.
  const int loopPercent = LoopPercent(kind);
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) {
      const TMapCell& cell = store.CellAt(kind, map, level, x, y);
      // Trying just the right and bottom sides gives each inner wall a single chance. The size
      // checks keep the outer border closed.
      if (x < size && cell.Right == wkWall && random.Chance(loopPercent)) {
        SetSide(store, kind, map, level, x, y, TSide::Right, LoopWall(random));
      }
      if (y < size && cell.Bottom == wkWall && random.Chance(loopPercent)) {
        SetSide(store, kind, map, level, x, y, TSide::Bottom, LoopWall(random));
      }
    }
  }
}

}  // namespace kronvel::demogame
