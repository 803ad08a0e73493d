/*
 * Lets the program walk routes in a running demo game and checks why each walk stopped, the status
 * text and the steps made. The fixture logs in and fills the map from the game's world; each test
 * then plans a route from that world, starts a walk to its finish through Walk and reads Record
 * once the walk has stopped. A route is stored finish first: front() is the target, the last point
 * is the start, and Count - 1 is the number of steps.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QStatusBar>
#include <optional>

#include "DemoRoutes.h"
#include "PlayerActions.h"
#include "TDemoSession.h"
#include "TWalkRecord.h"
#include "app/TRouteCommands.h"
#include "app/TSettingsPage.h"

namespace kronvel::test {
namespace {

class FollowsTheRouteInTheDemoGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Session.LogIn("walker", "secret")) << "no labyrinth page after the login";
    // Level 0 of the first labyrinth as the game knows it.
    KnowFirstLevel(Session.Form->Store(), *Session.World);
  }

  TGridCell Player() const {
    return {Session.Form->Store().PlayerX, Session.Form->Store().PlayerY};
  }

  // Finds the route to the point and walks it.
  void Walk(const TTrackPoint& finish) {
    StartWalkTo(*Session.Form, finish);
    // A fatal assertion leaves only this helper, not the test that called it, so each test asks
    // HasFatalFailure() before it reads Record.
    ASSERT_TRUE(Record.WaitForStop()) << "the walk did not stop";
  }

  TDemoSession Session{"[Setups]\r\nWalkPause=200\r\nWalkPageTimeLimit=60000\r\n", kLongRouteSeed};
  // Declared after Session because it is built from Session's form and its callback reads Session;
  // members are built in this order and destroyed in reverse.
  TWalkRecord Record{*Session.Form, [this] { return Session.PlayerInTheGame(); }};
};

TEST_F(FollowsTheRouteInTheDemoGame, ToAMarkerThroughDoors) {
  const std::optional<TTrackArray> route =
      RouteThroughADoor(*Session.World, Player(), kLongRouteSteps);
  ASSERT_TRUE(route.has_value()) << "no route of " << kLongRouteSteps << " steps through a door";
  const TTrackPoint finish = route->Points.front();
  Session.Form->Maps().Apply(TMarkerSet{0, finish.X, finish.Y, "treasure"});
  // Taken before the walk so that scripts run earlier, such as during the login, do not count; the
  // walk itself must add exactly one per step.
  const int scripts = Session.Link->Scripts;
  Walk(finish);
  if (HasFatalFailure())
    return;
  const int steps = route->Count - 1;
  EXPECT_EQ(Record.Stop, wsRouteEnded);
  EXPECT_EQ(Record.AtStop.Status.toStdString(), "Маршрут пройден");
  EXPECT_TRUE(Record.StepsConfirmed(*route, steps));
  EXPECT_TRUE(Record.StoppedOn(*route, steps));
  EXPECT_EQ(Session.Link->Scripts - scripts, steps);
}

TEST_F(FollowsTheRouteInTheDemoGame, StopsBeforeADoorNotAllowed) {
  const std::optional<TTrackArray> route =
      RouteThroughADoor(*Session.World, Player(), kLongRouteSteps);
  ASSERT_TRUE(route.has_value());
  const std::optional<TTrackPoint> beforeDoor = BeforeFirstDoor(*Session.World, *route);
  ASSERT_TRUE(beforeDoor.has_value());
  int stepsToDoor = 0;
  // Counts from the start at the back of Points: with 6 points and the cell before the door at
  // index 3, it looks at 5, 4, 3 and gives 2 steps. It ends only on a match, so beforeDoor must be
  // a point of this route.
  while (route->Points[route->Points.size() - 1 - static_cast<std::size_t>(stepsToDoor)] !=
         *beforeDoor) {
    ++stepsToDoor;
  }
  // Every door of the route's kinds is forbidden: the walk stops before the first.
  TSettingsPage& setups = test::Setups(*Session.Form);
  for (int digit = 1; digit <= 7; ++digit)
    test::DoorBox(setups, digit)->setChecked(false);
  test::SetupsControl<QCheckBox>(setups, "AllDoorCheck")->setChecked(false);
  Walk(route->Points.front());
  if (HasFatalFailure())
    return;
  EXPECT_EQ(Record.Stop, wsDoorRefused);
  EXPECT_EQ(Record.AtStop.Status.toStdString(),
            "Остановка: впереди дверь, не отмеченная в «Проходить через»");
  EXPECT_TRUE(Record.StepsConfirmed(*route, stepsToDoor));
  EXPECT_TRUE(Record.StoppedOn(*route, stepsToDoor));
}

TEST_F(FollowsTheRouteInTheDemoGame, StopsWhenAMobAttacks) {
  Session.World->SetMobsAttack(true);
  const std::optional<TTrackArray> route = RouteToNearestMob(*Session.World, Player());
  ASSERT_TRUE(route.has_value()) << "no mob to walk to";
  // Doors are allowed here so that one on the way does not end the walk with wsDoorRefused before
  // the mob is reached.
  test::SetupsControl<QCheckBox>(test::Setups(*Session.Form), "AllDoorCheck")->setChecked(true);
  Walk(route->Points.front());
  if (HasFatalFailure())
    return;
  const int steps = route->Count - 1;
  EXPECT_EQ(Record.Stop, wsFight);
  EXPECT_EQ(Record.AtStop.Status.toStdString(), "Остановка: начался бой");
  EXPECT_TRUE(Record.StepsConfirmed(*route, steps));
  // The mob's cell is where the game has the player; its page never came.
  ASSERT_TRUE(Record.AtStop.Truth.has_value());
  EXPECT_EQ(Record.AtStop.Truth->X, route->Points.front().X);
  EXPECT_EQ(Record.AtStop.Truth->Y, route->Points.front().Y);
  EXPECT_FALSE(Session.Form->Routes().RouteWalk().Walking());
}

}  // namespace
}  // namespace kronvel::test
