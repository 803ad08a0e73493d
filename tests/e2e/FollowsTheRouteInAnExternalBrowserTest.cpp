/*
 * Walks planned routes through the demo game while the player is logged in through an external
 * browser, and checks where and why each walk ends. The fixture logs in, opens the window, waits
 * until the program is attached and knows the player's place, and then puts the demo world's first
 * level into the map. The tests plan a route over the world's own cells, start the walk to its
 * finish and compare the recorded stop with the plan.
 */
#include <gtest/gtest.h>

#include <optional>

#include "DemoRoutes.h"
#include "TExternalSession.h"
#include "TWalkRecord.h"
#include "WaitFor.h"

namespace kronvel::test {
namespace {

// The walks along a route while the player plays in the external browser:
// each step goes to that browser, each page is read from it.
class FollowsTheRouteInAnExternalBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Session.Start());
    ASSERT_TRUE(Session.LogInInTheBrowser());
    Session.OpenWindow(QStringLiteral("WalkPause=200\nWalkPageTimeLimit=60000\n"));
    const TMapStore& store = Session.Form->Store();
    // The tests plan their routes from the position in the store, so nothing may go on until a
    // page has placed the player.
    ASSERT_TRUE(WaitFor([&] {
      return Session.Mode->ExternalAttached() && store.InMaze == 1 && store.PositionKnown == 1;
    })) << Session.Fakes->Dialogs.Messages.join("; ").toStdString();
    KnowFirstLevel(Session.Form->Store(), *Session.World);
    Record.emplace(*Session.Form, [this] { return Session.PlayerInTheGame(); });
  }

  TGridCell Player() const {
    return {Session.Form->Store().PlayerX, Session.Form->Store().PlayerY};
  }

  TExternalSession Session{kLongRouteSeed};
  // Filled at the end of SetUp, as it needs the opened form. Declared after Session, so it is
  // destroyed before the session its callback uses.
  std::optional<TWalkRecord> Record;
};

TEST_F(FollowsTheRouteInAnExternalBrowser, ToAMarkerThroughDoors) {
  const std::optional<TTrackArray> route =
      RouteThroughADoor(*Session.World, Player(), kLongRouteSteps);
  ASSERT_TRUE(route.has_value()) << "no route of " << kLongRouteSteps << " steps through a door";
  // The points run from the finish back to the start, so the goal is the front one.
  const TTrackPoint finish = route->Points.front();
  Session.Form->Maps().Apply(TMarkerSet{0, finish.X, finish.Y, "treasure"});
  StartWalkTo(*Session.Form, finish);
  ASSERT_TRUE(Record->WaitForStop()) << "the walk did not stop";
  const int steps = route->Count - 1;
  EXPECT_EQ(Record->Stop, wsRouteEnded);
  EXPECT_EQ(Record->AtStop.Status.toStdString(), "Маршрут пройден");
  EXPECT_TRUE(Record->StepsConfirmed(*route, steps));
  EXPECT_TRUE(Record->StoppedOn(*route, steps));
  EXPECT_TRUE(Session.Fakes->Dialogs.Messages.isEmpty())
      << Session.Fakes->Dialogs.Messages.join("; ").toStdString();
}

TEST_F(FollowsTheRouteInAnExternalBrowser, StopsWhenAMobAttacks) {
  Session.World->SetMobsAttack(true);
  const std::optional<TTrackArray> route = RouteToNearestMob(*Session.World, Player());
  ASSERT_TRUE(route.has_value()) << "no mob to walk to";
  StartWalkTo(*Session.Form, route->Points.front());
  ASSERT_TRUE(Record->WaitForStop()) << "the walk did not stop";
  const int steps = route->Count - 1;
  EXPECT_EQ(Record->Stop, wsFight);
  EXPECT_EQ(Record->AtStop.Status.toStdString(), "Остановка: начался бой");
  EXPECT_TRUE(Record->StepsConfirmed(*route, steps));
  // The game's own position is optional, so it is checked before the lines that read it.
  ASSERT_TRUE(Record->AtStop.Truth.has_value());
  EXPECT_EQ(Record->AtStop.Truth->X, route->Points.front().X);
  EXPECT_EQ(Record->AtStop.Truth->Y, route->Points.front().Y);
}

}  // namespace
}  // namespace kronvel::test
