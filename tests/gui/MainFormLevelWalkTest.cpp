#include <gtest/gtest.h>

#include <QAction>

#include "LevelWalkScene.h"

namespace kronvel {
namespace {

class MainFormLevelWalkTest : public test::TLevelWalkScene {};

// Down, two steps right, down and one step right: each stair by its own
// command, the next step only after the page of the new level.
TEST_F(MainFormLevelWalkTest, ToTheExitWalksDownTheStairsAndTheLevelFollows) {
  QStringList steps;
  QObject::connect(&Form->Routes().RouteWalk(), &TRouteWalkDriver::StepSent, Form.get(),
                   [&] { steps << Status(); });
  Form->Menus().ToExitItem->trigger();
  ASSERT_TRUE(WaitForStatus("Маршрут пройден")) << Status().toStdString();
  EXPECT_EQ(Game.Scripts, (QStringList{QStringLiteral("goTo(6)"), QStringLiteral("goTo(2)"),
                                       QStringLiteral("goTo(2)"), QStringLiteral("goTo(6)"),
                                       QStringLiteral("goTo(2)")}));
  ASSERT_EQ(steps.size(), 5);
  EXPECT_EQ(steps[0], QStringLiteral("Шаг 1 из 5, уровень 0 → 1"));
  EXPECT_EQ(steps[1], QStringLiteral("Шаг 2 из 5"));
  EXPECT_EQ(steps[3], QStringLiteral("Шаг 4 из 5, уровень 1 → 2"));
  const TMapStore& store = Form->Store();
  EXPECT_EQ(store.PlayerLevel, 2);
  EXPECT_EQ(store.ShownLevel, 2);
  EXPECT_EQ(test::Part<QSpinBox>(*Form, "LvlSpin").value(), 2);
  EXPECT_EQ(store.PlayerX, 6);
  EXPECT_EQ(store.PlayerY, 3);
}

TEST_F(MainFormLevelWalkTest, APageOfAnotherLevelAfterAStairStopsTheWalk) {
  Game.LevelSlip = true;
  Form->Menus().ToExitItem->trigger();
  ASSERT_TRUE(WaitForStatus("Остановка: после лестницы страница показала не тот уровень"))
      << Status().toStdString();
  EXPECT_EQ(Game.Scripts, QStringList{QStringLiteral("goTo(6)")});
}

// The finish set on a shown level other than the player's is reached across
// the levels; the picture holds the route's cells of the shown level.
TEST_F(MainFormLevelWalkTest, AFinishOnAnotherLevelIsWalkedToByF4) {
  test::Part<QSpinBox>(*Form, "LvlSpin").setValue(1);
  ASSERT_EQ(Form->Store().ShownLevel, 1);
  Over(7, 3);
  Form->Menus().SetFinishItem->trigger();
  ASSERT_EQ(Form->Routes().Picture().Track.size(), 5u);  // (3, 3) to (7, 3) on level 1
  EXPECT_EQ(Form->Routes().Picture().TrackLevel, 1);
  ASSERT_EQ(Form->Routes().Picture().Stairs.size(),
            0u);  // level 1's end of the stair is taken by no step
  EXPECT_EQ(test::Part<QSpinBox>(*Form, "LvlSpin").toolTip(),
            QStringLiteral("Маршрут проходит уровни: 0, 1"));
  test::Part<QSpinBox>(*Form, "LvlSpin").setValue(0);
  ASSERT_EQ(Form->Routes().Picture().Track.size(), 1u);
  EXPECT_EQ(Form->Routes().Picture().Stairs.size(), 1u);
  Form->Menus().WalkRouteItem->trigger();
  ASSERT_TRUE(WaitForStatus("Маршрут пройден")) << Status().toStdString();
  EXPECT_EQ(Form->Store().PlayerLevel, 1);
  EXPECT_EQ(Form->Store().PlayerX, 7);
  EXPECT_EQ(Game.Scripts.first(), QStringLiteral("goTo(6)"));
}

// With no known stair beyond level 1 the status bar and the box say so.
TEST_F(MainFormLevelWalkTest, NoRouteAcrossLevelsSaysWhichStairIsMissing) {
  Cell(1, 5, 3).WayDown = 0;
  Form->Menus().ToExitItem->trigger();
  const QString text = Status();
  EXPECT_TRUE(text.endsWith(QStringLiteral("нет известной лестницы с уровня 1 на уровень 2")))
      << text.toStdString();
  ASSERT_EQ(Fakes.Dialogs.Messages.size(), 1);
  EXPECT_EQ(Fakes.Dialogs.Messages.first(), text);
  EXPECT_TRUE(Game.Scripts.isEmpty());
}

// Level 0 is known whole: the exploring goes down to level 1, sees its one
// unknown cell, finds nothing on level 2 and says the labyrinth is done.
TEST_F(MainFormLevelWalkTest, ExploringTheLabyrinthGoesDownTheStairsUntilNothingIsLeft) {
  TMapCell& unknown = Cell(1, 9, 3);
  unknown.Top = unknown.Bottom = unknown.Right = wkUnknown;
  Form->Menus().ExploreLabyrinthItem->trigger();
  ASSERT_TRUE(test::WaitFor([&] { return Status().startsWith(QStringLiteral("Лабиринт")); }, 20000))
      << Status().toStdString();
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Лабиринт исследован: ")))
      << Status().toStdString();
  ASSERT_FALSE(Game.Scripts.isEmpty());
  EXPECT_EQ(Game.Scripts.first(), QStringLiteral("goTo(6)"));
  EXPECT_EQ(Game.Scripts.count(QStringLiteral("goTo(6)")), 1);
  const TMapStore& store = Form->Store();
  EXPECT_EQ(store.PlayerLevel, 1);
  EXPECT_EQ(store.PlayerX, 9);
  EXPECT_NE(Cell(1, 9, 3).Top, wkUnknown);
  EXPECT_FALSE(Form->Routes().RouteWalk().Walking());
}

}  // namespace
}  // namespace kronvel
