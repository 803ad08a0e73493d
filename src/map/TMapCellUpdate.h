#pragma once

#include "map/TMapStore.h"

namespace kronvel {

// One cell of any map kind, named by kind, map within the kind, level and
// cell: what a player tells the map server of a cell, and what the server
// relays. The bytes of it are the map server protocol's (net/MapCellUpdate.h).
struct TMapCellUpdate {
  TMapKind Kind = mkCastle;
  int Index = 0;
  int Level = 0;
  int X = 1;
  int Y = 1;
  TMapCell Cell;

  friend bool operator==(const TMapCellUpdate&, const TMapCellUpdate&) = default;
};

}  // namespace kronvel
