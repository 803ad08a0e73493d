#pragma once

#include <span>
#include <string>

#include "map/TMapStore.h"

namespace kronvel {

// Where another player of the map server stands, as the hint needs it.
struct TPlayerSpot {
  std::string Nick;
  int Level = 0;
  int LabNo = 0;
  int X = 0;
  int Y = 0;
  TMapKind Kind = mkLabyrinth;  // the kind of map he walks
  int CastleNo = 0;
  int ForestNo = 0;
  std::string LastSeen{};  // when his record last changed, "hh:mm:ss"
};

// Whether the player walks the map and level on screen: the active kind,
// his selection of it the selected map, his level the shown one (any in a
// forest), and his cell one of its cells. Where the grid draws him.
bool OnShownMap(const TMapStore& store, const TPlayerSpot& player);

// The effect text of a trap kind; empty for a kind the game has no text for.
std::string TrapEffect(int trapKind);

// Everything known about map cell (x, y) of the active map at the shown
// level: lines separated by a carriage return.
std::string CellHint(const TMapStore& store, int x, int y, std::span<const TPlayerSpot> players);

// The cell whose hint is set on the grid. A hint is built once per map cell
// entered; positions off the map cells keep the current one.
class TCellHintTracker {
 public:
  // True when the hint of (x, y) must be built now.
  bool Enter(TMapKind kind, int x, int y);
  void Forget() { HintX = HintY = -2; }

 private:
  int HintX = -2;
  int HintY = -2;
};

}  // namespace kronvel
