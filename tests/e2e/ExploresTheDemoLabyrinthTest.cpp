#include <gtest/gtest.h>

#include <QAction>
#include <QStatusBar>
#include <array>
#include <cmath>
#include <deque>
#include <set>
#include <vector>

#include "KnownSides.h"
#include "TDemoSession.h"
#include "app/TRouteCommands.h"
#include "app/TRouteWalkDriver.h"

namespace kronvel::test {
namespace {

// A world whose first labyrinth has its stairs close together: a way down
// 13 steps from the entrance, on level 1 one 17 steps from where that stair
// leads, on level 2 one 6 steps further.
constexpr std::uint32_t kStairsNearSeed = 7;
constexpr int kPocketLevels = 3;
constexpr int kPocketRadius = 4;

struct TPlace {
  int X = 0;
  int Y = 0;
};

// The steps from `anchor` to each cell of a level of the first labyrinth
// as the game lets the player walk: no locked door, no step out of a trap
// (the anchor's own excepted); -1 where he cannot go.
class TLevelSteps {
 public:
  TLevelSteps(const demogame::TDemoWorld& world, int level, TPlace anchor)
      : World(world), Level(level), Distance(kSide * kSide, -1) {
    std::deque<TPlace> queue = {anchor};
    At(anchor) = 0;
    while (!queue.empty()) {
      const TPlace place = queue.front();
      queue.pop_front();
      const TMapCell& cell = Cell(place);
      if (cell.Trap != 0 && At(place) > 0)
        continue;
      const std::array<std::pair<TWallKind, TPlace>, 4> steps = {{
          {cell.Top, {place.X, place.Y - 1}},
          {cell.Left, {place.X - 1, place.Y}},
          {cell.Right, {place.X + 1, place.Y}},
          {cell.Bottom, {place.X, place.Y + 1}},
      }};
      for (const auto& [side, next] : steps) {
        if (!demogame::IsPassable(side) || At(next) >= 0)
          continue;
        At(next) = At(place) + 1;
        queue.push_back(next);
      }
    }
  }

  int To(TPlace place) const {
    return Distance[static_cast<std::size_t>(place.X * kSide + place.Y)];
  }
  const TMapCell& Cell(TPlace place) const {
    return World.CellAt({mkLabyrinth, 0, Level, place.X, place.Y});
  }

  // The cells at most `radius` steps away but those with a way up, down or
  // out.
  std::vector<TPlace> Pocket(int radius) const {
    std::vector<TPlace> pocket;
    ForEachCell([&](TPlace place) {
      const TMapCell& cell = Cell(place);
      if (To(place) >= 0 && To(place) <= radius && cell.WayUp == 0 && cell.WayDown == 0 &&
          cell.Exit == 0) {
        pocket.push_back(place);
      }
    });
    return pocket;
  }

  // The nearest cell with a way down; {0, 0} when there is none.
  TPlace NearestWayDown() const {
    TPlace nearest;
    ForEachCell([&](TPlace place) {
      if (Cell(place).WayDown != 0 && To(place) >= 0 &&
          (nearest.X == 0 || To(place) < To(nearest))) {
        nearest = place;
      }
    });
    return nearest;
  }

  template <typename TVisit>
  static void ForEachCell(TVisit visit) {
    for (int x = 1; x <= kSize; ++x) {
      for (int y = 1; y <= kSize; ++y)
        visit(TPlace{x, y});
    }
  }

  static constexpr int kSize = 30;
  static constexpr int kSide = kSize + 2;

 private:
  int& At(TPlace place) { return Distance[static_cast<std::size_t>(place.X * kSide + place.Y)]; }

  const demogame::TDemoWorld& World;
  int Level;
  std::vector<int> Distance;
};

struct TPocket {
  int Level = 0;
  std::vector<TPlace> Cells;
};

// The first labyrinth known as it is, but for pockets the player has not
// seen: around the entrance on level 0, and on each further level around
// where the nearest way down of the level above leads. The cells with a way
// up, down or out stay known, so the stairs are; the traps of the pockets
// stay marked, as a player who was warned would have them.
std::vector<TPocket> KnowTheLabyrinthButPockets(TMapStore& store,
                                                const demogame::TDemoWorld& world) {
  for (int level = 0; level < kLevelCount; ++level) {
    TLevelSteps::ForEachCell([&](TPlace place) {
      store.CellAt(mkLabyrinth, 0, level, place.X, place.Y) =
          world.CellAt({mkLabyrinth, 0, level, place.X, place.Y});
    });
  }
  std::vector<TPocket> pockets;
  const demogame::TCellPlace entrance = world.Entrance(mkLabyrinth, 0);
  TPlace anchor{entrance.X, entrance.Y};
  for (int level = 0; level < kPocketLevels; ++level) {
    const TLevelSteps steps(world, level, anchor);
    TPocket pocket{level, steps.Pocket(kPocketRadius)};
    for (const TPlace place : pocket.Cells) {
      TMapCell& cell = store.CellAt(mkLabyrinth, 0, level, place.X, place.Y);
      const TMapCell& real = steps.Cell(place);
      cell = TMapStore::BlankCell(mkLabyrinth, place.X, place.Y);
      cell.Trap = real.Trap;
      cell.TrapKind = real.TrapKind;
    }
    pockets.push_back(std::move(pocket));
    anchor = steps.NearestWayDown();
  }
  return pockets;
}

// "Исследовать лабиринт" from the entrance: the pocket of level 0 is
// explored, then the walk goes down the stairs to each level that still has
// one, explores it, and stops when nothing is left, saying how much of the
// labyrinth is known. Every side the map knows then is the game's, and every
// cell of the pockets he may walk to (traps avoided) is known as it is.
TEST(ExploresTheDemoLabyrinth, DownTheStairsUntilItSaysSo) {
  TDemoSession session{"[Setups]\r\nWalkPause=200\r\nWalkPageTimeLimit=60000\r\n", kStairsNearSeed};
  ASSERT_TRUE(session.LogIn("explorer", "secret"));
  TMainForm& form = *session.Form;
  form.Menus().StopOnNewLootItem->setChecked(false);
  const demogame::TDemoWorld& world = *session.World;
  const std::vector<TPocket> pockets = KnowTheLabyrinthButPockets(form.Store(), world);
  const auto status = [&form] { return form.statusBar()->currentMessage(); };
  const QString explored = QString::fromUtf8("Лабиринт исследован: ");
  std::set<int> levelsWalked;
  QObject::connect(&form.Routes().RouteWalk(), &TRouteWalkDriver::StepSent, &form,
                   [&] { levelsWalked.insert(form.Store().PlayerLevel); });
  form.Menus().ExploreLabyrinthItem->trigger();
  // Between the legs the status bar keeps the count of the last step.
  ASSERT_TRUE(WaitFor(
      [&] {
        return !form.Routes().RouteWalk().Walking() &&
               !status().startsWith(QString::fromUtf8("Шаг "));
      },
      400000))
      << status().toStdString();
  ASSERT_TRUE(status().startsWith(explored)) << status().toStdString();
  EXPECT_EQ(levelsWalked, (std::set<int>{0, 1, 2}));

  const TMapStore& store = form.Store();
  int known = 0;
  for (int level = 0; level < kLevelCount; ++level) {
    TLevelSteps::ForEachCell([&](TPlace place) {
      const TMapCell& seen = store.CellAt(mkLabyrinth, 0, level, place.X, place.Y);
      const TMapCell& real = world.CellAt({mkLabyrinth, 0, level, place.X, place.Y});
      EXPECT_TRUE(KnownSidesTrue(seen, real))
          << level << ":" << place.X << "x" << place.Y << " known " << Sides(seen)
          << ", in the game " << Sides(real);
      if (seen.Known == 0)
        return;
      ++known;
      EXPECT_EQ(seen.WayUp, real.WayUp) << level << ":" << place.X << "x" << place.Y;
      EXPECT_EQ(seen.WayDown, real.WayDown) << level << ":" << place.X << "x" << place.Y;
    });
  }
  for (const TPocket& pocket : pockets) {
    int explorable = 0;
    for (const TPlace place : pocket.Cells) {
      const TMapCell& seen = store.CellAt(mkLabyrinth, 0, pocket.Level, place.X, place.Y);
      const TMapCell& real = world.CellAt({mkLabyrinth, 0, pocket.Level, place.X, place.Y});
      if (real.Trap != 0)
        continue;
      ++explorable;
      EXPECT_TRUE(SameSides(seen, real))
          << pocket.Level << ":" << place.X << "x" << place.Y << " known " << Sides(seen)
          << ", in the game " << Sides(real);
    }
    EXPECT_GE(explorable, 6) << "level " << pocket.Level;
  }
  const int percent = static_cast<int>(std::lround(100.0 * known / (kLevelCount * 30 * 30)));
  EXPECT_TRUE(status().startsWith(explored + QString::number(percent) + QLatin1Char('%')))
      << status().toStdString() << ", " << known << " cells known";
}

}  // namespace
}  // namespace kronvel::test
