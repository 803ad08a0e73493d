/*
 * Turns the player's place on the map into scripts for the game page. ReadPlayerState copies what
 * the commands need out of the store. The commands then return a TMoveOutcome holding actions in
 * the order they were added and, for a step, the predicted position. ApplyPosition later writes
 * that position back through the door.
 */
#include "route/MoveCommands.h"

namespace kronvel {
namespace {

// Side is a pointer to member, so one rule can be applied to any cell. Rows grow downwards, which
// makes up a DeltaY of -1; Code is the argument of goTo.
struct TStepRule {
  TWallKind TMapCell::*Side;
  int DeltaX;
  int DeltaY;
  int Code;
};

TStepRule StepRule(TFollowDirect direction) {
  switch (direction) {
    case fdUp:
      return {&TMapCell::Top, 0, -1, 3};
    case fdDown:
      return {&TMapCell::Bottom, 0, 1, 4};
    case fdLeft:
      return {&TMapCell::Left, -1, 0, 1};
    case fdRight:
      // Leaves the switch for the final return, so a value outside the enum also gets a rule.
      break;
  }
  return {&TMapCell::Right, 1, 0, 2};
}

}  // namespace

// Uses the same rule as StepCommand, so RefusalOf in KeyControl looks at the very side that
// stopped the step.
TWallKind SideTowards(const TMapCell& cell, TFollowDirect direction) {
  return cell.*StepRule(direction).Side;
}

namespace {

TMoveAction Script(std::string code) {
  return {TMoveAction::akRunScript, std::move(code), 0};
}

}  // namespace

bool DoorAllowed(TWallKind side, const TDoorOptions& doors) {
  bool box = true;
  switch (side) {
    case wkWall:
      return false;
    case wkWhiteDoor:
      box = doors.WhiteCheckBox;
      break;
    case wkRedDoor:
      box = doors.RedCheckBox;
      break;
    case wkBlueDoor:
      box = doors.BlueCheckBox;
      break;
    case wkGreenDoor:
      box = doors.GreenCheckBox;
      break;
    case wkIronDoor:
      box = doors.MetatlCheckBox;
      break;
    case wkGoldDoor:
      box = doors.GoldCheckBox;
      break;
    case wkSimpleDoor:
      box = doors.SimpleCheckBox;
      break;
    default:
      return true;  // passages, unknown sides and mithril doors
  }
  // AllDoorCheck overrides an unchecked box of one colour, but it cannot open a wall, which has
  // already returned false.
  return box || doors.AllDoorCheck;
}

std::string MoveScript(int code) {
  return "goTo(" + std::to_string(code) + ")";
}

TPlayerState ReadPlayerState(const TMapStore& store) {
  TPlayerState player;
  player.Kind = store.MapKind;
  player.PlayerX = store.PlayerX;
  player.PlayerY = store.PlayerY;
  player.PositionKnown = store.PositionKnown;
  player.InMaze = store.InMaze;
  // A forest has no levels, so its cells are addressed with level 0 whatever PlayerLevel holds.
  const int level = store.MapKind == mkForest ? 0 : store.PlayerLevel;
  const int map = store.SelectedIndex(store.MapKind);
  // Index and coordinates are checked before CellAt and TextsAt are called. On failure the
  // position fields are still filled in, but Cell stays unset, and the commands that take a player
  // then do nothing.
  if (map < 0 || map >= TMapStore::MapCount(store.MapKind) ||
      !TMapStore::InBounds(store.MapKind, level, store.PlayerX, store.PlayerY)) {
    return player;
  }
  player.Cell = store.CellAt(store.MapKind, map, level, store.PlayerX, store.PlayerY);
  const TLutMob texts = store.TextsAt(store.MapKind, map, level, store.PlayerX, store.PlayerY);
  player.Loot = texts.Loot;
  // In a forest Mob stays unset, so AttackCommand has no actions there.
  if (store.MapKind != mkForest)
    player.Mob = texts.Mob;
  return player;
}

TMoveOutcome StepCommand(const TPlayerState& player, TFollowDirect direction,
                         const TDoorOptions& doors) {
  TMoveOutcome outcome;
  if (!player.Cell)
    return outcome;
  const TStepRule rule = StepRule(direction);
  const TWallKind side = (*player.Cell).*rule.Side;
  // The target is worked out before any check: from column 1 a step left gives x = 0, which ends
  // as msWall even if the side is a passage.
  const int x = player.PlayerX + rule.DeltaX;
  const int y = player.PlayerY + rule.DeltaY;
  const int size = TMapStore::MapSize(player.Kind);
  // A step off the map's cells means the map is wrong about its edge; the
  // predicted position must stay on the map, so it is refused like a wall.
  if (side == wkWall || x < 1 || x > size || y < 1 || y > size) {
    outcome.State = msWall;
    return outcome;
  }
  if (!DoorAllowed(side, doors)) {
    outcome.State = msRefused;
    return outcome;
  }
  // The 0 marks the position as predicted and not yet confirmed; DecideKeyUp then holds further
  // keys back unless WaitReplyCheck is set. A step up from 7x12 predicts 7x11 and runs goTo(3).
  outcome.Position = TPositionChange{x, y, 0};
  outcome.Actions.push_back(Script(MoveScript(rule.Code)));
  return outcome;
}

// The three tests are independent: a cell with both an exit and a way down gets goTo(7), then
// goTo(6) and the level shift. No position is predicted.
TMoveOutcome UsePassageCommand(const TPlayerState& player) {
  TMoveOutcome outcome;
  if (!player.Cell)
    return outcome;
  if (player.Cell->Exit != 0)
    outcome.Actions.push_back(Script(MoveScript(7)));
  if (player.Cell->WayUp != 0) {
    outcome.Actions.push_back(Script(MoveScript(5)));
    // Level numbers grow downwards, so the way up shifts the shown level by -1 and the way down by
    // 1.
    outcome.Actions.push_back({TMoveAction::akShiftShownLevel, {}, -1});
  }
  if (player.Cell->WayDown != 0) {
    outcome.Actions.push_back(Script(MoveScript(6)));
    outcome.Actions.push_back({TMoveAction::akShiftShownLevel, {}, 1});
  }
  return outcome;
}

// Needs no cell, as its script does not depend on where the player stands.
TMoveOutcome ZeroCommand() {
  TMoveOutcome outcome;
  outcome.Actions.push_back(Script(MoveScript(0)));
  return outcome;
}

// An empty loot text means there is nothing to pick up, whatever the script holds. The script is
// queued first, then the action that carries the text to be counted as collected.
TMoveOutcome PickUpCommand(const TPlayerState& player) {
  TMoveOutcome outcome;
  if (!player.Cell || player.Loot.Text.empty())
    return outcome;
  outcome.Actions.push_back(Script(player.Loot.Script));
  outcome.Actions.push_back({TMoveAction::akCollectLoot, player.Loot.Text, 0});
  return outcome;
}

TMoveOutcome AttackCommand(const TPlayerState& player) {
  TMoveOutcome outcome;
  // Mob is optional and must be tested before its text is read.
  if (!player.Cell || !player.Mob || player.Mob->Text.empty())
    return outcome;
  outcome.Actions.push_back(Script(player.Mob->Script));
  return outcome;
}

// Without a predicted position the door is not called at all, so a refused step leaves the stored
// position and PositionKnown unchanged.
void ApplyPosition(TMapDoor& door, const TMoveOutcome& outcome) {
  if (!outcome.Position)
    return;
  door.Apply(TPageStateChanged{.PlayerX = outcome.Position->PlayerX,
                               .PlayerY = outcome.Position->PlayerY,
                               .PositionKnown = outcome.Position->PositionKnown});
}

void ApplyPosition(TMapStore& store, const TMoveOutcome& outcome) {
  TStoreDoor door(store);
  ApplyPosition(door, outcome);
}

}  // namespace kronvel
