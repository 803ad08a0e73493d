/*
 * Checks how a released key or a typed character becomes a decision: scripts to run, a new
 * position, panel toggles, a refusal reason or changed options. Ready builds a state in which keys
 * can act, and the tests alter parts of it to see what holds a key back. The deciding functions
 * only return their result; in the test with two presses ApplyPosition writes it to the store and
 * ReadPlayerState reads it back for the next key.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "route/KeyControl.h"

namespace kronvel {
namespace {

// The player at (5, 5) on a labyrinth: a wall to the left, an iron door to
// the right, a way down, a mob and no loot.
TKeyUpInput Ready(int key) {
  TKeyUpInput input;
  input.Key = key;
  input.HasMoveDocument = true;
  input.Player.PlayerX = 5;
  input.Player.PlayerY = 5;
  input.Player.InMaze = 1;
  // The second side is the right one and the fourth the left one, so with the default options only
  // those two arrows are refused; up and down are open.
  TMapCell cell{wkPassage, wkIronDoor, wkPassage, wkWall};
  cell.WayDown = 1;
  input.Player.Cell = cell;
  // The second string is the script the space key is expected to run, unchanged.
  input.Player.Mob = TLut{"Крыса\r", "attackPlayer(-3)"};
  return input;
}

std::vector<std::string> Scripts(const TKeyUpDecision& decision) {
  std::vector<std::string> scripts;
  // Other kinds of action are skipped, so an empty result means no script, not that the decision
  // holds no actions.
  for (const TMoveAction& action : decision.Move.Actions) {
    if (action.Kind == TMoveAction::akRunScript)
      scripts.push_back(action.Text);
  }
  return scripts;
}

TEST(DecideKeyUp, KeyTable) {
  struct TRow {
    const char* Name;
    int Key;
    bool Alt;
    std::vector<std::string> Scripts;
    // The player's cell after the key. Up from (5, 5) gives (5, 4); a refused step or a key that
    // is no step leaves (5, 5).
    std::uint8_t OwnX, OwnY;
    bool ToggleConfig = false, ToggleMap = false;
  };
  // Alt makes no difference to an arrow, while F1 and F2 toggle their panels only together with
  // it.
  const std::vector<TRow> rows = {
      {"up", kKeyUp, false, {"goTo(3)"}, 5, 4},
      {"alt up", kKeyUp, true, {"goTo(3)"}, 5, 4},
      {"down", kKeyDown, false, {"goTo(4)"}, 5, 6},
      {"left into the wall", kKeyLeft, false, {}, 5, 5},
      {"enter", kKeyEnter, false, {"goTo(6)"}, 5, 5},
      {"end", kKeyEnd, false, {"goTo(0)"}, 5, 5},
      {"keypad 0 without loot", kKeyNumpad0, false, {}, 5, 5},
      {"space", kKeySpace, false, {"attackPlayer(-3)"}, 5, 5},
      {"a key without command", 'A', false, {}, 5, 5},
      {"f1", kKeyF1, false, {}, 5, 5},
      {"alt f1", kKeyF1, true, {}, 5, 5, true, false},
      {"alt f2", kKeyF2, true, {}, 5, 5, false, true},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TKeyUpInput input = Ready(row.Key);
    input.Alt = row.Alt;
    const TKeyUpDecision decision = DecideKeyUp(input);
    // Holds for the wall and for keys without a command as well: a key can be used up without
    // doing anything. The cases where it is not are in the next test.
    EXPECT_TRUE(decision.Consumed);
    EXPECT_TRUE(decision.PositionDisplay);
    EXPECT_EQ(Scripts(decision), row.Scripts);
    EXPECT_EQ(decision.OwnPlayerX, row.OwnX);
    EXPECT_EQ(decision.OwnPlayerY, row.OwnY);
    EXPECT_EQ(decision.ToggleConfigPanel, row.ToggleConfig);
    EXPECT_EQ(decision.ToggleMapPanel, row.ToggleMap);
  }
}

TEST(DecideKeyUp, KeysHeldBackOrRefused) {
  struct TRow {
    const char* Name;
    TKeyUpInput Input;
    // Tells apart two ways of holding a key back: without a maze page the position is still
    // displayed, in the other rows it is not.
    bool PositionDisplay;
  };
  std::vector<TRow> rows;
  rows.push_back({"iron door refused", Ready(kKeyRight), false});
  rows.push_back({"cell size box has the focus", Ready(kKeyUp), false});
  rows.back().Input.Focus = kfCellSizeSpin;
  rows.push_back({"address line has the focus", Ready(kKeyEnter), false});
  rows.back().Input.Focus = kfURLEdit;
  for (const int arrow : {kKeyUp, kKeyDown, kKeyLeft, kKeyRight}) {
    rows.push_back({"a control that takes the arrows has the focus", Ready(arrow), false});
    rows.back().Input.Focus = kfArrowControl;
  }
  rows.push_back({"previous step unanswered", Ready(kKeyUp), false});
  // The same value a step leaves behind once ApplyPosition has stored it, so this row stands for a
  // second key pressed before the answer.
  rows.back().Input.Player.PositionKnown = 0;
  rows.push_back({"no maze page read", Ready(kKeyUp), true});
  rows.back().Input.Player.InMaze = 0;
  rows.push_back({"no move document", Ready(kKeyUp), false});
  rows.back().Input.HasMoveDocument = false;
  rows.push_back({"position off the map", Ready(kKeyUp), false});
  // The coordinates stay at 5, 5; the empty cell alone is enough to stop the step.
  rows.back().Input.Player.Cell.reset();
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    const TKeyUpDecision decision = DecideKeyUp(row.Input);
    EXPECT_FALSE(decision.Consumed);
    EXPECT_EQ(decision.PositionDisplay, row.PositionDisplay);
    EXPECT_TRUE(Scripts(decision).empty());
    EXPECT_FALSE(decision.Move.Position);
  }
  // The panel toggles come before every test.
  TKeyUpInput focused = Ready(kKeyF2);
  // Focus in the address line holds Enter back above, yet the toggle still gets through, and the
  // key is reported as not consumed.
  focused.Alt = true;
  focused.Focus = kfURLEdit;
  EXPECT_TRUE(DecideKeyUp(focused).ToggleMapPanel);
  EXPECT_FALSE(DecideKeyUp(focused).Consumed);
  // Such a control keeps only the arrows: the other keys still act.
  TKeyUpInput enter = Ready(kKeyEnter);
  enter.Focus = kfArrowControl;
  EXPECT_EQ(Scripts(DecideKeyUp(enter)), std::vector<std::string>{"goTo(6)"});
}

// Off the map (after "Очистить карту") every key whose command needs the
// player's cell says why it does nothing; other keys stay silent.
TEST(DecideKeyUp, KeysNeedingThePositionSayItIsUnknown) {
  const struct {
    int Key;
    TStepRefusal Refusal;
  } rows[] = {
      {kKeyUp, srPositionUnknown},
      {kKeyDown, srPositionUnknown},
      {kKeyLeft, srPositionUnknown},
      {kKeyRight, srPositionUnknown},
      {kKeyEnter, srPositionUnknown},
      {kKeyEnd, srPositionUnknown},
      {kKeyNumpad0, srPositionUnknown},
      {kKeySpace, srPositionUnknown},
      {'A', srNone},
      {kKeyF1, srNone},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Key);
    TKeyUpInput input = Ready(row.Key);
    // Both signs of an unknown position are set together: coordinates of -1 and no cell.
    input.Player.PlayerX = input.Player.PlayerY = -1;
    input.Player.Cell.reset();
    const TKeyUpDecision decision = DecideKeyUp(input);
    EXPECT_EQ(decision.Refusal.Kind, row.Refusal);
    EXPECT_FALSE(decision.Consumed);
    EXPECT_TRUE(Scripts(decision).empty());
  }
  // On the map, without a frame to act in: silent as before.
  TKeyUpInput noFrame = Ready(kKeyUp);
  noFrame.HasMoveDocument = false;
  EXPECT_EQ(DecideKeyUp(noFrame).Refusal.Kind, srNone);
}

// Two quick presses of Up: the second waits for the game's answer unless
// "Не дожидаться ответа сервера" is checked.
TEST(DecideKeyUp, SecondStepWaitsForTheAnswer) {
  for (const bool waitReply : {false, true}) {
    SCOPED_TRACE(waitReply);
    auto store = TMapStore::Create();
    store->InMaze = 1;
    store->PlayerX = 10;
    store->PlayerY = 10;
    // Lays default cells under the start and both landing places, 10, 9 and 8, so that the map
    // itself stops neither step.
    for (int y = 8; y <= 10; ++y)
      store->CellAt(0, 10, y) = TMapCell{};
    int sent = 0;
    for (int press = 0; press < 2; ++press) {
      TKeyUpInput input;
      input.Key = kKeyUp;
      input.HasMoveDocument = true;
      input.Options.WaitReplyCheck = waitReply;
      // The state must be read again for each press. The first step leaves PositionKnown at 0, and
      // only a fresh reading shows that to the second key.
      input.Player = ReadPlayerState(*store);
      const TKeyUpDecision decision = DecideKeyUp(input);
      sent += static_cast<int>(Scripts(decision).size());
      ApplyPosition(*store, decision.Move);
    }
    // With the box unchecked the first press goes from 10 to 9 and the second is held back: one
    // script, row 9. With it checked both go through, 10 to 9 to 8, and two scripts are sent.
    EXPECT_EQ(sent, waitReply ? 2 : 1);
    EXPECT_EQ(store->PlayerY, waitReply ? 8 : 9);
    EXPECT_EQ(store->PositionKnown, 0);
  }
}

TEST(DecideCharacter, DigitsToggleTheirDoorBoxAndSave) {
  using TBox = bool TDoorOptions::*;
  // Digits and boxes are paired through member pointers, so one loop can flip whichever box a row
  // names. There is no row for 8, which is among the ignored characters below.
  const std::vector<std::pair<char, TBox>> rows = {
      {'1', &TDoorOptions::WhiteCheckBox},  {'2', &TDoorOptions::RedCheckBox},
      {'3', &TDoorOptions::BlueCheckBox},   {'4', &TDoorOptions::GreenCheckBox},
      {'5', &TDoorOptions::MetatlCheckBox}, {'6', &TDoorOptions::GoldCheckBox},
      {'7', &TDoorOptions::SimpleCheckBox}, {'9', &TDoorOptions::AllDoorCheck},
  };
  const TKeyOptions before;
  for (const auto& [character, box] : rows) {
    SCOPED_TRACE(character);
    const TCharDecision decision = DecideCharacter(character, csFocusMemo, before);
    // Starts from a full copy and flips one box, so the comparison also fails if a digit disturbs
    // some other option.
    TKeyOptions expected = before;
    expected.Doors.*box = !(before.Doors.*box);
    EXPECT_EQ(decision.Options, expected);
    EXPECT_TRUE(decision.Changed);
    // The same digit typed with the focus elsewhere must leave the options alone.
    EXPECT_EQ(DecideCharacter(character, csOther, before).Options, before);
  }
  for (const char ignored : {'8', '0', 'a', ' '}) {
    const TCharDecision decision = DecideCharacter(ignored, csLabOblomMemo, before);
    EXPECT_FALSE(decision.Changed);
    EXPECT_EQ(decision.Options, before);
  }
}

TEST(DecideCharacter, BlendKeysStayWithinTheTrackBar) {
  TKeyOptions options;
  const TCharDecision star = DecideCharacter('*', csLabExitEdit, options);
  EXPECT_TRUE(star.Options.BlendCheck);
  EXPECT_TRUE(star.Changed);
  // A step is 2, cut off at 0 and 255: 254 + 2 would be 256 and becomes 255, 1 - 2 becomes 0.
  // Changed is expected even at the ends, where the value stays as it was.
  const std::vector<std::tuple<char, int, int>> moves = {
      {'+', 100, 102}, {'+', 254, 255}, {'+', 255, 255}, {'-', 100, 98}, {'-', 1, 0}, {'-', 0, 0}};
  for (const auto& [character, position, expected] : moves) {
    options.BlendTrackBar = position;
    const TCharDecision decision = DecideCharacter(character, csLabDownMemo, options);
    EXPECT_EQ(decision.Options.BlendTrackBar, expected) << character << position;
    EXPECT_TRUE(decision.Changed) << character << position;
  }
}

TEST(KeySettingsEntries, ElevenKeysInOrder) {
  TKeyOptions options;
  options.WaitReplyCheck = true;
  options.Doors.RedCheckBox = false;
  options.Doors.GoldCheckBox = true;
  options.BlendTrackBar = 200;
  // The comparison covers order as well as values. The order is not that of the digit keys: gold
  // and simple come before MetatlCheckBox, which digit 5 toggles. Boxes not set above show their
  // defaults.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"WaitReplyCheck", "1"}, {"WhiteCheckBox", "1"},  {"RedCheckBox", "0"},
      {"BlueCheckBox", "1"},   {"GreenCheckBox", "1"},  {"GoldCheckBox", "1"},
      {"SimpleCheckBox", "1"}, {"MetatlCheckBox", "0"}, {"AllDoorCheck", "0"},
      {"BlendCheck", "0"},     {"BlendTrackBar", "200"}};
  EXPECT_EQ(KeySettingsEntries(options), expected);
}

// A refused step names what refused it, per door kind; a taken step, a wall
// and the map's edge say so too.
TEST(DecideKeyUp, RefusedStepTellsWhy) {
  struct TRow {
    const char* Name;
    TWallKind Side;
    bool BoxChecked;
    TStepRefusalReason Expected;
  };
  // An empty reason means the step is taken. Unknown sides and mithril doors pass with the boxes
  // unchecked, and a wall refuses even with them checked. Its second value, wkPassage, names no
  // door.
  const TRow rows[] = {
      {"passage", wkPassage, false, {}},
      {"unknown side", wkUnknown, false, {}},
      {"mithril door, no box", wkMithrilDoor, false, {}},
      {"white door checked", wkWhiteDoor, true, {}},
      {"wall", wkWall, true, {srWall, wkPassage}},
      {"white door", wkWhiteDoor, false, {srDoor, wkWhiteDoor}},
      {"red door", wkRedDoor, false, {srDoor, wkRedDoor}},
      {"blue door", wkBlueDoor, false, {srDoor, wkBlueDoor}},
      {"green door", wkGreenDoor, false, {srDoor, wkGreenDoor}},
      {"iron door", wkIronDoor, false, {srDoor, wkIronDoor}},
      {"gold door", wkGoldDoor, false, {srDoor, wkGoldDoor}},
      {"simple door", wkSimpleDoor, false, {srDoor, wkSimpleDoor}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TKeyUpInput input = Ready(kKeyUp);
    input.Player.Cell->Top = row.Side;
    TDoorOptions& doors = input.Options.Doors;
    // Sets the seven boxes for single door kinds together, so a row needs only one flag.
    // AllDoorCheck keeps its default and has no part in the result.
    doors.WhiteCheckBox = doors.RedCheckBox = doors.BlueCheckBox = doors.GreenCheckBox =
        doors.MetatlCheckBox = doors.GoldCheckBox = doors.SimpleCheckBox = row.BoxChecked;
    EXPECT_EQ(DecideKeyUp(input).Refusal, row.Expected);
  }
  // The other arrows look at their own sides: a wall left, an iron door right.
  EXPECT_EQ(DecideKeyUp(Ready(kKeyDown)).Refusal, TStepRefusalReason{});
  // These two rely on the default options, in which the box for iron doors is unchecked.
  EXPECT_EQ(DecideKeyUp(Ready(kKeyLeft)).Refusal, (TStepRefusalReason{srWall, wkPassage}));
  EXPECT_EQ(DecideKeyUp(Ready(kKeyRight)).Refusal, (TStepRefusalReason{srDoor, wkIronDoor}));
  // Off the map's edge through an open side.
  TKeyUpInput edge = Ready(kKeyUp);
  // Row 1 is the topmost, so a step up would lead to row 0. The top side is a passage, which
  // leaves the edge as the only reason to refuse.
  edge.Player.PlayerY = 1;
  EXPECT_EQ(DecideKeyUp(edge).Refusal, (TStepRefusalReason{srMapEdge, wkPassage}));
  // Keys that are no steps never tell a refusal.
  EXPECT_EQ(DecideKeyUp(Ready(kKeyEnter)).Refusal, TStepRefusalReason{});
}

}  // namespace
}  // namespace kronvel
