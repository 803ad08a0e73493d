#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "route/MoveCommands.h"

namespace kronvel {

// Virtual key codes of the keys the key-up handler knows.
constexpr int kKeyEnter = 13;
constexpr int kKeySpace = 32;
constexpr int kKeyEnd = 35;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyNumpad0 = 96;
constexpr int kKeyF1 = 112;
constexpr int kKeyF2 = 113;

// The control that has the keyboard focus, where it matters: digits and
// Enter belong to the cell size box and the address line; the arrow keys
// belong to every control that moves within itself with them (the level
// box, combo boxes, text fields, the settings panel's controls). Only the
// map, the focus field and the browser panel leave the arrows to the steps.
enum TKeyFocus : std::uint8_t { kfOther, kfCellSizeSpin, kfURLEdit, kfArrowControl };

// The options of the settings panel the keyboard reads and changes.
struct TKeyOptions {
  bool WaitReplyCheck = false;  // "Не дожидаться ответа сервера"
  TDoorOptions Doors;
  bool BlendCheck = false;
  int BlendTrackBar = 0;  // 0..255

  friend bool operator==(const TKeyOptions&, const TKeyOptions&) = default;
};

struct TKeyUpInput {
  int Key = 0;
  bool Alt = false;
  TKeyFocus Focus = kfOther;
  TKeyOptions Options;
  TPlayerState Player;
  bool HasMoveDocument = false;  // the frame that takes movement scripts was found
};

// Why a step the key asked for was not taken: a wall, the map's edge (the
// map is wrong about it), or a door whose box is not checked. Why a key
// whose command needs the player's cell did nothing: the position is not
// on the map (the maps were cleared, or no page has told it yet).
enum TStepRefusal : std::uint8_t { srNone, srWall, srMapEdge, srDoor, srPositionUnknown };

struct TStepRefusalReason {
  TStepRefusal Kind = srNone;
  TWallKind Door = wkPassage;  // the door's kind when Kind is srDoor

  friend bool operator==(const TStepRefusalReason&, const TStepRefusalReason&) = default;
};

// What the key-up handler does. When Consumed, the key is set to 0, the low
// bytes of the position go to the own player record, the grid is repainted
// and the position display runs.
struct TKeyUpDecision {
  bool ToggleConfigPanel = false;  // Alt+F1: hide or show the settings panel
  bool ToggleMapPanel = false;     // Alt+F2: hide or show the map panel
  bool PositionDisplay = false;
  bool Consumed = false;
  std::uint8_t OwnPlayerX = 0;
  std::uint8_t OwnPlayerY = 0;
  TMoveOutcome Move;           // the command's scripts and the predicted position
  TStepRefusalReason Refusal;  // set when an arrow key's step was refused, or a
                               // command key found no cell to act on
};

TKeyUpDecision DecideKeyUp(const TKeyUpInput& input);

// The controls whose typed characters toggle options: the focus memo and
// the read-only lists under the map. Other controls have no such handler.
enum TCharSource : std::uint8_t {
  csOther,
  csFocusMemo,
  csLabExitEdit,
  csLabDownMemo,
  csLabOblomMemo,
};

// What a typed character changes. The window sets the new states on its
// boxes, and each toggled box runs its click handler: a settings save; "every
// door" enables the door boxes exactly when it is off; the blend box runs the
// transparency handler, which ends with the save. "+" and "-" move the track
// bar by its page size and run its change handler, which does not save.
struct TCharDecision {
  bool Changed = false;
  TKeyOptions Options;  // the states after the character
};

constexpr int kBlendPageSize = 2;
constexpr int kBlendMax = 255;

TCharDecision DecideCharacter(char character, TCharSource source, const TKeyOptions& options);

// The eleven keys of section "Setups" the settings save writes, in order.
std::vector<std::pair<std::string, std::string>> KeySettingsEntries(const TKeyOptions& options);

}  // namespace kronvel
