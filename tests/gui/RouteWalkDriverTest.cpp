#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "WaitFor.h"
#include "app/TRouteWalkDriver.h"

namespace kronvel {
namespace {

// A game that answers each step with a page after a short while: the player
// lands where the step said unless Misstep is set; Silent sends no page.
struct TFakeWalkGame {
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  std::optional<TWalkStop> Reason;
  std::vector<qint64> StepTimes;
  QElapsedTimer Clock;
  bool Silent = false;
  bool Misstep = false;
  int NewLootX = -1;       // the page of the step onto (NewLootX, 4) shows loot there
  bool PageTwice = false;  // the page is read again during the pause
  TTrackArray Route;
  TRouteWalkDriver Driver{*Store, [this](const TMoveOutcome& move) { Answer(move); }};

  TFakeWalkGame() {
    Store->MapKind = mkLabyrinth;
    Store->PlayerX = 3;
    Store->PlayerY = 4;
    for (int x = 6; x >= 3; --x) {
      Route.Append({0, static_cast<std::uint8_t>(x), 4});
    }
    QObject::connect(&Driver, &TRouteWalkDriver::Stopped,
                     [this](TWalkStop reason) { Reason = reason; });
    Clock.start();
  }
  void Answer(const TMoveOutcome& move) {
    StepTimes.push_back(Clock.elapsed());
    ApplyPosition(*Store, move);
    if (Silent)
      return;
    QTimer::singleShot(20, &Driver, [this, move] {
      Store->PlayerX = move.Position->PlayerX;
      Store->PlayerY = move.Position->PlayerY + (Misstep ? 1 : 0);
      Store->PositionKnown = 1;
      if (Store->PlayerX == NewLootX)
        Store->LutAt(mkLabyrinth, 0, 0, NewLootX, 4).Loot.Text = "Меч\r";
      Driver.PageRead(true);
      if (PageTwice)
        QTimer::singleShot(20, &Driver, [this] { Driver.PageRead(true); });
    });
  }
  bool Run(int pause = 0, int timeLimit = 2000, const TWalkOptions& options = {}) {
    Driver.Start(Route, options, pause, timeLimit);
    return test::WaitFor([this] { return Reason.has_value(); }, 10000);
  }
};

TEST(RouteWalkDriver, WalksToTheFinishWithThePauseBetweenSteps) {
  TFakeWalkGame game;
  ASSERT_TRUE(game.Run(0));
  EXPECT_EQ(*game.Reason, wsRouteEnded);
  EXPECT_EQ(game.Store->PlayerX, 6);
  ASSERT_EQ(game.StepTimes.size(), 3u);
  // A pause asked below the minimum still keeps the minimum.
  for (std::size_t i = 1; i < game.StepTimes.size(); ++i) {
    EXPECT_GE(game.StepTimes[i] - game.StepTimes[i - 1], TRouteWalkDriver::kMinimumPause);
  }
}

TEST(RouteWalkDriver, APageReadWhileNoStepIsAwaitedIsNoStep) {
  TFakeWalkGame game;
  game.PageTwice = true;
  std::vector<int> steps;
  QObject::connect(&game.Driver, &TRouteWalkDriver::StepSent,
                   [&steps](int step, int) { steps.push_back(step); });
  ASSERT_TRUE(game.Run(0));
  EXPECT_EQ(*game.Reason, wsRouteEnded);
  EXPECT_EQ(game.Store->PlayerX, 6);
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
}

TEST(RouteWalkDriver, StopsWhenNoPageComes) {
  TFakeWalkGame game;
  game.Silent = true;
  ASSERT_TRUE(game.Run(200, 300));
  EXPECT_EQ(*game.Reason, wsNoPage);
  EXPECT_EQ(game.StepTimes.size(), 1u);
}

TEST(RouteWalkDriver, StopsWhereThePageDisagrees) {
  TFakeWalkGame game;
  // The first step leads to 4x4 but the page says 4x5, so the walk ends after one step.
  game.Misstep = true;
  ASSERT_TRUE(game.Run());
  EXPECT_EQ(*game.Reason, wsPositionDiffers);
  EXPECT_EQ(game.StepTimes.size(), 1u);
}

// Exploring passes a mob the map already holds for its cell and stops
// where the page shows loot the map did not hold.
TEST(RouteWalkDriver, ExploringStopsOnlyOnNewLootOrMobs) {
  TFakeWalkGame game;
  game.Store->LutAt(mkLabyrinth, 0, 0, 4, 4).Mob->Text = "Крыса\r";
  game.NewLootX = 5;
  TWalkOptions options;
  options.StopOnLootOrMob = true;
  ASSERT_TRUE(game.Run(0, 2000, options));
  EXPECT_EQ(*game.Reason, wsLootOrMob);
  EXPECT_EQ(game.Store->PlayerX, 5);
  EXPECT_EQ(game.StepTimes.size(), 2u);
}

TEST(RouteWalkDriver, AFightOrTheUserStopsItBeforeTheNextStep) {
  for (const bool fight : {true, false}) {
    TFakeWalkGame game;
    QObject::connect(&game.Driver, &TRouteWalkDriver::StepSent, [&game, fight](int step, int) {
      if (step == 2) {
        // The stop comes 50 ms after step 2, later than its page at 20 ms but before step 3, hence
        // two steps.
        QTimer::singleShot(50, &game.Driver, [&game, fight] {
          fight ? game.Driver.FightStarted() : game.Driver.UserStop();
        });
      }
    });
    ASSERT_TRUE(game.Run());
    EXPECT_EQ(*game.Reason, fight ? wsFight : wsUserStopped);
    EXPECT_EQ(game.StepTimes.size(), 2u);
    EXPECT_FALSE(game.Driver.Walking());
  }
}

}  // namespace
}  // namespace kronvel
