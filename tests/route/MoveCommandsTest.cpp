/*
 * Checks how a player state and door options become a move outcome: a result state, a list of
 * actions to send and, for a step, the position it predicts. Most cases build the TPlayerState by
 * hand with StandingOn, so one cell and a coordinate pair are enough and no map store is involved.
 * The last two cases use a TMapStore, first to show how ReadPlayerState picks the cell for the
 * active map kind, then how ApplyPosition writes an outcome back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "route/MoveCommands.h"

namespace kronvel {
namespace {

using TBox = bool TDoorOptions::*;

// Sets the seven per-kind boxes through member pointers and leaves AllDoorCheck off, because that
// box would let every door through and hide what the single boxes do. Default-built options are no
// substitute for AllBoxes(false), as they already allow several kinds of door.
TDoorOptions AllBoxes(bool checked) {
  TDoorOptions doors;
  for (TBox box :
       {&TDoorOptions::WhiteCheckBox, &TDoorOptions::RedCheckBox, &TDoorOptions::BlueCheckBox,
        &TDoorOptions::GreenCheckBox, &TDoorOptions::MetatlCheckBox, &TDoorOptions::GoldCheckBox,
        &TDoorOptions::SimpleCheckBox}) {
    doors.*box = checked;
  }
  doors.AllDoorCheck = false;
  return doors;
}

TEST(DoorAllowed, EveryKindWithItsBoxOthersAndAllDoors) {
  struct TRow {
    TWallKind Side;
    TBox Box;  // null: the kind has no check box
    bool Always;
  };
  const std::vector<TRow> rows = {
      {wkPassage, nullptr, true},
      {wkWall, nullptr, false},
      {wkRedDoor, &TDoorOptions::RedCheckBox, false},
      {wkGreenDoor, &TDoorOptions::GreenCheckBox, false},
      {wkBlueDoor, &TDoorOptions::BlueCheckBox, false},
      {wkWhiteDoor, &TDoorOptions::WhiteCheckBox, false},
      {wkUnknown, nullptr, true},
      {wkSimpleDoor, &TDoorOptions::SimpleCheckBox, false},
      {wkIronDoor, &TDoorOptions::MetatlCheckBox, false},
      {wkGoldDoor, &TDoorOptions::GoldCheckBox, false},
      {wkMithrilDoor, nullptr, true},
  };
  // Ties the table to the enum: a wall kind added to the count without a row here stops the test
  // before the loop.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kWallKindCount));
  for (const TRow& row : rows) {
    SCOPED_TRACE(int(row.Side));
    TDoorOptions none = AllBoxes(false);
    TDoorOptions allDoors = none;
    allDoors.AllDoorCheck = true;
    EXPECT_EQ(DoorAllowed(row.Side, none), row.Always);
    // AllDoorCheck opens every kind except a plain wall, whatever the other boxes say.
    EXPECT_EQ(DoorAllowed(row.Side, allDoors), row.Side != wkWall);
    if (row.Box == nullptr)
      continue;
    TDoorOptions own = none;
    // Member access binds tighter than .*, so this reads as own.*(row.Box). The two option sets
    // are opposites: own has just this kind's box, othersOnly has all but it. If the red door
    // looked at the blue box, both expectations below would fail.
    own.*row.Box = true;
    TDoorOptions othersOnly = AllBoxes(true);
    othersOnly.*row.Box = false;
    EXPECT_TRUE(DoorAllowed(row.Side, own));
    EXPECT_FALSE(DoorAllowed(row.Side, othersOnly));
  }
}

TEST(DoorAllowed, FirstRunAllowsAllButIronAndGoldDoors) {
  // Default-built on purpose: the defaults themselves are under test, so AllBoxes must not be used
  // here.
  const TDoorOptions first;
  for (TWallKind side : {wkRedDoor, wkGreenDoor, wkBlueDoor, wkWhiteDoor, wkSimpleDoor}) {
    EXPECT_TRUE(DoorAllowed(side, first)) << int(side);
  }
  EXPECT_FALSE(DoorAllowed(wkIronDoor, first));
  EXPECT_FALSE(DoorAllowed(wkGoldDoor, first));
}

// The default position (5, 5) is away from the edges, so a step in any direction is decided by the
// cell's sides and not by the map bounds.
TPlayerState StandingOn(TMapCell cell, int x = 5, int y = 5, TMapKind kind = mkLabyrinth) {
  TPlayerState player;
  player.Kind = kind;
  player.PlayerX = x;
  player.PlayerY = y;
  player.InMaze = 1;
  player.Cell = cell;
  return player;
}

// The trailing 0 is the level shift, unused by a script but part of the comparison with the
// expected actions.
TMoveAction Script(const char* text) {
  return {TMoveAction::akRunScript, text, 0};
}

TEST(StepCommand, EachDirectionMovesAtOnceAndSendsItsCode) {
  struct TRow {
    TFollowDirect Direction;
    TPositionChange Position;
    const char* Script;
  };
  const std::vector<TRow> rows = {{fdUp, {5, 4, 0}, "goTo(3)"},
                                  {fdDown, {5, 6, 0}, "goTo(4)"},
                                  {fdLeft, {4, 5, 0}, "goTo(1)"},
                                  {fdRight, {6, 5, 0}, "goTo(2)"}};
  for (const TRow& row : rows) {
    TMapCell walls{wkWall, wkWall, wkWall, wkWall};
    // Direction is the index into this array, so the order has to follow the TFollowDirect values:
    // up, down, left, right. The goTo codes run in another order, with left 1, right 2, up 3 and
    // down 4.
    TWallKind* sides[] = {&walls.Top, &walls.Bottom, &walls.Left, &walls.Right};
    // With four walls the step must fail first; opening the one side then proves that this
    // direction reads that side and no other.
    EXPECT_EQ(StepCommand(StandingOn(walls), row.Direction, {}).State, msWall);
    *sides[row.Direction] = wkPassage;
    const TMoveOutcome outcome = StepCommand(StandingOn(walls), row.Direction, {});
    EXPECT_EQ(outcome.State, msDone);
    EXPECT_EQ(outcome.Position, row.Position);
    EXPECT_EQ(outcome.Actions, std::vector<TMoveAction>{Script(row.Script)});
  }
}

TEST(StepCommand, WallsDoorsAndTheMapEdge) {
  // The iron door is on top and the wall on the left. The remaining two sides, mithril and
  // unknown, need no box, so they let the player through even with everything unchecked.
  TMapCell cell{wkIronDoor, wkMithrilDoor, wkUnknown, wkWall};
  const TPlayerState player = StandingOn(cell);
  // The default options leave the iron door box clear. A door closed by the options gives
  // msRefused, while msWall stands for a side that no option can open; both come with no actions
  // and no position.
  const TMoveOutcome refused = StepCommand(player, fdUp, {});
  EXPECT_EQ(refused.State, msRefused);
  EXPECT_TRUE(refused.Actions.empty());
  EXPECT_FALSE(refused.Position);
  TDoorOptions allDoors;
  allDoors.AllDoorCheck = true;
  EXPECT_EQ(StepCommand(player, fdUp, allDoors).Position, (TPositionChange{5, 4, 0}));
  EXPECT_EQ(StepCommand(player, fdRight, AllBoxes(false)).State, msDone);
  EXPECT_EQ(StepCommand(player, fdDown, AllBoxes(false)).State, msDone);
  const TMoveOutcome wall = StepCommand(player, fdLeft, allDoors);
  EXPECT_EQ(wall.State, msWall);
  EXPECT_TRUE(wall.Actions.empty());
  EXPECT_FALSE(wall.Position);
  // A map that is wrong about its edge cannot move the player off it.
  const TMapCell open{wkPassage, wkPassage, wkPassage, wkPassage};
  // Coordinates run from 1 to the map size inclusive. In a labyrinth of size 30 a step from 29 to
  // 30 is allowed, but one from 30 to 31 or from 1 to 0 counts as a wall although the side is a
  // passage.
  EXPECT_EQ(StepCommand(StandingOn(open, 1, 1), fdUp, {}).State, msWall);
  EXPECT_EQ(StepCommand(StandingOn(open, 1, 1), fdLeft, {}).State, msWall);
  EXPECT_EQ(StepCommand(StandingOn(open, 30, 30), fdRight, {}).State, msWall);
  EXPECT_EQ(StepCommand(StandingOn(open, 29, 5), fdRight, {}).Position,
            (TPositionChange{30, 5, 0}));
  EXPECT_EQ(StepCommand(StandingOn(open, 5, 29), fdDown, {}).Position, (TPositionChange{5, 30, 0}));
  EXPECT_EQ(StepCommand(StandingOn(open, 5, 30), fdDown, {}).State, msWall);
  // The limit depends on the map kind: column 31 exists in a castle, and a forest ends at row 100.
  EXPECT_EQ(StepCommand(StandingOn(open, 30, 30, mkCastle), fdRight, {}).State, msDone);
  EXPECT_EQ(StepCommand(StandingOn(open, 100, 100, mkForest), fdDown, {}).State, msWall);
}

TEST(UsePassageCommand, ExitUpAndDownInThatOrder) {
  // Going up lowers the shown level by one and going down raises it. Each shift directly follows
  // the script it belongs to, so a cell with both ways yields script 5, shift -1, script 6, shift
  // 1.
  const TMoveAction up{TMoveAction::akShiftShownLevel, "", -1};
  const TMoveAction down{TMoveAction::akShiftShownLevel, "", 1};
  struct TRow {
    std::uint8_t Exit, WayUp, WayDown;
    std::vector<TMoveAction> Actions;
  };
  const std::vector<TRow> rows = {
      {0, 0, 0, {}},
      {1, 0, 0, {Script("goTo(7)")}},
      {0, 0, 1, {Script("goTo(6)"), down}},
      {0, 1, 1, {Script("goTo(5)"), up, Script("goTo(6)"), down}},
      {1, 1, 1, {Script("goTo(7)"), Script("goTo(5)"), up, Script("goTo(6)"), down}},
  };
  for (const TRow& row : rows) {
    TMapCell cell;
    cell.Exit = row.Exit;
    cell.WayUp = row.WayUp;
    cell.WayDown = row.WayDown;
    const TMoveOutcome outcome = UsePassageCommand(StandingOn(cell));
    EXPECT_EQ(outcome.Actions, row.Actions);
    // Passages predict no position, which is why ApplyPosition leaves the store alone for them.
    EXPECT_FALSE(outcome.Position);
  }
  EXPECT_EQ(ZeroCommand().Actions, std::vector<TMoveAction>{Script("goTo(0)")});
}

TEST(ReadPlayerState, PickUpAndAttackUseTheActiveKindsTexts) {
  auto store = TMapStore::Create();
  store->PlayerLevel = 2;
  store->PlayerX = 3;
  store->PlayerY = 4;
  store->CastleIndex = 1;
  // The same level and coordinates are filled in labyrinth 0 and castle 1 with different scripts,
  // so reading the wrong kind or map index shows up as the wrong attack script.
  store->LutAt(mkLabyrinth, 0, 2, 3, 4).Mob->Script = "attackPlayer(-1)";
  store->LutAt(mkLabyrinth, 0, 2, 3, 4).Mob->Text = "Крыса\r";
  store->LutAt(mkCastle, 1, 2, 3, 4).Mob->Script = "attackPlayer(-2)";
  store->LutAt(mkCastle, 1, 2, 3, 4).Mob->Text = "Страж\r";
  store->LutAt(mkCastle, 1, 2, 3, 4).Loot = {"Меч", "pickUp(7)"};
  store->MapKind = mkCastle;
  TPlayerState player = ReadPlayerState(*store);
  ASSERT_TRUE(player.Cell);
  EXPECT_EQ(AttackCommand(player).Actions, std::vector<TMoveAction>{Script("attackPlayer(-2)")});
  // The pick-up script comes first, then the action that collects the loot under its name.
  EXPECT_EQ(
      PickUpCommand(player).Actions,
      (std::vector<TMoveAction>{Script("pickUp(7)"), {TMoveAction::akCollectLoot, "Меч", 0}}));
  store->MapKind = mkLabyrinth;
  // The state has to be read again after each change to the store, since the commands work from
  // the TPlayerState alone.
  player = ReadPlayerState(*store);
  EXPECT_EQ(AttackCommand(player).Actions, std::vector<TMoveAction>{Script("attackPlayer(-1)")});
  // The labyrinth cell was given a mob but no loot, so there is nothing to pick up.
  EXPECT_TRUE(PickUpCommand(player).Actions.empty());
  // Forest cells keep loot only; the level is not used.
  store->MapKind = mkForest;
  // The loot is stored at level 0 while PlayerLevel is still 2, so it is found only if the level
  // is ignored for forests.
  store->LutAt(mkForest, 0, 0, 3, 4).Loot = {"Гриб", "pickUp(9)"};
  player = ReadPlayerState(*store);
  EXPECT_EQ(PickUpCommand(player).Actions.size(), 2u);
  EXPECT_TRUE(AttackCommand(player).Actions.empty());
  // No cell to act on while the position is off the map.
  store->PlayerX = -1;
  player = ReadPlayerState(*store);
  EXPECT_FALSE(player.Cell);
  EXPECT_TRUE(PickUpCommand(player).Actions.empty());
}

// The outcome of a passage carries no position, so PositionKnown keeps its starting 1. The step up
// from (5, 5) predicts (5, 4): PlayerY becomes 4 and PositionKnown drops to 0, marking the
// position as predicted.
TEST(ApplyPosition, WritesOnlyAPredictedStep) {
  auto store = TMapStore::Create();
  store->PlayerX = 5;
  store->PlayerY = 5;
  ApplyPosition(*store, UsePassageCommand(StandingOn(TMapCell{})));
  EXPECT_EQ(store->PositionKnown, 1);
  ApplyPosition(*store, StepCommand(StandingOn(TMapCell{}), fdUp, {}));
  EXPECT_EQ(store->PlayerY, 4);
  EXPECT_EQ(store->PositionKnown, 0);
}

}  // namespace
}  // namespace kronvel
