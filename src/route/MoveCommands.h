#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map/TMapDoor.h"

namespace kronvel {

// The direction of a step.
enum TFollowDirect : std::uint8_t { fdUp = 0, fdDown = 1, fdLeft = 2, fdRight = 3 };

// The door permissions of the settings panel, named after their check boxes.
struct TDoorOptions {
  bool WhiteCheckBox = true;
  bool RedCheckBox = true;
  bool BlueCheckBox = true;
  bool GreenCheckBox = true;
  bool MetatlCheckBox = false;  // iron doors
  bool GoldCheckBox = false;
  bool SimpleCheckBox = true;
  bool AllDoorCheck = false;  // every door

  friend bool operator==(const TDoorOptions&, const TDoorOptions&) = default;
};

// Whether a step may go through a side: never through a wall; a door with a
// check box when that box or "every door" is checked; anything else always.
bool DoorAllowed(TWallKind side, const TDoorOptions& doors);

// The game page's own movement call, "goTo(n)".
std::string MoveScript(int code);

// What the player stands on, read once before a command is chosen.
struct TPlayerState {
  TMapKind Kind = mkLabyrinth;
  std::int32_t PlayerX = -1;
  std::int32_t PlayerY = -1;
  std::uint8_t PositionKnown = 1;
  std::uint8_t InMaze = 0;
  std::optional<TMapCell> Cell;  // none while the position is off the map
  TLut Loot;
  std::optional<TLut> Mob;  // none on forest maps
};

// Reads the player's cell and its texts on the active map at PlayerLevel.
TPlayerState ReadPlayerState(const TMapStore& store);

// One thing a command does, in order: run a script in the move document,
// move the level box by Delta (the box's change handler then runs), or
// count a picked-up item in the collected-loot list.
struct TMoveAction {
  enum TKind : std::uint8_t { akRunScript, akShiftShownLevel, akCollectLoot };
  TKind Kind = akRunScript;
  std::string Text;  // the script, or the loot text
  int Delta = 0;

  friend bool operator==(const TMoveAction&, const TMoveAction&) = default;
};

// The position after a step: moved at once, before the game answers.
struct TPositionChange {
  std::int32_t PlayerX = 0;
  std::int32_t PlayerY = 0;
  std::uint8_t PositionKnown = 0;

  friend bool operator==(const TPositionChange&, const TPositionChange&) = default;
};

enum TMoveState : std::uint8_t {
  msDone,     // the command ran (or had nothing to send)
  msWall,     // a step into a wall: nothing sent, the key still counts as handled
  msRefused,  // a step through a door that is not allowed: the key is not handled
};

struct TMoveOutcome {
  TMoveState State = msDone;
  std::vector<TMoveAction> Actions;
  std::optional<TPositionChange> Position;
};

// The side of the cell that a step in the direction goes through.
TWallKind SideTowards(const TMapCell& cell, TFollowDirect direction);

// The commands, over the player's cell as read. The scripts run with the
// language name "JavaScript".
TMoveOutcome StepCommand(const TPlayerState& player, TFollowDirect direction,
                         const TDoorOptions& doors);
TMoveOutcome UsePassageCommand(const TPlayerState& player);
TMoveOutcome ZeroCommand();
TMoveOutcome PickUpCommand(const TPlayerState& player);
TMoveOutcome AttackCommand(const TPlayerState& player);

// Writes a step's predicted position into the store.
void ApplyPosition(TMapDoor& door, const TMoveOutcome& outcome);
void ApplyPosition(TMapStore& store, const TMoveOutcome& outcome);

}  // namespace kronvel
