#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QStatusBar>
#include <optional>

#include "TDemoSession.h"
#include "app/TSettingsPage.h"
#include "route/TRouteFinder.h"

namespace kronvel::test {
namespace {

// The part of level 0 the entrance opens onto without the locked doors is
// small in this world: its longest route has 17 steps.
constexpr int kMinimumSteps = 12;

bool IsDoor(TWallKind side) {
  return side != wkPassage && side != wkWall && side != wkUnknown;
}

// The side of route point `from` toward the next point `to`.
TWallKind SideToward(const TMapCell& from, const TTrackPoint& a, const TTrackPoint& b) {
  if (b.X > a.X)
    return from.Right;
  if (b.X < a.X)
    return from.Left;
  return b.Y > a.Y ? from.Bottom : from.Top;
}

class FollowsTheRouteInTheDemoGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Session.LogIn("walker", "secret")) << "no labyrinth page after the login";
    TMapStore& store = Session.Form->Store();
    // Level 0 of the first labyrinth as the game knows it.
    const int size = TMapStore::MapSize(mkLabyrinth);
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y)
        store.CellAt(mkLabyrinth, 0, 0, x, y) = Session.World->CellAt({mkLabyrinth, 0, 0, x, y});
    }
  }

  // The level as the window knows it, with the locked doors as walls.
  std::unique_ptr<TMapStore> OpenStore() const {
    const TMapStore& shown = Session.Form->Store();
    std::unique_ptr<TMapStore> open = TMapStore::Create();
    open->PlayerX = shown.PlayerX;
    open->PlayerY = shown.PlayerY;
    const int size = TMapStore::MapSize(mkLabyrinth);
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        TMapCell cell = shown.CellAt(mkLabyrinth, 0, 0, x, y);
        for (TWallKind* side : {&cell.Top, &cell.Left, &cell.Right, &cell.Bottom}) {
          if (*side == wkIronDoor || *side == wkGoldDoor)
            *side = wkWall;
        }
        open->CellAt(mkLabyrinth, 0, 0, x, y) = cell;
      }
    }
    return open;
  }

  // The nearest cell with a mob, over open doors.
  std::optional<TTrackPoint> NearestMob() const {
    const std::unique_ptr<TMapStore> open = OpenStore();
    TRouteFinder finder;
    TTrackArray route;
    std::optional<TTrackPoint> nearest;
    int steps = 0;
    const int size = TMapStore::MapSize(mkLabyrinth);
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        if (Session.World->MobsAt({mkLabyrinth, 0, 0, x, y}).empty() ||
            !finder
                 .FindTrack(*open, {open->PlayerX, open->PlayerY}, {x, y}, true, false, route,
                            false)
                 .Found) {
          continue;
        }
        if (!nearest || route.Count < steps) {
          nearest = route.Points.front();
          steps = route.Count;
        }
      }
    }
    return nearest;
  }

  const TMapCell& Truth(const TTrackPoint& point) const {
    return Session.World->CellAt({mkLabyrinth, 0, 0, point.X, point.Y});
  }

  // The farthest cell, at least kMinimumSteps from the player, over open
  // doors (iron and gold ones stay locked) and no trap, whose route crosses
  // a door.
  std::optional<TTrackArray> FarRouteThroughADoor() const {
    const std::unique_ptr<TMapStore> open = OpenStore();
    const TMapStore& store = *open;
    TRouteFinder finder;
    TTrackArray route;
    TTrackArray best;
    const int size = TMapStore::MapSize(mkLabyrinth);
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        if (!finder
                 .FindTrack(store, {store.PlayerX, store.PlayerY}, {x, y}, true, false, route,
                            false)
                 .Found ||
            route.Count <= best.Count) {
          continue;
        }
        bool door = false, locked = false;
        for (std::size_t i = route.Points.size() - 1; i > 0; --i) {
          const TWallKind side =
              SideToward(Truth(route.Points[i]), route.Points[i], route.Points[i - 1]);
          door = door || IsDoor(side);
          locked = locked || side == wkIronDoor || side == wkGoldDoor;
          locked = locked || Truth(route.Points[i - 1]).Trap != 0;
        }
        if (door && !locked)
          best = route;
      }
    }
    if (best.Count <= kMinimumSteps)
      return std::nullopt;
    return best;
  }

  QString Status() const { return Session.Form->statusBar()->currentMessage(); }
  bool WaitForStatus(const char* text) {
    return WaitFor([&] { return Status() == QString::fromUtf8(text); }, 120000);
  }

  TDemoSession Session{"[Setups]\r\nWalkPause=200\r\n"};
};

TEST_F(FollowsTheRouteInTheDemoGame, ToAMarkerThroughDoors) {
  TMainForm& form = *Session.Form;
  const std::optional<TTrackArray> far = FarRouteThroughADoor();
  ASSERT_TRUE(far.has_value()) << "no far route through a door on the demo level";
  const TTrackPoint finish = far->Points.front();
  form.Maps().Apply(TMarkerSet{0, finish.X, finish.Y, "treasure"});
  form.Maps().Apply(TRouteEndSet{reStart, form.Store().PlayerX, form.Store().PlayerY});
  form.Maps().Apply(TRouteEndSet{reFinish, finish.X, finish.Y});
  form.FindItemClick();
  const int scripts = Session.Link->Scripts;
  int total = 0;
  QObject::connect(&form.RouteWalk(), &TRouteWalkDriver::StepSent, &form,
                   [&total](int, int steps) { total = steps; });
  form.Menus().WalkRouteItem->trigger();
  ASSERT_TRUE(WaitForStatus("Маршрут пройден")) << Status().toStdString();
  EXPECT_GE(Session.Link->Scripts - scripts, kMinimumSteps)
      << far->Count << " points, walked " << total;
  EXPECT_EQ(form.Store().PlayerX, finish.X);
  EXPECT_EQ(form.Store().PlayerY, finish.Y);
  EXPECT_EQ(form.Store().PositionKnown, 1);
}

TEST_F(FollowsTheRouteInTheDemoGame, StopsBeforeADoorNotAllowed) {
  TMainForm& form = *Session.Form;
  const std::optional<TTrackArray> far = FarRouteThroughADoor();
  ASSERT_TRUE(far.has_value());
  // Every door of the route's kinds is forbidden: the walk stops before the first.
  std::optional<TTrackPoint> beforeDoor;
  for (std::size_t i = far->Points.size() - 1; i > 0 && !beforeDoor; --i) {
    if (IsDoor(SideToward(Truth(far->Points[i]), far->Points[i], far->Points[i - 1])))
      beforeDoor = far->Points[i];
  }
  TSettingsPage& setups = form.Setups();
  for (int digit = 1; digit <= 7; ++digit)
    setups.DoorBox(digit)->setChecked(false);
  setups.AllDoorCheck->setChecked(false);
  const TTrackPoint finish = far->Points.front();
  form.Maps().Apply(TRouteEndSet{reStart, form.Store().PlayerX, form.Store().PlayerY});
  form.Maps().Apply(TRouteEndSet{reFinish, finish.X, finish.Y});
  form.FindItemClick();
  form.Menus().WalkRouteItem->trigger();
  ASSERT_TRUE(WaitForStatus("Остановка: впереди дверь, не отмеченная в «Проходить через»"))
      << Status().toStdString();
  EXPECT_EQ(form.Store().PlayerX, beforeDoor->X);
  EXPECT_EQ(form.Store().PlayerY, beforeDoor->Y);
  EXPECT_EQ(form.Store().PositionKnown, 1);
}

TEST_F(FollowsTheRouteInTheDemoGame, StopsWhenAMobAttacks) {
  TMainForm& form = *Session.Form;
  Session.World->SetMobsAttack(true);
  const std::optional<TTrackPoint> mob = NearestMob();
  ASSERT_TRUE(mob.has_value()) << "no mob to walk to";
  form.Setups().AllDoorCheck->setChecked(true);
  form.Maps().Apply(TRouteEndSet{reStart, form.Store().PlayerX, form.Store().PlayerY});
  form.Maps().Apply(TRouteEndSet{reFinish, mob->X, mob->Y});
  form.FindItemClick();
  form.Menus().WalkRouteItem->trigger();
  ASSERT_TRUE(WaitForStatus("Остановка: начался бой")) << Status().toStdString();
  EXPECT_FALSE(form.RouteWalk().Walking());
}

}  // namespace
}  // namespace kronvel::test
