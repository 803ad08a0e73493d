/*
 * Checks the decision taken at each point of a walk: send the next arrow command, or stop and give
 * the reason. A fixture supplies a map store and a short route, and each test alters the store,
 * the input or the options before asking DecideWalkStep, FirstRefusedDoor or SeenTextsAt.
 * StepsDone and the player's place have to agree, because the count picks the point of the route
 * that the player's place is compared with. Walls, doors and traps are looked up for the step
 * ahead, while loot and mob texts are those of the cell the player stands on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RouteTestMaps.h"
#include "route/RouteWalker.h"

namespace kronvel {
namespace {

// Has to equal the number SetSide uses for the right side, since it is passed there as the
// direction.
constexpr int kRight = 2;

// A labyrinth level 2 with the player at (5, 5) and a route of three steps
// to the right, to (8, 5).
struct TWalkFixture {
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TTrackArray Route;

  TWalkFixture() {
    Store->MapKind = mkLabyrinth;
    Store->PlayerLevel = 2;
    Store->ShownLevel = 2;
    Place(5, 5);
    // A route is kept from its target back to its start, so the points go in from x = 8 down to x
    // = 5. After n steps the player should be at the point n places before the last one: n = 1
    // gives (6, 5).
    for (int x = 8; x >= 5; --x) {
      Route.Append({2, static_cast<std::uint8_t>(x), 5});
    }
  }
  // With known set to 0 the coordinates are still written, so a test can put the player on the
  // right cell and yet have the position count as unknown.
  void Place(int x, int y, std::uint8_t known = 1) {
    Store->PlayerX = x;
    Store->PlayerY = y;
    Store->PositionKnown = known;
  }
  // Uses map 0 directly, while SetSide writes to the selected map; the two touch the same cells as
  // long as map 0 is the selected one.
  TMapCell& Cell(int x, int y) { return Store->CellAt(mkLabyrinth, 0, 2, x, y); }
};

// The fields left alone keep their defaults, and the stop table leans on them: the page counts as
// a maze page, traps are avoided, iron doors are refused and loot or mobs do not stop the walk.
TWalkInput Page(int stepsDone) {
  TWalkInput input;
  input.Event = wePageRead;
  input.StepsDone = stepsDone;
  return input;
}

TEST(DecideWalkStep, StepsAlongTheRouteWithTheArrowCommand) {
  TWalkFixture walk;
  TWalkInput input = Page(0);
  input.Event = weStart;
  const TWalkDecision first = DecideWalkStep(walk.Route, *walk.Store, input);
  EXPECT_EQ(first.Stop, wsNone);
  EXPECT_EQ(first.Direction, fdRight);
  ASSERT_EQ(first.Move.Actions.size(), 1u);
  EXPECT_EQ(first.Move.Actions[0].Text, "goTo(2)");
  // Step is the number of the step being sent, counted from 1, so StepsDone 0 gives 1. Total is
  // one less than the route's four points.
  EXPECT_EQ(first.Step, 1);
  EXPECT_EQ(first.Total, 3);
  EXPECT_EQ(first.ExpectedX, 6);
  EXPECT_EQ(first.ExpectedY, 5);

  // The player is moved by hand, as a new page would do; without this the second call would find
  // the player at (5, 5) instead of (6, 5) and stop.
  walk.Place(6, 5);
  const TWalkDecision second = DecideWalkStep(walk.Route, *walk.Store, Page(1));
  EXPECT_EQ(second.Stop, wsNone);
  EXPECT_EQ(second.Step, 2);
  EXPECT_EQ(second.ExpectedX, 7);
}

TEST(DecideWalkStep, StopTable) {
  struct TRow {
    const char* Name;
    TWalkStop Stop;
    // Changes one thing or a few in a walk that would otherwise go on, so the expected stop can
    // come only from that change.
    std::function<void(TWalkFixture&, TWalkInput&)> Setup;
  };
  const std::vector<TRow> rows = {
      {"plain step", wsNone, [](TWalkFixture&, TWalkInput&) {}},
      {"fight", wsFight, [](TWalkFixture&, TWalkInput& in) { in.Event = weFight; }},
      {"no page in time", wsNoPage, [](TWalkFixture&, TWalkInput& in) { in.Event = weTimeout; }},
      {"key or click", wsUserStopped, [](TWalkFixture&, TWalkInput& in) { in.Event = weUserStop; }},
      {"not a maze page", wsNotMazePage,
       [](TWalkFixture&, TWalkInput& in) { in.MazePage = false; }},
      {"elsewhere", wsPositionDiffers, [](TWalkFixture& w, TWalkInput&) { w.Place(6, 6); }},
      {"position unknown", wsPositionDiffers,
       [](TWalkFixture& w, TWalkInput&) { w.Place(6, 5, 0); }},
      {"player on another level", wsOtherLevel,
       [](TWalkFixture& w, TWalkInput&) { w.Store->PlayerLevel = 3; }},
      {"wall ahead", wsWall,
       [](TWalkFixture& w, TWalkInput&) { testing::SetSide(*w.Store, 2, 6, 5, kRight, wkWall); }},
      {"iron door not allowed", wsDoorRefused,
       [](TWalkFixture& w, TWalkInput&) {
         // The door stands between (6, 5) and (7, 5), on the very side the next step crosses.
         testing::SetSide(*w.Store, 2, 6, 5, kRight, wkIronDoor);
       }},
      {"iron door with every door", wsNone,
       [](TWalkFixture& w, TWalkInput& in) {
         testing::SetSide(*w.Store, 2, 6, 5, kRight, wkIronDoor);
         in.Options.Doors.AllDoorCheck = true;
       }},
      {"trap ahead avoided", wsTrap, [](TWalkFixture& w, TWalkInput&) { w.Cell(7, 5).Trap = 1; }},
      {"trap ahead passed", wsNone,
       [](TWalkFixture& w, TWalkInput& in) {
         // (7, 5) is the cell about to be entered, not the one the player is on.
         w.Cell(7, 5).Trap = 1;
         in.Options.AvoidTraps = false;
       }},
      {"mob while exploring", wsLootOrMob,
       [](TWalkFixture& w, TWalkInput& in) {
         // The mob is on the cell just reached. Nothing is recorded as seen, so its text is news
         // and an exploring walk stops.
         w.Store->LutAt(mkLabyrinth, 0, 2, 6, 5).Mob->Text = "Крыса\r";
         in.Options.StopOnLootOrMob = true;
       }},
      {"mob seen before on the cell while exploring", wsNone,
       [](TWalkFixture& w, TWalkInput& in) {
         w.Store->LutAt(mkLabyrinth, 0, 2, 6, 5).Mob->Text = "Крыса\r";
         in.Seen.Mob = "Крыса\r";
         in.Options.StopOnLootOrMob = true;
       }},
      {"other mob than seen before while exploring", wsLootOrMob,
       [](TWalkFixture& w, TWalkInput& in) {
         // What counts is whether the text differs from the one seen before, not whether there was
         // a mob before.
         w.Store->LutAt(mkLabyrinth, 0, 2, 6, 5).Mob->Text = "Волк\r";
         in.Seen.Mob = "Крыса\r";
         in.Options.StopOnLootOrMob = true;
       }},
      {"loot seen before, a new mob, while exploring", wsLootOrMob,
       [](TWalkFixture& w, TWalkInput& in) {
         // Loot and mob are compared separately: the known loot does not hide the new mob.
         w.Store->LutAt(mkLabyrinth, 0, 2, 6, 5).Loot.Text = "Меч\r";
         w.Store->LutAt(mkLabyrinth, 0, 2, 6, 5).Mob->Text = "Крыса\r";
         in.Seen.Loot = "Меч\r";
         in.Options.StopOnLootOrMob = true;
       }},
      {"loot seen before while exploring", wsNone,
       [](TWalkFixture& w, TWalkInput& in) {
         w.Store->LutAt(mkLabyrinth, 0, 2, 6, 5).Loot.Text = "Меч\r";
         in.Seen.Loot = "Меч\r";
         in.Options.StopOnLootOrMob = true;
       }},
      {"loot on the start cell while exploring", wsNone,
       [](TWalkFixture& w, TWalkInput& in) {
         // No step has been made yet, so what lies on the start cell is no discovery and must not
         // keep the walk from starting.
         w.Place(5, 5);
         w.Store->LutAt(mkLabyrinth, 0, 2, 5, 5).Loot.Text = "Меч\r";
         in.Event = weStart;
         in.StepsDone = 0;
         in.Options.StopOnLootOrMob = true;
       }},
      {"loot while following", wsNone,
       [](TWalkFixture& w, TWalkInput&) {
         w.Store->LutAt(mkLabyrinth, 0, 2, 6, 5).Loot.Text = "Меч\r";
       }},
      {"last step made", wsRouteEnded,
       [](TWalkFixture& w, TWalkInput& in) {
         w.Place(8, 5);
         // Three steps made out of three is a normal end; four, as in a later row, is outside the
         // route and counts as having none.
         in.StepsDone = 3;
       }},
      {"one step before the end", wsNone,
       [](TWalkFixture& w, TWalkInput& in) {
         w.Place(7, 5);
         in.StepsDone = 2;
       }},
      {"past the end", wsNoRoute, [](TWalkFixture&, TWalkInput& in) { in.StepsDone = 4; }},
      {"empty route", wsNoRoute, [](TWalkFixture& w, TWalkInput&) { w.Route.Clear(); }},
  };
  for (const TRow& row : rows) {
    // A fresh fixture for each row, so that walls, texts or a cleared route from one row cannot
    // reach the next.
    TWalkFixture walk;
    walk.Place(6, 5);
    TWalkInput input = Page(1);
    row.Setup(walk, input);
    const TWalkDecision decision = DecideWalkStep(walk.Route, *walk.Store, input);
    EXPECT_EQ(decision.Stop, row.Stop) << row.Name;
    // A stop must carry no action, or a caller that sends Move without looking at Stop would still
    // move the player.
    EXPECT_EQ(decision.Move.Actions.empty(), row.Stop != wsNone) << row.Name;
  }
}

// The route found with doors ignored crosses a door between (6, 5) and
// (7, 5); the walk would stop in front of it when the step may not pass.
TEST(FirstRefusedDoor, TheDoorTheStepsMayNotPass) {
  struct TRow {
    const char* Name;
    TWallKind Door;
    bool Iron;
    bool All;
    bool Refused;
  };
  const TRow rows[] = {
      {"passage", wkPassage, false, false, false},
      {"red door", wkRedDoor, false, false, false},
      {"iron door", wkIronDoor, false, false, true},
      {"iron door, iron checked", wkIronDoor, true, false, false},
      {"iron door, every door", wkIronDoor, false, true, false},
      {"gold door, iron checked", wkGoldDoor, true, false, true},
      {"mithril door", wkMithrilDoor, false, false, false},
  };
  for (const TRow& row : rows) {
    TWalkFixture walk;
    // The other two steps are plain passages, so the door under test is the one thing that can be
    // refused.
    testing::SetSide(*walk.Store, 2, 5, 5, kRight, wkPassage);
    testing::SetSide(*walk.Store, 2, 6, 5, kRight, row.Door);
    testing::SetSide(*walk.Store, 2, 7, 5, kRight, wkPassage);
    TDoorOptions doors;
    doors.MetatlCheckBox = row.Iron;
    doors.AllDoorCheck = row.All;
    const std::optional<TRouteDoorAhead> door = FirstRefusedDoor(walk.Route, *walk.Store, doors);
    ASSERT_EQ(door.has_value(), row.Refused) << row.Name;
    if (door) {
      // The door is met on the second step, from (6, 5) to (7, 5), and From is the cell in front
      // of it.
      EXPECT_EQ(door->Step, 2) << row.Name;
      EXPECT_EQ(door->From, (TTrackPoint{2, 6, 5})) << row.Name;
      EXPECT_EQ(door->Door, row.Door) << row.Name;
    }
  }
  EXPECT_FALSE(FirstRefusedDoor(TTrackArray{}, *TWalkFixture{}.Store, TDoorOptions{}));
}

TEST(SeenTextsAt, ReadsTheCellAtThePlayersLevelAndNothingOffTheMap) {
  TWalkFixture walk;
  walk.Store->LutAt(mkLabyrinth, 0, 2, 6, 5).Loot.Text = "Меч\r";
  walk.Store->LutAt(mkLabyrinth, 0, 2, 6, 5).Mob->Text = "Крыса\r";
  const TSeenTexts seen = SeenTextsAt(*walk.Store, 6, 5);
  EXPECT_EQ(seen.Loot, "Меч\r");
  EXPECT_EQ(seen.Mob, "Крыса\r");
  // ShownLevel stays 2, so the empty answer proves that the player's level chooses the cell, not
  // the level on display.
  walk.Store->PlayerLevel = 1;
  EXPECT_EQ(SeenTextsAt(*walk.Store, 6, 5).Loot, "");
  // Coordinates off the map must give empty texts rather than index the store.
  EXPECT_EQ(SeenTextsAt(*walk.Store, -1, -1).Loot, "");
}

}  // namespace
}  // namespace kronvel
