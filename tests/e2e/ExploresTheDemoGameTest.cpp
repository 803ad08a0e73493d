#include <gtest/gtest.h>

#include <QAction>
#include <QStatusBar>
#include <memory>

#include "KnownSides.h"
#include "TDemoSession.h"
#include "app/TRouteCommands.h"
#include "route/TRouteFinder.h"

namespace kronvel::test {
namespace {

// The level as the game has it, with the doors the player has no key for
// as walls.
std::unique_ptr<TMapStore> OpenTruth(const demogame::TDemoWorld& world) {
  std::unique_ptr<TMapStore> truth = TMapStore::Create();
  const int size = TMapStore::MapSize(mkLabyrinth);
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) {
      TMapCell cell = world.CellAt({mkLabyrinth, 0, 0, x, y});
      for (TWallKind* side : {&cell.Top, &cell.Left, &cell.Right, &cell.Bottom}) {
        if (demogame::IsLockedDoor(*side))
          *side = wkWall;
      }
      truth->CellAt(mkLabyrinth, 0, 0, x, y) = cell;
    }
  }
  return truth;
}

// Level 0 explored from a blank map on which the player marked the level's
// traps: every cell the game lets him reach over the doors he may open
// without stepping into a trap is then known as it is, and nothing known
// anywhere differs from the game. The traps bound the walk to a part of the
// level the size of a test.
TEST(ExploresTheDemoGame, LevelZeroUntilNothingIsLeft) {
  TDemoSession session{"[Setups]\r\nWalkPause=200\r\n"};
  ASSERT_TRUE(session.LogIn("explorer", "secret"));
  TMainForm& form = *session.Form;
  const int size = TMapStore::MapSize(mkLabyrinth);
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) {
      if (session.World->CellAt({mkLabyrinth, 0, 0, x, y}).Trap != 0)
        form.Maps().Apply(TTrapMarked{x, y});
    }
  }
  const QString nothing = QString::fromUtf8("Нечего исследовать");
  const QString lootOrMob = QString::fromUtf8("Остановка: в клетке лут или моб");
  const auto status = [&form] { return form.statusBar()->currentMessage(); };
  int legs = 0;
  for (; legs < 100; ++legs) {
    form.Menus().ExploreLevelItem->trigger();
    ASSERT_TRUE(WaitFor(
        [&] {
          return !form.Routes().RouteWalk().Walking() &&
                 (status().startsWith(nothing) ||
                  status().startsWith(QString::fromUtf8("Остановка")) ||
                  status() == QString::fromUtf8("Маршрут пройден"));
        },
        120000));
    // What is left lies behind the traps, and the status bar says so.
    if (status().startsWith(nothing)) {
      EXPECT_EQ(status(), nothing + QString::fromUtf8(". Есть неисследованное за ловушками (F9)"));
      break;
    }
    // A cell with loot or a mob ends the walk; the player goes on.
    ASSERT_EQ(status(), lootOrMob) << "the exploring stopped: " << status().toStdString();
  }
  ASSERT_LT(legs, 100);
  const TMapStore& store = form.Store();
  const demogame::TCellPlace entrance = session.World->Entrance(mkLabyrinth, 0);
  const std::unique_ptr<TMapStore> truth = OpenTruth(*session.World);
  TRouteFinder finder;
  TTrackArray route;
  int reachable = 0;
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) {
      const TMapCell& known = store.CellAt(mkLabyrinth, 0, 0, x, y);
      const TMapCell& real = session.World->CellAt({mkLabyrinth, 0, 0, x, y});
      EXPECT_TRUE(KnownSidesTrue(known, real))
          << x << "x" << y << " known " << Sides(known) << ", in the game " << Sides(real);
      const bool start = x == entrance.X && y == entrance.Y;
      if (real.Trap != 0 ||
          (!start &&
           !finder.FindTrack(*truth, {entrance.X, entrance.Y}, {x, y}, true, false, route, false)
                .Found)) {
        continue;
      }
      ++reachable;
      EXPECT_TRUE(SameSides(known, real))
          << x << "x" << y << ", " << route.Count - 1 << " steps from the entrance, known "
          << Sides(known) << ", in the game " << Sides(real);
    }
  }
  EXPECT_GT(reachable, 20);
}

}  // namespace
}  // namespace kronvel::test
