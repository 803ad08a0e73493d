/*
 * Starts the walk to the exit from the menu and checks it against the game over several levels.
 * The map is filled from the world with the upper exits removed, the planned route is copied, and
 * a record notes where the game had the player at each step sent. The route is stored finish
 * first, so the steps are compared from its back to its front.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QStatusBar>
#include <set>

#include "DemoRoutes.h"
#include "TDemoSession.h"
#include "TWalkRecord.h"
#include "app/TMainForm.h"
#include "app/TRouteCommands.h"

namespace kronvel::test {
namespace {

// The first labyrinth known whole but for its exits above level 2: the
// nearest exit the map knows lies at least two stairs down.
void KnowTheLabyrinthWithDeepExits(TMapStore& store, const demogame::TDemoWorld& world) {
  const int size = TMapStore::MapSize(mkLabyrinth);
  for (int level = 0; level < TMapStore::LevelCount(mkLabyrinth); ++level) {
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        TMapCell& cell = store.CellAt(mkLabyrinth, 0, level, x, y);
        // The cell is a reference into the store, so only the program's map loses the exit below;
        // the game's world is const here and keeps it.
        cell = world.CellAt({mkLabyrinth, 0, level, x, y});
        // Levels 0 and 1 lose their exits, so a route starting on level 0 must touch levels 0, 1
        // and 2, which is why the test expects at least 3 distinct levels.
        if (level < 2)
          cell.Exit = 0;
      }
    }
  }
}

TEST(GoesToTheExitInTheDemoGame, ThroughThreeLevelsEveryStepConfirmedByThePage) {
  TDemoSession session{"[Setups]\r\nWalkPause=200\r\nWalkPageTimeLimit=60000\r\n", kLongRouteSeed};
  ASSERT_TRUE(session.LogIn("walker", "secret")) << "no labyrinth page after the login";
  KnowTheLabyrinthWithDeepExits(session.Form->Store(), *session.World);
  // Created before the action is triggered so that the first step sent is recorded too.
  TWalkRecord record{*session.Form, [&session] { return session.PlayerInTheGame(); }};
  session.Form->Menus().ToExitItem->trigger();
  // A copy made before waiting, so the checks use the route as planned, whatever the walk does to
  // the driver's own.
  const TLevelRoute route = session.Form->Routes().LevelRoute();
  ASSERT_FALSE(route.Points.empty()) << session.Form->statusBar()->currentMessage().toStdString();
  ASSERT_TRUE(record.WaitForStop()) << "the walk did not stop";
  EXPECT_EQ(record.Stop, wsRouteEnded) << record.AtStop.Status.toStdString();
  std::set<int> levels;
  for (const TLevelPoint& point : route.Points)
    levels.insert(point.Level);
  EXPECT_GE(levels.size(), 3u);
  // Each step left from the route's point where the game had the player.
  ASSERT_EQ(static_cast<int>(record.Sent.size()), route.Steps());
  for (int step = 0; step < route.Steps(); ++step) {
    // With 4 points, step 0 leaves from Points[3] and step 2 from Points[1]; Points[0] is never
    // left and is checked after the loop as the place of the stop.
    const TLevelPoint& from =
        route.Points[route.Points.size() - 1 - static_cast<std::size_t>(step)];
    const auto& truth = record.Sent[static_cast<std::size_t>(step)].Truth;
    ASSERT_TRUE(truth.has_value()) << step;
    EXPECT_EQ(truth->Level, from.Level) << step;
    EXPECT_EQ(truth->X, from.X) << step;
    EXPECT_EQ(truth->Y, from.Y) << step;
  }
  const TLevelPoint& finish = route.Points.front();
  ASSERT_TRUE(record.AtStop.Truth.has_value());
  EXPECT_EQ(*record.AtStop.Truth,
            (demogame::TCellPlace{mkLabyrinth, 0, finish.Level, finish.X, finish.Y}));
  // Asked of the game's world, not of the edited map, so the walk must have ended on a real exit.
  EXPECT_NE(session.World->CellAt(*record.AtStop.Truth).Exit, 0);
  EXPECT_EQ(session.Form->Store().ShownLevel, finish.Level);
}

}  // namespace
}  // namespace kronvel::test
