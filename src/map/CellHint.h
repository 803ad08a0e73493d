#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

// What a line of a cell's hint tells; the window gives each its language
// text and puts the line's own text after it.
enum TCellHintLabel : std::uint8_t {
  hlExit,     // "str1"
  hlWayUp,    // "str2"
  hlWayDown,  // "str3"
  hlTrap,     // "str4", then the trap's effect when it has one
  hlFlag,     // "str32"
  hlPlayer,   // "str5" and the nick
  hlMarker,   // "str6" and the marker's text
  hlMob,      // "str7", then the mob text on lines of its own
  hlLoot,     // "str8", then the loot text on lines of its own
};

struct TCellHintLine {
  TCellHintLabel Label = hlExit;
  std::string Text;  // the effect, nick, marker, mob or loot text; empty for the others

  friend bool operator==(const TCellHintLine&, const TCellHintLine&) = default;
};

// Everything known about a map cell, line by line in the order shown.
struct TCellHint {
  int X = 0;
  int Y = 0;
  std::vector<TCellHintLine> Lines;
};

// Everything known about map cell (x, y) of the active map at the shown
// level; no lines off the map's cells.
TCellHint CellHint(const TMapStore& store, int x, int y, std::span<const TPlayerSpot> players);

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
