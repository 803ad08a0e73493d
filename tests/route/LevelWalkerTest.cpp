/*
 * Checks the decision for the next step of a walk along a route that may change level. The tests
 * set the player's place and the cells in a store, pass an event with the number of steps already
 * done, and look at the stop reason, the actions and the levels of the answer. The steps done tell
 * which route point the player should be standing on, counted from the end of the list, since the
 * start is stored last. A second test runs a route without stairs through both deciding functions
 * and expects the same answers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "route/RouteWalker.h"

namespace kronvel {
namespace {

// A labyrinth with the player on level 2 at (5, 5), where a way down leads
// to (3, 5, 5); the route goes down and one step right, to (3, 6, 5).
struct TLevelWalkFixture {
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TLevelRoute Route;

  // The stair mark belongs to the point that is left by the stair, here the start at the end of
  // the list. Both cells know the stair, so a row can turn the walk round without adding one.
  TLevelWalkFixture() {
    Store->MapKind = mkLabyrinth;
    Place(2, 5, 5);
    Cell(2, 5, 5).WayDown = 1;
    Cell(3, 5, 5).WayUp = 1;
    Route.Points = {{3, 6, 5, ssNone}, {3, 5, 5, ssNone}, {2, 5, 5, ssDown}};
  }
  // Moves the player and the shown level together, so that no row fails for showing another level
  // than the player's.
  void Place(int level, int x, int y) {
    Store->PlayerLevel = level;
    Store->ShownLevel = level;
    Store->PlayerX = x;
    Store->PlayerY = y;
    Store->PositionKnown = 1;
  }
  TMapCell& Cell(int level, int x, int y) { return Store->CellAt(mkLabyrinth, 0, level, x, y); }
};

TWalkInput Event(TWalkEvent event, int stepsDone) {
  TWalkInput input;
  input.Event = event;
  input.StepsDone = stepsDone;
  return input;
}

// Turns the actions into plain strings, so that a row can state their order too: going down must
// give the script first and then "shift 1".
std::vector<std::string> Scripts(const TWalkDecision& decision) {
  std::vector<std::string> scripts;
  for (const TMoveAction& action : decision.Move.Actions) {
    scripts.push_back(action.Kind == TMoveAction::akRunScript
                          ? action.Text
                          : "shift " + std::to_string(action.Delta));
  }
  return scripts;
}

TEST(DecideLevelWalkStep, StairTable) {
  // FromLevel and ToLevel are both 0 in the rows that stop without a check of the levels.
  struct TRow {
    const char* Name;
    std::function<void(TLevelWalkFixture&)> Setup;
    TWalkEvent Event;
    int StepsDone;
    TWalkStop Stop;
    std::vector<std::string> Scripts;
    int FromLevel;
    int ToLevel;
  };
  const std::vector<TRow> rows = {
      {"down the stair",
       [](TLevelWalkFixture&) {},
       weStart,
       0,
       wsNone,
       {"goTo(6)", "shift 1"},
       2,
       3},
      // The exit on the cell would take the player out: the way down alone.
      {"an exit beside the stair is not taken",
       [](TLevelWalkFixture& f) { f.Cell(2, 5, 5).Exit = 1; },
       weStart,
       0,
       wsNone,
       {"goTo(6)", "shift 1"},
       2,
       3},
      {"up the stair",
       [](TLevelWalkFixture& f) {
         f.Place(3, 5, 5);
         // Replaces the fixture's route by a single step. The way up on (3,5,5) comes from the
         // constructor.
         f.Route.Points = {{2, 5, 5, ssNone}, {3, 5, 5, ssUp}};
       },
       weStart,
       0,
       wsNone,
       {"goTo(5)", "shift -1"},
       3,
       2},
      {"a side step on the new level",
       [](TLevelWalkFixture& f) { f.Place(3, 5, 5); },
       wePageRead,
       1,
       wsNone,
       {"goTo(2)"},
       3,
       3},
      {"the page still shows the stair's level",
       [](TLevelWalkFixture& f) { f.Place(2, 5, 5); },
       wePageRead,
       1,
       wsStairLevel,
       {},
       0,
       0},
      {"the page shows the level beyond",
       [](TLevelWalkFixture& f) { f.Place(4, 5, 5); },
       wePageRead,
       1,
       wsStairLevel,
       {},
       0,
       0},
      {"the new level elsewhere than the stair",
       [](TLevelWalkFixture& f) { f.Place(3, 5, 6); },
       wePageRead,
       1,
       wsPositionDiffers,
       {},
       0,
       0},
      {"the player on another level than the start",
       [](TLevelWalkFixture& f) { f.Place(1, 5, 5); },
       weStart,
       0,
       wsOtherLevel,
       {},
       0,
       0},
      {"the stair is gone from the map",
       [](TLevelWalkFixture& f) { f.Cell(2, 5, 5).WayDown = 0; },
       weStart,
       0,
       wsNoRoute,
       {},
       2,
       3},
      {"a way up where the route goes down",
       [](TLevelWalkFixture& f) {
         f.Cell(2, 5, 5).WayDown = 0;
         // The cell still has a stair, but in the wrong direction. The decision has to look at the
         // way the route takes, not at whether there is a stair.
         f.Cell(2, 5, 5).WayUp = 1;
       },
       weStart,
       0,
       wsNoRoute,
       {},
       2,
       3},
      {"a trap below the stair",
       [](TLevelWalkFixture& f) { f.Cell(3, 5, 5).Trap = 1; },
       weStart,
       0,
       wsTrap,
       {},
       2,
       3},
      {"the finish reached on the new level",
       [](TLevelWalkFixture& f) { f.Place(3, 6, 5); },
       wePageRead,
       2,
       wsRouteEnded,
       {},
       0,
       0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TLevelWalkFixture walk;
    // Opens the side between the last two route points from both cells. It comes before Setup, so
    // a row has the last word on the map.
    walk.Cell(3, 5, 5).Right = wkPassage;
    walk.Cell(3, 6, 5).Left = wkPassage;
    row.Setup(walk);
    const TWalkDecision decision =
        DecideLevelWalkStep(walk.Route, *walk.Store, Event(row.Event, row.StepsDone));
    EXPECT_EQ(decision.Stop, row.Stop);
    EXPECT_EQ(Scripts(decision), row.Scripts);
    if (row.Stop == wsNone) {
      // One step done means the second is decided now, so Step runs from 1 up to Total.
      EXPECT_EQ(decision.Step, row.StepsDone + 1);
      EXPECT_EQ(decision.Total, walk.Route.Steps());
      EXPECT_EQ(decision.Stair == ssNone, row.FromLevel == row.ToLevel);
    }
    // A stop at the stair itself still names both levels, such as 2 and 3 when the way down is
    // gone, and these are checked too.
    if (row.FromLevel != row.ToLevel || row.Stop == wsNone) {
      EXPECT_EQ(decision.FromLevel, row.FromLevel);
      EXPECT_EQ(decision.ToLevel, row.ToLevel);
    }
  }
}

// A one-level route walks as before: the same decisions either way.
TEST(DecideLevelWalkStep, AOneLevelRouteDecidesAsTheOneLevelWalk) {
  TLevelWalkFixture walk;
  walk.Place(2, 5, 5);
  walk.Cell(2, 5, 5).Right = wkPassage;
  // The wall stands behind the first step, so the walk goes from column 5 to 6 and must stop
  // there.
  walk.Cell(2, 6, 5).Right = wkWall;
  TTrackArray route;
  for (int x = 7; x >= 5; --x) {
    // Counts down from 7 because the finish is stored first. The cast is needed since braces
    // refuse to narrow an int.
    route.Append({2, static_cast<std::uint8_t>(x), 5});
  }
  // The two rounds cover a step that is taken and one that is refused, so the functions are
  // compared on both outcomes.
  for (const int done : {0, 1}) {
    walk.Place(2, 5 + done, 5);
    const TWalkInput input = Event(done == 0 ? weStart : wePageRead, done);
    const TWalkDecision one = DecideWalkStep(route, *walk.Store, input);
    const TWalkDecision level = DecideLevelWalkStep(LevelRouteOf(route), *walk.Store, input);
    EXPECT_EQ(one.Stop, level.Stop);
    EXPECT_EQ(Scripts(one), Scripts(level));
    EXPECT_EQ(level.Stop, done == 0 ? wsNone : wsWall);
  }
}

}  // namespace
}  // namespace kronvel
