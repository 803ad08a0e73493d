#pragma once

#include <array>
#include <cstdint>

#include "map/MapRecords.h"
#include "route/MoveCommands.h"

namespace kronvel {

// The side test of the route searches over every byte a side can hold:
// 1 where a step may cross the side.
using TSideTable = std::array<std::uint8_t, 256>;

// A side passes when doors are passed and it is not a wall, else only a
// passage; an unknown side never passes.
constexpr TSideTable MakeSideTable(bool passDoors) {
  TSideTable table{};
  for (int side = 0; side < 256; ++side) {
    const bool passes = side != wkUnknown && (passDoors ? side != wkWall : side == wkPassage);
    table[static_cast<std::size_t>(side)] = passes ? 1 : 0;
  }
  return table;
}
inline constexpr TSideTable kStrictSides = MakeSideTable(false);
inline constexpr TSideTable kDoorSides = MakeSideTable(true);

inline const TSideTable& PassableSides(bool passDoors) {
  return passDoors ? kDoorSides : kStrictSides;
}

// The same with doors passed only where a step through them is allowed, so
// that a walk along the route is not refused at a door; without door options
// or with doors not passed, the plain table.
TSideTable PassableSides(bool passDoors, const TDoorOptions* doors);

// The side tests of a cell's sides in the order up, left, right, down as
// bits 0..3.
inline unsigned CellWays(const TMapCell& cell, const TSideTable& sides) {
  return sides[cell.Top] | sides[cell.Left] << 1 | sides[cell.Right] << 2 | sides[cell.Bottom] << 3;
}

}  // namespace kronvel
