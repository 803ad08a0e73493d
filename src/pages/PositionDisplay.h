#pragma once

#include <cstdint>
#include <string>

#include "map/TMapStore.h"

namespace kronvel {

// The texts under the map: the exit box, the descent and trap memos (empty
// in forests), the coordinate box and the known percentage of status panel 0.
struct TPositionTexts {
  std::string Exits;
  std::string Descents;
  std::string Traps;
  std::string Coords;
  std::uint8_t KnownPercent = 0;
};

// Scans the active map for exits, descents and traps ("L-2 7x12; " per
// cell, levels outer, then rows, then columns) and describes the position.
TPositionTexts PositionDisplay(const TMapStore& store);

}  // namespace kronvel
